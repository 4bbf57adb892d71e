/*
 * Checks how Localization looks up terms, fills placeholders and copes with bad tables, then
 * checks the shipped tables themselves. Most tests get a loader from WithTables, which reads JSON
 * texts from memory; the last one parses the real files directly and then reads them again through
 * the loader. Warnings come once per term, so within a test the order of lookups matters, and a
 * LogCapture has to exist before the calls whose messages it counts.
 */
#include "engine/localization/Localization.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

using engine::Localization;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Tables served from memory by resource path, as the engine's loader would serve them.
Localization WithTables(std::map<std::string, std::string> tables) {
    Localization loc;
    // The reader owns the moved map, so it stays valid after this function returns. An empty
    // optional stands for a table that does not exist.
    loc.SetReader([tables = std::move(tables)](const std::string& path) -> std::optional<std::string> {
        const auto it = tables.find(path);
        if (it == tables.end()) return std::nullopt;
        return it->second;
    });
    return loc;
}

TEST(LocalizationFormat, PlaceholdersTable) {
    struct Case {
        const char* pattern;
        std::vector<std::string> args;
        const char* expect;
        // A warning is expected only for a well-formed index with no argument behind it, such as
        // {2} with one argument. Malformed braces stay in the text without one.
        int warnings;
    };
    // Doubled braces are no escape: in "{{0}}" the inner {0} is replaced and the outer pair stays,
    // giving "{a}". "{12}" needs 13 arguments, the last having index 12. The twenty-digit index is
    // too large for a 64-bit integer and must stay as text, without overflow or warning.
    const std::vector<Case> cases = {
        {"第{0}天", {"3"}, "第3天", 0},
        {"{0}~{1} 倍领取", {"2", "5"}, "2~5 倍领取", 0},
        {"{1} before {0}, {0} again", {"a", "b"}, "b before a, a again", 0},
        {"no placeholders", {"x"}, "no placeholders", 0},
        {"{2} is missing", {"a"}, "{2} is missing", 1},
        {"{} {x} {0 } {-1} { 0} {", {"a"}, "{} {x} {0 } {-1} { 0} {", 0},
        {"{{0}}", {"a"}, "{a}", 0},
        {"{12}", std::vector<std::string>(13, "z"), "z", 0},
        {"{0}{0}", {"{1}"}, "{1}{1}", 0},  // arguments are not formatted again
        {"{99999999999999999999}", {}, "{99999999999999999999}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A fresh capture for each case starts its warning count at zero.
        LogCapture cap;
        EXPECT_EQ(Localization::FormatText(c.pattern, c.args, "k"), c.expect);
        EXPECT_EQ(cap.Count(LogLevel::Warning), c.warnings);
    }
}

TEST(LocalizationFormat, ArgumentsOfEveryKind) {
    Localization loc = WithTables({{"Scrivel/Localization/English", R"({"t":"{0}|{1}|{2}|{3}|{4}"})"}});
    const std::string name = "Ann";
    // Whole floating-point values print without a fraction, so 2.0f gives "2".
    EXPECT_EQ(loc.Format("t", 7, 1.5, 2.0f, name, "x"), "7|1.5|2|Ann|x");
    // 'c' - 'a' is an int in C++, so it arrives as the number 2 and not as a character.
    EXPECT_EQ(loc.Format("t", -3, 0.1, std::string_view("v"), 10u, 'c' - 'a'), "-3|0.1|v|10|2");
}

TEST(LocalizationTerms, FallsBackToEnglishThenKeyAndWarnsOncePerTerm) {
    Localization loc = WithTables({
        {"Scrivel/Localization/Chinese", R"({"claim_title":"领取","day_title":"第{0}天"})"},
        {"Scrivel/Localization/English", R"({"claim_title":"Claim","ok_title":"OK","day_title":"Day {0}"})"},
    });
    LogCapture cap;
    EXPECT_EQ(loc.CurrentLanguage(), "English");
    EXPECT_TRUE(loc.SetLanguage("Chinese"));
    EXPECT_EQ(loc.CurrentLanguage(), "Chinese");
    EXPECT_EQ(loc.GetTerm("claim_title"), "领取");
    EXPECT_EQ(loc.Format("day_title", 3), "第3天");
    // Both terms were found in the Chinese table, so no fallback took place and nothing was
    // logged.
    EXPECT_TRUE(cap.Lines().empty());

    // Three rounds of two lookups make six calls, yet the counts below allow only one warning for
    // each term.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(loc.GetTerm("ok_title"), "OK");
        EXPECT_EQ(loc.GetTerm("no_such_term"), "") << "an unknown term shows nothing";
    }
    EXPECT_EQ(cap.Count("'ok_title' has no Chinese text"), 1);
    EXPECT_EQ(cap.Count("unknown term 'no_such_term'"), 1);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);

    // FindTerm is the quiet form for labels that stay empty without their term.
    cap.Clear();
    EXPECT_EQ(loc.FindTerm("ok_title"), "OK");
    // This term was not looked up before, so the empty log below shows that FindTerm itself is
    // quiet, not merely that a warning had already been given.
    EXPECT_EQ(loc.FindTerm("left_help"), std::nullopt);
    EXPECT_TRUE(cap.Lines().empty());

    EXPECT_TRUE(loc.SetLanguage("English"));
    EXPECT_EQ(loc.Format("day_title", 3), "Day 3");
}

