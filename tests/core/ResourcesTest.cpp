/*
 * Runs the resource cache against a temporary folder, loading JSON and a custom Blob type by paths
 * without extension. The steps depend on their order, because what UnloadUnused may drop is
 * decided by the handles still held at that point.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../support/TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

using engine::Resources;

namespace {

struct Blob {
    std::string text;
};

TEST(ResourcesCache, CachesUntilNothingHoldsItAndRejectsEscapes) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Scrivel/Config");
    std::ofstream(dir.path() / "Scrivel/Config/T.json") << R"({"a": 1})";
    std::ofstream(dir.path() / "Scrivel/Config/Bad.json") << R"({"a": )";
    std::ofstream(dir.path() / "note.blob") << "hello";
    Resources r(dir.str());
    int loads = 0;
    // Counts real loads, so a cache hit shows as an unchanged counter.
    r.RegisterLoader<Blob>({".blob"}, [&](const std::string& file) {
        ++loads;
        std::ifstream in(file);
        return std::make_shared<Blob>(Blob{std::string(std::istreambuf_iterator<char>(in), {})});
    });

    auto a = r.LoadJson("Scrivel/Config/T");
    ASSERT_TRUE(a);
    EXPECT_EQ(a.get(), r.LoadJson("Scrivel/Config/T").get()) << "cached";
    auto b = r.Load<Blob>("note");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->text, "hello");
    r.Load<Blob>("note");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(r.UnloadUnused(), 0) << "both still held";
    b.reset();
    // Only the blob goes: b has just let go of it, while a still holds the JSON document.
    EXPECT_EQ(r.UnloadUnused(), 1);
    r.Load<Blob>("note");
    EXPECT_EQ(loads, 2) << "loaded again after release";

    engine::LogCapture log;
    EXPECT_FALSE(r.LoadJson("Scrivel/Config/Bad"));
    EXPECT_EQ(log.Count("Bad.json"), 1) << "the error names the file";
    EXPECT_FALSE(r.LoadJson("../outside"));
    EXPECT_FALSE(r.ResolveFile("/etc/passwd", {""}));
    EXPECT_FALSE(r.Load<Blob>("missing"));
}

}  // namespace
