/*
 * Loads settings files over built-in defaults and checks what is taken, what is refused and how it
 * is logged. Values are addressed by dotted keys such as "window.width". Type faults are met when
 * a value is set or loaded, whereas a number too large for an int is noticed when it is read with
 * GetInt.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../support/TestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

using engine::LogCapture;
using engine::Settings;

TEST(SettingsFile, MergesOverDefaultsAndRefusesWrongTypesAndNamesUnknownKeys) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "s.json";
    std::ofstream(file)
        << R"({"sdk": {"videoPolicy": "skip", "videoSeconds": "long", "remoteConfig": {"upgrade_data": "b"}},
                             "window": {"width": 540}, "colour": "red", "debug": 1})";
    Settings s;
    LogCapture log;
    ASSERT_TRUE(s.LoadFile(file.string()));
    EXPECT_EQ(s.GetString("sdk.videoPolicy"), "skip");
    EXPECT_DOUBLE_EQ(s.GetDouble("sdk.videoSeconds"), 5.0) << "wrong type: the default stays";
    EXPECT_EQ(log.Count("\"sdk.videoSeconds\" should be number"), 1);
    EXPECT_EQ(log.Count("unknown key \"colour\""), 1);
    EXPECT_EQ(log.Count("\"debug\" should be boolean"), 1);
    EXPECT_EQ(s.GetInt("window.width"), 540);
    EXPECT_EQ(s.GetInt("window.height"), 800) << "siblings keep their defaults";
    EXPECT_EQ(s.GetString("sdk.remoteConfig.upgrade_data"), "b") << "free-form values pass";
    // A refused value leaves the setting alone, so the 540 from the file is still there.
    EXPECT_FALSE(s.SetChecked("window.width", "wide"));
    EXPECT_EQ(s.GetInt("window.width"), 540);
    EXPECT_TRUE(s.SetChecked("sdk.videoReady", false));
    // The fallback is true, so a false result can only be the stored value.
    EXPECT_FALSE(s.GetBool("sdk.videoReady", true));
}

TEST(SettingsFile, UnreadableOrNotAnObjectFails) {
    testing_support::TempDir dir;
    const auto file = dir.path() / "bad.json";
    std::ofstream(file) << "[1, 2";
    Settings s;
    LogCapture log;
    EXPECT_FALSE(s.LoadFile(file.string()));
    EXPECT_FALSE(s.LoadFile((dir.path() / "missing.json").string()));
    // One error for the broken text and one for the missing file.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}

// A whole-number setting that no int holds falls back to the caller's default with a warning; one
// that fits is read as it stands (a fraction is cut toward zero).
TEST(SettingsFile, WholeNumbersOutOfRangeKeepTheirDefault) {
    // The fallback passed to GetInt is -1. Cutting 18446744073709551615 to 32 bits would also give
    // -1, so the number of warnings is what tells a proper refusal from a silent wrap.
    struct Case {
        const char* value;
        int expected;
        int warnings;
    } cases[] = {
        {"5e259", -1, 1},
        {"-5e259", -1, 1},
        {"1099511627776", -1, 1},
        {"18446744073709551615", -1, 1},
        {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483648, 0},
        {"540.9", 540, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Settings s;
        LogCapture log;
        // Accepted in each case, since the setting expects a number and these are numbers; range
        // plays no part yet.
        ASSERT_TRUE(s.SetChecked("window.width", nlohmann::json::parse(c.value)));
        EXPECT_EQ(s.GetInt("window.width", -1), c.expected);
        EXPECT_EQ(log.Count("window.width is out of range"), c.warnings);
    }
}

// A settings file or flag from outside cannot hang, exhaust or crash the game.
TEST(SettingsFile, HostileFilesAndKeysAreRefusedWithOneLine) {
    testing_support::TempDir dir;
    const auto deep = dir.path() / "deep.json";
    std::ofstream(deep) << "{\"junk\":" << std::string(100'000, '[') << std::string(100'000, ']') << "}";
    const auto overflow = dir.path() / "overflow.json";
    std::ofstream(overflow) << R"({"window": {"width": 1e999}})";
    for (const std::string& file : {deep.string(), overflow.string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        Settings s;
        LogCapture log;
        EXPECT_FALSE(s.LoadFile(file));
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.Count(file), 1) << "the line names the file";
        // The built-in default, untouched by the failed load.
        EXPECT_EQ(s.GetInt("window.width"), 450);
    }

    // Many unknown keys: kept, but named in a bounded number of lines.
    const auto many = dir.path() / "many.json";
    {
        // The inner block closes the stream, so the whole text is written out before LoadFile
        // opens the file.
        std::ofstream out(many);
        out << "{";
        for (int i = 0; i < 50'000; ++i) out << (i ? ",\"k" : "\"k") << i << "\":" << i;
        out << "}";
    }
    Settings s;
    LogCapture log;
    ASSERT_TRUE(s.LoadFile(many.string()));
    EXPECT_EQ(s.GetInt("k49999"), 49999);
    EXPECT_LT(log.Lines().size(), 30u);

    // A dotted key is one level per part.
    std::string key = "a";
    for (int i = 0; i < 10'000; ++i) key += ".a";
    EXPECT_FALSE(s.SetChecked(key, 1));
    // The refused key has 10,001 parts, and not even its first level may be left behind.
    EXPECT_FALSE(s.Has("a"));
    EXPECT_TRUE(s.SetChecked("x.y.z", 1));
}
