// Outside JSON: every fault comes back as one message with its place, and nothing given to the
// reader can make it crash, hang or run out of memory.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "../support/TestSupport.h"
#include "../support/TypedJson.h"
#include "engine/core/SafeJson.h"

using engine::SafeJson;
using Ordered = nlohmann::ordered_json;

namespace {

// Each text is read into both the sorted and the ordered document type, and both must fail with
// the same message fragment.
TEST(SafeJson, FaultsAreReportedWithTheirPlace) {
    struct Case {
        std::string text;
        std::string message;  // part of the error
    };
    // Lines and columns count from 1. In the first text the number starts after seven characters,
    // hence column 8. With 65 opening brackets the last one is the first past the limit of 64,
    // hence column 65. The last text is a single byte over the size cap.
    const Case cases[] = {
        {R"({"id": 1e999})", "line 1, column 8: number overflow parsing '1e999'"},
        {"[1,\n -1e400]", "line 2, column 2: number overflow"},
        {"{\"a\": [1, 2,\n  ]}", "line 2, column 3:"},
        {"{\"id\": 1} x", "line 1, column 11:"},
        {"", "line 1, column 1:"},
        {std::string(65, '[') + std::string(65, ']'), "line 1, column 65: nested deeper than 64 levels"},
        {"{\"junk\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}", "nested deeper"},
        {std::string(SafeJson::kMaxBytes + 1, ' '), "more than the 1048576 allowed"},
    };
    for (const Case& c : cases) {
        // Cut to 40 characters because some of these texts run to a megabyte.
        SCOPED_TRACE(c.text.substr(0, 40));
        std::string error;
        EXPECT_FALSE(SafeJson::Parse<nlohmann::json>(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // Cleared so that the second read has to write its own message and cannot pass on the one
        // left by the first.
        error.clear();
        EXPECT_FALSE(SafeJson::Parse<Ordered>(c.text, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(SafeJson, ReadsWhatTheLibraryReadsAndKeepsMemberOrder) {
    // These include two edges that must still be accepted: 18446744073709551615, the largest
    // unsigned 64-bit integer, and brackets nested exactly 64 deep.
    const std::string texts[] = {
        R"({"b": 1, "a": [true, null, "x\"[", {"c": -2.5, "d": 18446744073709551615}], "e": {}})",
        R"([1, [2, [3, []]], {"k": {"k": {"k": "v"}}}])",
        R"("just text")",
        std::string(64, '[') + std::string(64, ']'),
    };
    for (const std::string& t : texts) {
        SCOPED_TRACE(t.substr(0, 40));
        std::string error;
        const auto mine = SafeJson::Parse<Ordered>(t, error);
        ASSERT_TRUE(mine) << error;
        // Comparing the dumps also compares member order. The plain type below sorts its keys, so
        // equality of values is enough there.
        EXPECT_EQ(mine->dump(), Ordered::parse(t).dump());
        const auto plain = SafeJson::Parse<nlohmann::json>(t, error);
        ASSERT_TRUE(plain) << error;
        EXPECT_EQ(*plain, nlohmann::json::parse(t));
    }
    // A repeated member: the last value wins, in the place of the first.
    std::string error;
    EXPECT_EQ(SafeJson::Parse<Ordered>(R"({"x": 1, "y": 2, "x": 3})", error)->dump(), R"({"x":3,"y":2})");

    // Many members keep their order (the library's own ordered reader takes n² for this).
    std::string many = "{";
    // The first member has no comma before it: the text starts {"k0":0 and goes on ,"k1":1. With
    // 60,000 members it comes to about 878,000 bytes, which stays under the size cap of 1,048,576.
    for (int i = 0; i < 60'000; ++i)
        many += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    many += "}";
    const auto big = SafeJson::Parse<Ordered>(many, error);
    ASSERT_TRUE(big) << error;
    // Checked before the loop, which would not notice members missing from the end.
    ASSERT_EQ(big->size(), 60'000u);
    int expected = 0;
    for (const auto& [key, value] : big->items()) {
        // Key and value both carry the index at which the member was written, so one swapped pair
        // is enough to fail.
        ASSERT_EQ(key, "k" + std::to_string(expected));
        ASSERT_EQ(value, expected);
        ++expected;
    }
}

// Texts near the edges of what the grammar allows: each must be taken or refused as the library
// does, and when taken read to the same kinds of values in the same order.
TEST(SafeJson, TakesAndRefusesWhatTheLibraryDoes) {
    // Forty members share 25 names, so k0 to k14 are written twice. k3 gets 3, then 28, and
    // finally the string "last", which tests a repeated name whose value also changes kind.
    std::string wide = "{";
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i % 25) + "\":" + std::to_string(i) + ",";
    wide += "\"k3\":\"last\"}";
    // Several numbers sit on either side of a limit: 18446744073709551616 is one too large for an
    // unsigned 64-bit integer, and 1.8e308 is just above the largest double. The two texts with a
    // zero byte inside are built with an explicit length, since a plain literal would end at that
    // byte.
    const std::string texts[] = {
        // numbers
        "0",
        "-0",
        "-0.0",
        "1E+2",
        "1e-2",
        "0.1",
        "123456789012345678",
        "18446744073709551615",
        "18446744073709551616",
        "-9223372036854775808",
        "-9223372036854775809",
        "1e-400",
        "4.9e-324",
        "1.7976931348623157e308",
        "1.8e308",
        "[01]",
        "[1.]",
        "[.5]",
        "[-]",
        "[+1]",
        "[1e]",
        "[1e+]",
        "[0x10]",
        "[-01]",
        "[1.5e3,-2E-3]",
        // strings and escapes
        R"("a\"b\\c\/d\b\f\n\r\t")",
        R"("\u0041\u00e9\u4e2d\ud83d\ude00")",
        R"("\u0000")",
        R"("\ud800")",
        R"("\udc00")",
        R"("\ud800\u0041")",
        R"("\u12")",
        R"("\x")",
        "\"tab\there\"",
        "\"ctl\x01\"",
        "\"open",
        "\"\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80\"",
        "\"\xC0\x80\"",
        "\"\xC3\"",
        "\"\xE0\x9F\xBF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "\"\xF5\x80\x80\x80\"",
        "\"\x7F\"",
        "\"\xFF\"",
        // structure
        "",
        " ",
        "{}",
        "[]",
        " {\"a\" : [ 1 , {} , [ ] ] }\n\t",
        "[1,]",
        "[,1]",
        "{\"a\":1,}",
        "{\"a\" 1}",
        "{a:1}",
        "{\"a\":1 \"b\":2}",
        "[1 2]",
        "[1]]",
        "{} {}",
        "tru",
        "true",
        "false",
        "null",
        "nul",
        "[true,false,null]",
        R"({"x": 1, "y": 2, "x": 3})",
        wide,
        "\xEF\xBB\xBF{\"bom\":1}",
        "\xEF\xBB{}",
        std::string("{}\0junk", 7),
        std::string("[\0]", 3),
        std::string(64, '[') + std::string(64, ']'),
    };
    for (const std::string& t : texts) {
        // PrintToString escapes control characters and raw bytes, which keeps the trace readable.
        SCOPED_TRACE(testing::PrintToString(t.substr(0, 60)));
        std::string error;
        const auto mine = SafeJson::Parse<Ordered>(t, error);
        // With exceptions turned off the library returns a discarded value for bad text, so
        // is_discarded stands for its refusal.
        const auto theirs = Ordered::parse(t, nullptr, false);
        // Fatal on disagreement, so once mine holds a value below, theirs is known to hold one
        // too.
        ASSERT_EQ(mine.has_value(), !theirs.is_discarded()) << error;
        if (mine) {
            // The library's own == treats 1 and 1.0 as equal, so comparing the documents directly
            // would miss a number read as the wrong kind.
            EXPECT_EQ(testing_support::TypedJson(*mine), testing_support::TypedJson(theirs));
        }
        const auto plain = SafeJson::Parse<nlohmann::json>(t, error);
        const auto plainTheirs = nlohmann::json::parse(t, nullptr, false);
        ASSERT_EQ(plain.has_value(), !plainTheirs.is_discarded()) << error;
        if (plain) {
            EXPECT_EQ(testing_support::TypedJson(*plain), testing_support::TypedJson(plainTheirs));
        }
    }
}

// Every file the game ships reads to the very document the library reads from it.
TEST(SafeJson, ReadsEveryShippedFileAsTheLibraryDoes) {
    int files = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(testing_support::ResourceRoot())) {
        if (e.path().extension() != ".json") continue;
        SCOPED_TRACE(e.path().string());
        std::string error;
        // Goes through ReadFile and not a plain stream, so the shipped files are held to the size
        // cap as well.
        const auto text = SafeJson::ReadFile(e.path().string(), error);
        ASSERT_TRUE(text) << error;
        const auto mine = SafeJson::Parse<Ordered>(*text, error);
        ASSERT_TRUE(mine) << error;
        EXPECT_EQ(testing_support::TypedJson(*mine), testing_support::TypedJson(Ordered::parse(*text)));
        ++files;
    }
    // Guards against a wrong or nearly empty resource folder, where the loop would pass having
    // compared little or nothing.
    EXPECT_GT(files, 40);  // the levels alone are forty
}

TEST(SafeJson, ReadsOnlyRegularFilesUnderTheCap) {
    testing_support::TempDir dir;
    const auto ok = dir.path() / "ok.json";
    std::ofstream(ok) << R"({"a": 1})";
    const auto big = dir.path() / "big.json";
    std::ofstream(big) << std::string(SafeJson::kMaxBytes + 1, ' ');
    const auto fifo = dir.path() / "fifo";
    // Fatal if the pipe cannot be made, because its case below would then fail for a different
    // reason.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    std::string error;
    EXPECT_EQ(SafeJson::ReadFile(ok.string(), error), R"({"a": 1})");
    struct Case {
        std::string path;
        std::string message;
    };
    // The size cap alone would not cover the pipe and the devices, which have no end to measure,
    // so they must be refused by their kind. For the missing file the system's own error text is
    // expected.
    const Case refused[] = {
        {big.string(), "more than the 1048576 allowed"},
        {fifo.string(), "not a regular file"},  // would wait for a writer for ever
        {"/dev/zero", "not a regular file"},    // would never end
        {"/dev/urandom", "not a regular file"},
        {dir.str(), "not a regular file"},
        {(dir.path() / "missing").string(), "No such file"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.path);
        error.clear();
        EXPECT_FALSE(SafeJson::ReadFile(c.path, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