TEST(LocalizationTerms, BadTablesAndNamesFailSoftly) {
    Localization loc = WithTables({
        {"Scrivel/Localization/English", R"({"ok_title":"OK","count":3,"claim_title":"Claim"})"},
        {"Scrivel/Localization/Broken", R"({"ok_title": "unterminated)"},
        {"Scrivel/Localization/List", R"(["ok_title"])"},
    });
    LogCapture cap;
    // The first lookup loads the English table, which is why the capture made just above still
    // sees the warning about 'count'.
    EXPECT_EQ(loc.GetTerm("claim_title"), "Claim");
    EXPECT_EQ(cap.Count("term 'count'"), 1);  // a non-text value is skipped with a warning

    // Three kinds of failure: text that is not valid JSON, valid JSON that is not an object, and a
    // table the reader does not have.
    for (const char* language : {"Broken", "List", "French"}) {
        SCOPED_TRACE(language);
        cap.Clear();
        EXPECT_FALSE(loc.SetLanguage(language));
        // The language changes even though its table failed, and its terms then come from English.
        EXPECT_EQ(loc.CurrentLanguage(), language);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
        EXPECT_EQ(loc.GetTerm("ok_title"), "OK");  // from English
        EXPECT_FALSE(loc.SetLanguage(language));   // a bad table is read (and reported) once
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    }

    // Language names become file names: anything but a plain word is refused.
    for (const char* name : {"../English", "", "Chinese/../../x", "a b"}) {
        SCOPED_TRACE(name);
        cap.Clear();
        EXPECT_TRUE(loc.SetLanguage("English"));
        EXPECT_FALSE(loc.SetLanguage(name));
        // Unlike a failed table, a refused name leaves the current language alone. Each round sets
        // English first so that this can be checked.
        EXPECT_EQ(loc.CurrentLanguage(), "English");
        EXPECT_EQ(cap.Count("refusing language name"), 1);
    }
}

// The shipped tables: both languages have the same terms, every text is non-empty, and the
// placeholders each term's callers fill are present in both.
TEST(LocalizationContent, ShippedTablesAreCompleteAndAgree) {
    const char* root = std::getenv("SCRIVEL_RESOURCES");
    // The fallback path is joined from two literals at compile time; the environment variable
    // takes precedence when set.
    const std::string resources = root ? root : SCRIVEL_SOURCE_DIR "/resources";
    auto load = [&](const char* language) {
        std::ifstream in(resources + "/Scrivel/Localization/" + language + ".json");
        // With exceptions turned off, a missing or malformed file gives a discarded value, which
        // then fails the is_object checks below instead of throwing.
        return nlohmann::json::parse(in, nullptr, false);
    };
    const nlohmann::json chinese = load("Chinese");
    const nlohmann::json english = load("English");
    ASSERT_TRUE(chinese.is_object());
    ASSERT_TRUE(english.is_object());

    std::vector<std::string> required = {
        "all_completed",     "app_name",         "claim_title",         "day_title",
        "feed_back_content", "feed_back_title",  "forever_title",       "free_title",
        "get_limit_skin",    "left_help",        "right_help",          "limit_skin_title",
        "multi_claim_title", "ok_title",         "open_title",          "scrivel_title",
        "skin_expire_tips",  "watch_ads_double", "watch_ads_win_gifts", "level_title"};
    for (int i = 1; i <= 3; ++i) required.push_back("newbie_" + std::to_string(i));
    // These keys have no underscore before the number, unlike the newbie_ ones.
    for (int i = 1; i <= 6; ++i) required.push_back("noti_tips" + std::to_string(i));
    for (const auto& key : required) {
        EXPECT_TRUE(chinese.contains(key)) << key;
        EXPECT_TRUE(english.contains(key)) << key;
    }

    // Lists which of {0} to {3} occur, each once and in rising order, so "{1} of {0}" gives "01".
    // Translations may therefore reorder or repeat placeholders and still compare equal.
    auto placeholders = [](const std::string& text) {
        std::string found;
        for (int i = 0; i < 4; ++i) {
            if (text.find(std::string("{").append(std::to_string(i)).append("}")) != std::string::npos)
                found += std::to_string(i);
        }
        return found;
    };
    for (const auto& [key, value] : chinese.items()) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(value.is_string());
        // Must stop the test here, since operator[] on a const object is undefined for a key that
        // is not there.
        ASSERT_TRUE(english.contains(key));
        ASSERT_TRUE(english[key].is_string());
        EXPECT_FALSE(value.get<std::string>().empty());
        EXPECT_EQ(placeholders(value.get<std::string>()), placeholders(english[key].get<std::string>()));
    }
    // The loop showed that each Chinese key exists in English. With equal sizes, English cannot
    // have extra ones either.
    EXPECT_EQ(chinese.size(), english.size());
    EXPECT_EQ(placeholders(chinese["day_title"]), "0");
    EXPECT_EQ(placeholders(chinese["multi_claim_title"]), "01");
    EXPECT_EQ(placeholders(chinese["level_title"]), "0");

    // And the real loader reads them from the resource folder.
    Localization loc;
    loc.SetResourceRoot(resources);
    EXPECT_TRUE(loc.SetLanguage("Chinese"));
    EXPECT_EQ(loc.Format("day_title", 2), "第2天");
    EXPECT_EQ(loc.Format("level_title", 12), "关卡 12");
}

}  // namespace
