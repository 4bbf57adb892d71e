// The log file stays bounded: past its cap it is kept as one previous file and started anew.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../support/TestSupport.h"
#include "engine/core/Log.h"

namespace {

std::uintmax_t Size(const std::filesystem::path& p) {
    std::error_code ec;
    const auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : n;
}

TEST(LogFile, RotatesAtItsCapKeepingOnePreviousFile) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "scrivel.log";
    const auto previous = dir.path() / "scrivel.log.1";
    constexpr std::size_t kCap = 4096;
    engine::Log::SetEcho(false);

    // A file already past the cap (left by an older build) is set aside at open.
    std::ofstream(file) << std::string(kCap + 10, 'x') << "\n";
    ASSERT_TRUE(engine::Log::OpenFile(file.string(), kCap));
    EXPECT_EQ(Size(previous), kCap + 11);
    EXPECT_EQ(Size(file), 0u);

    // Writing far past the cap: never more than the cap in either file, the newest line last.
    for (int i = 0; i < 2000; ++i) engine::Log::Info("line " + std::to_string(i));
    engine::Log::CloseFile();
    engine::Log::SetEcho(true);
    EXPECT_LE(Size(file), kCap);
    EXPECT_LE(Size(previous), kCap);
    EXPECT_GT(Size(previous), kCap / 2) << "the previous file is the one written just before";
    std::ifstream in(file);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    EXPECT_NE(last.find("line 1999"), std::string::npos) << last;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
}

}  // namespace
