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
    EXPECT_FALSE(s.SetChecked("window.width", "wide"));
    EXPECT_EQ(s.GetInt("window.width"), 540);
    EXPECT_TRUE(s.SetChecked("sdk.videoReady", false));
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
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}
