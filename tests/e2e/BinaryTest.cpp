/*
 * Starts the game binary as a separate process and judges it from outside, by its exit code, its
 * printed output and the files it leaves behind. Each test gives the run a fresh temporary folder,
 * waits for it to end, and only then reads the log, the SDK log or the stored preferences from
 * that folder. A test skips itself when the path of the binary is empty. The cases go from a clean
 * boot through bot-played levels to settings, broken tables and bad command lines.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/TestSupport.h"
#include "engine/prefs/Prefs.h"

namespace {

using testing_support::RunGame;

std::string Bin() {
    return testing_support::GameBinary();
}

// A file that cannot be opened gives an empty string rather than an error, so a caller must first
// look for text it expects before it concludes anything from text being absent.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Binary, HeadlessBootLoadsTheGameSceneAndExitsCleanly) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    ASSERT_EQ(RunGame("--headless --frames 300 --seed 7 --data-dir " + data.str()), 0);
    const std::string log = ReadFile(data.path() / "scrivel.log");
    const auto boot = log.find("GamePrepare: boot");
    const auto enter = log.find("LoadingScene.OnEnterGameScene");
    const auto load = log.find("LoadScene Scrivel_GameScene");
    // All three positions are asserted before they are compared: npos is the largest size_t, so a
    // missing "enter" line would otherwise satisfy boot < enter. The first assert also rules out
    // an empty log, which would pass the error-line check below.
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
    ASSERT_EQ(RunGame("--headless --frames 120 --data-dir " + data.str() + " --sdk-log " + sdkLog.string() +
                      " --audio-wave " + wave.string()),
              0);
    std::ifstream in(sdkLog);
    std::string line;
    bool login = false, unschedule = false, enter = false;
    while (std::getline(in, line)) {
        // With exceptions turned off, a malformed line becomes a discarded value, so the assert
        // below can print the offending line instead of the test ending in a parse exception.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << line;
        ASSERT_TRUE(j.contains("t") && j.contains("type") && j.contains("method")) << line;
        const std::string m = j["method"];
        // The flags are accumulated with |=, so the calls may come in any order, repeat, and have
        // other calls between them.
        login |= m == "trackLogin";
        unschedule |= m == "unscheduleNotification";
        if (m == "trackEvent" && j["args"][0] == "Common_EnterGame") {
            enter = true;
            // The event's parameters are logged as a string holding JSON text, not as a nested
            // object, so key order and spacing count in this comparison.
            EXPECT_EQ(j["args"][1], R"({"name":"Scrivel"})");
        }
    }
    EXPECT_TRUE(login);
    EXPECT_TRUE(unschedule);
    EXPECT_TRUE(enter) << "sent without the title prefix";
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
    // Compared as exact text. The data folder is new, so this one boot gives a play count of 1.
    EXPECT_EQ(prefs.GetString("app_player_key"), R"({"playCount":{"Scrivel":1},"latestPlayApp":15})");
    EXPECT_TRUE(std::filesystem::exists(wave)) << "the wave output was opened";
}

TEST(Binary, ABrokenTableStopsTheGameBeforeAnythingIsSaved) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data, res;
    // The run gets its own full copy of the resources, so damaging a table leaves the shipped
    // files untouched.
    std::filesystem::copy(testing_support::ResourceRoot(), res.path(),
                          std::filesystem::copy_options::recursive);
    // The array and its object are both left open, which no JSON parser accepts. The temporary
    // stream closes at the end of the statement, so the text is on disk before the game starts.
    std::ofstream(res.path() / "Scrivel/Config/LevelConfigs.json", std::ios::trunc) << "[{\"id\": 1,";
    EXPECT_EQ(RunGame("--headless --frames 120 --data-dir " + data.str() + " --resources " + res.str()), 5);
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
    std::string out;
    // Plain claims only: the result dialog then credits exactly run diamonds × finish multiplier.
    ASSERT_EQ(RunGame("--headless --autoplay --levels 2 --seed 3 --set autoplay.claim=plain --data-dir " +
                          data.str(),
                      &out),
              0)
        << out;
    // What each won run picked up and the finish step it reached, as the bot reports them.
    const std::regex report(R"(autoplay level (\d+): win, multiplier (\d+), diamonds (\d+),.*)");
    // Sums multiplier times diamonds over the won runs: wins of multiplier 3 with 20 diamonds and
    // multiplier 2 with 15 would give 60 + 30 = 90.
    int wins = 0, credit = 0;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        // regex_match must cover the whole line, hence the trailing .* in the pattern; lost runs
        // and other output do not match and are skipped.
        if (!std::regex_match(l, m, report)) continue;
        ++wins;
        credit += std::stoi(m[2]) * std::stoi(m[3]);
    }
    ASSERT_EQ(wins, 2) << out;
    // With a credit of zero, the diamond comparison at the end would also hold for a game that
    // never paid out.
    ASSERT_GT(credit, 0) << "the runs picked up nothing:\n" << out;
    engine::Prefs prefs;
    ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
    const auto record = nlohmann::json::parse(prefs.GetString("scrivel_player_key"), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["level"], 3) << "two won levels advance the stored level";
    EXPECT_EQ(record["diamonds"], credit) << "each won run credits its diamonds times its multiplier";
}

// A settings file is merged over the defaults and each --set overrides one key of it; a value that
// does not parse as JSON is taken as text, one of the wrong kind keeps the default.
TEST(Binary, SettingsFileAndSetOverridesReachTheGame) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir dir;
    // This folder is named only in the settings file, with no --data-dir on the command line, so
    // finding prefs.db there proves that the file was read.
    const auto data = dir.path() / "from-file";
    const auto fileLog = dir.path() / "file-sdk.jsonl";
    const auto setLog = dir.path() / "set-sdk.jsonl";
    const auto settings = dir.path() / "settings.json";
    std::ofstream(settings) << nlohmann::json{{"dataDir", data.string()},
                                              {"sdk", {{"log", fileLog.string()}, {"showAtStart", "video"}}}}
                                   .dump();
    std::string out;
    // The log path and "interstitial" are not valid JSON and so arrive as text, which their keys
    // accept. "slow" arrives as text too, but its key wants a number, so the default stays and the
    // run still exits with 0.
    ASSERT_EQ(RunGame("--headless --frames 30 --settings " + settings.string() +
                          " --set sdk.log=" + setLog.string() +
                          " --set sdk.showAtStart=interstitial --set sdk.interstitialSeconds=slow",
                      &out, true),
              0)
        << out;
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.db")) << "the file's data folder is used";
    EXPECT_FALSE(std::filesystem::exists(fileLog)) << "--set replaced the file's SDK log";
    std::ifstream in(setLog);
    // Without this check a missing log would just read as no lines, and the failure would look
    // like an ad that was not shown.
    ASSERT_TRUE(in) << out;
    std::vector<std::string> shown;
    std::string l;
    while (std::getline(in, l)) {
        const auto j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_object() && j.value("type", "") == "call" &&
            (j["method"] == "showInterstitalAd" || j["method"] == "showRewardVideoAd"))
            shown.push_back(j["method"].get<std::string>() + " " + j["args"].dump());
    }
    // Comparing the whole list proves two things at once: the interstitial was shown exactly once,
    // and the reward video named in the file was not shown at all.
    EXPECT_EQ(shown, (std::vector<std::string>{R"(showInterstitalAd ["preview"])"}))
        << "--set's text value replaced the file's";
    EXPECT_NE(
        out.find(R"(settings: "sdk.interstitialSeconds" should be number, not string; using the default)"),
        std::string::npos)
        << out;

    // A settings file that is not a JSON object stops the game before it starts.
    std::ofstream(settings, std::ios::trunc) << "[1, 2";
    EXPECT_EQ(RunGame("--headless --frames 5 --data-dir " + (dir.path() / "bad").string() + " --settings " +
                          settings.string(),
                      &out, true),
              2);
    EXPECT_NE(out.find("is not a JSON object"), std::string::npos) << out;
    // No preferences file in the folder shows that the stop came before any player data was
    // stored.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad" / "prefs.db"));
}

TEST(Binary, BadCommandLinesAndUnwritableDataFail) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    EXPECT_EQ(RunGame("--help"), 0);
    EXPECT_NE(RunGame("--frames"), 0);
    EXPECT_NE(RunGame("--no-such-flag"), 0);
    const auto file = data.path() / "plain-file";
    // A folder cannot be created below a regular file, not even by root, whereas a folder made
    // read-only would not stop a root user.
    std::ofstream(file) << "x";
    EXPECT_NE(RunGame("--headless --frames 5 --data-dir " + (file / "sub").string()), 0);
    EXPECT_NE(RunGame("--headless --frames 5 --data-dir " + data.str() + " --resources /nonexistent"), 0);
}

}  // namespace
