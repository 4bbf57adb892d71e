#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../support/TestSupport.h"
#include "BinaryRun.h"
#include "engine/prefs/Prefs.h"

namespace {

using e2e::Bin;
using e2e::ReadFile;
using e2e::RunBinary;

TEST(Binary, HeadlessBootLoadsTheGameSceneAndExitsCleanly) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    ASSERT_EQ(RunBinary("--headless --frames 300 --seed 7 --data-dir " + data.str()), 0);
    const std::string log = ReadFile(data.path() / "scrivel.log");
    const auto boot = log.find("GamePrepare: boot");
    const auto enter = log.find("LoadingScene.OnEnterGameScene");
    const auto load = log.find("LoadScene Scrivel_GameScene");
    ASSERT_NE(boot, std::string::npos) << log;
    ASSERT_NE(enter, std::string::npos);
    ASSERT_NE(load, std::string::npos);
    EXPECT_LT(boot, enter);
    EXPECT_LT(enter, load);
    EXPECT_EQ(log.find(" E "), std::string::npos) << "no error lines:\n" << log;
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.db"));
}

TEST(Binary, BootTalksToTheSdkAndStoresTheFrameworkRecord) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    const auto sdkLog = data.path() / "sdk.jsonl";
    const auto wave = data.path() / "out.wav";
    ASSERT_EQ(RunBinary("--headless --frames 120 --data-dir " + data.str() + " --sdk-log " + sdkLog.string() +
                        " --audio-wave " + wave.string()),
              0);
    std::ifstream in(sdkLog);
    std::string line;
    bool login = false, unschedule = false, enter = false;
    while (std::getline(in, line)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.contains("t") && j.contains("type") && j.contains("method")) << line;
        const std::string m = j["method"];
        login |= m == "trackLogin";
        unschedule |= m == "unscheduleNotification";
        if (m == "trackEvent" && j["args"][0] == "Common_EnterGame") {
            enter = true;
            EXPECT_EQ(j["args"][1], R"({"name":"Scrivel"})");
        }
    }
    EXPECT_TRUE(login);
    EXPECT_TRUE(unschedule);
    EXPECT_TRUE(enter) << "sent without the title prefix";
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
    EXPECT_EQ(prefs.GetString("app_player_key"), R"({"playCount":{"Scrivel":1},"latestPlayApp":15})");
    EXPECT_TRUE(std::filesystem::exists(wave)) << "the wave output was opened";
}

TEST(Binary, ABrokenTableStopsTheGameBeforeAnythingIsSaved) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data, res;
    std::filesystem::copy(testing_support::ResourceRoot(), res.path(),
                          std::filesystem::copy_options::recursive);
    std::ofstream(res.path() / "Scrivel/Config/LevelConfigs.json", std::ios::trunc) << "[{\"id\": 1,";
    EXPECT_EQ(RunBinary("--headless --frames 120 --data-dir " + data.str() + " --resources " + res.str()), 5);
    const std::string log = ReadFile(data.path() / "scrivel.log");
    EXPECT_NE(log.find("LevelConfigs"), std::string::npos) << "the error names the file:\n" << log;
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
    EXPECT_FALSE(prefs.HasKey("scrivel_player_key"));
    EXPECT_FALSE(prefs.HasKey("app_player_key")) << "nor the framework record";
}

TEST(Binary, AutoplayedLevelsReachTheStoredPlayerRecord) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    ASSERT_EQ(RunBinary("--headless --autoplay --levels 2 --seed 3 --data-dir " + data.str()), 0);
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
    const auto record = nlohmann::json::parse(prefs.GetString("scrivel_player_key"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["level"], 3) << "two won levels advance the stored level";
    EXPECT_GT(record["diamonds"].get<int>(), 0) << "won diamonds are credited";
}

TEST(Binary, BadCommandLinesAndUnwritableDataFail) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    EXPECT_EQ(RunBinary("--help"), 0);
    EXPECT_NE(RunBinary("--frames"), 0);
    EXPECT_NE(RunBinary("--no-such-flag"), 0);
    const auto file = data.path() / "plain-file";
    std::ofstream(file) << "x";
    EXPECT_NE(RunBinary("--headless --frames 5 --data-dir " + (file / "sub").string()), 0);
    EXPECT_NE(RunBinary("--headless --frames 5 --data-dir " + data.str() + " --resources /nonexistent"), 0);
}

}  // namespace
