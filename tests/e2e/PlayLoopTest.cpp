// The whole play loop from the outside: the bot plays levels through the result dialog and the
// reward dialogs; what it leaves in the SDK log, the stored record and its own lines must agree.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "../support/TestSupport.h"
#include "engine/prefs/Prefs.h"

namespace {

std::string Bin() {
    const char* b = std::getenv("SCRIVEL_BIN");
    return b ? b : "";
}

struct Played {
    int rc = -1;
    std::string out;                  // the bot's lines (stdout)
    std::vector<nlohmann::json> sdk;  // the SDK log
    nlohmann::json record;            // the stored player record

    int Calls(const std::string& method) const {
        int n = 0;
        for (const auto& j : sdk) n += j.value("type", "") == "call" && j.value("method", "") == method;
        return n;
    }
    // Analytics events by name, their parameter text.
    std::vector<std::string> Events(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& j : sdk)
            if (j.value("method", "") == "trackEvent" && j["args"].size() >= 2 && j["args"][0] == name)
                out.push_back(j["args"][1].get<std::string>());
        return out;
    }
    int Lines(const std::string& needle) const {
        int n = 0;
        for (std::size_t at = out.find(needle); at != std::string::npos; at = out.find(needle, at + 1)) ++n;
        return n;
    }
    // The diamonds the bot's lines report ("… claim x3 +111 …", "ChestRoom chests +75").
    int ClaimedByTheBot() const {
        static const std::regex claim(
            R"(autoplay: (ResultView (plain|video) claim x\d+|ChestRoom chests) \+(\d+))");
        int sum = 0;
        for (auto it = std::sregex_iterator(out.begin(), out.end(), claim); it != std::sregex_iterator();
             ++it)
            sum += std::stoi((*it)[3]);
        return sum;
    }
};

Played Play(const std::string& args) {
    testing_support::TempDir data;
    Played p;
    const auto sdkLog = data.path() / "sdk.jsonl";
    const auto out = data.path() / "out.txt";
    // A bot that stops making progress shows as exit 124, not as a hung suite.
    const std::string cmd = "timeout 300 " + Bin() + " --headless --autoplay --seed 3 --data-dir " +
                            data.str() + " --sdk-log " + sdkLog.string() + " " + args + " >" + out.string() +
                            " 2>/dev/null";
    const int rc = std::system(cmd.c_str());
    p.rc = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream o(out);
    std::stringstream ss;
    ss << o.rdbuf();
    p.out = ss.str();
    std::ifstream in(sdkLog);
    for (std::string line; std::getline(in, line);)
        p.sdk.push_back(nlohmann::json::parse(line, nullptr, false));
    engine::Prefs prefs;
    if (prefs.Open((data.path() / "prefs.db").string()))
        p.record = nlohmann::json::parse(prefs.GetString("scrivel_player_key"), nullptr, false);
    return p;
}

TEST(PlayLoop, TenLevelsGoThroughTheResultDialog) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    // The economy bot only closes its views: the balance is the result claims alone.
    const Played p = Play("--levels 10 --set autoplay.economy=false");
    ASSERT_EQ(p.rc, 0) << p.out;
    EXPECT_EQ(p.Events("Scrivel_LevelPass").size(), 10u);
    EXPECT_EQ(p.Lines("autoplay: ResultView plain claim"), 5) << p.out;
    EXPECT_EQ(p.Lines("autoplay: ResultView video claim x"), 5) << p.out;
    int multiClaims = 0;
    for (const auto& e : p.Events("Scrivel_WatchRVSource"))
        multiClaims += e == R"({"name":"multi_claim","game":"Scrivel"})";
    EXPECT_EQ(multiClaims, 5);
    EXPECT_GE(p.Calls("showRewardVideoAd"), 5);
    // The review is asked for once the first win's dialog has been up a second.
    std::size_t firstPass = 0, firstReview = 0;
    for (std::size_t i = 0; i < p.sdk.size(); ++i) {
        const auto& j = p.sdk[i];
        if (!firstPass && j.value("method", "") == "trackEvent" && j["args"][0] == "Scrivel_LevelPass")
            firstPass = i;
        if (!firstReview && j.value("method", "") == "launchAppReview") firstReview = i;
    }
    ASSERT_GT(firstReview, 0u);
    EXPECT_GT(firstReview, firstPass);
    EXPECT_EQ(p.Calls("launchAppReview"), 3) << "after the 1st, 5th and 9th win";

    ASSERT_TRUE(p.record.is_object());
    EXPECT_GE(p.record["rewardedAdCount"].get<int>(), 5);
    EXPECT_GE(p.record["skinMap"].size(), 3u) << "skins won through the progress bar";
    EXPECT_LT(p.record["skinPercent"].get<float>(), 1.0f);
    EXPECT_EQ(p.record["diamonds"].get<int>(), p.ClaimedByTheBot()) << p.out;
}

TEST(PlayLoop, AVideoClaimWithoutAVideoGrantsNothingExtraAndThePlainClaimStillWorks) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    // Skipped, closed early, no fill, or never answered (the bot closes that ad; the game gives up
    // on its answer after its time-out).
    for (const char* policy : {"skip", "close", "nofill", "silent"}) {
        const Played p =
            Play(std::string("--levels 2 --set autoplay.economy=false --set sdk.videoPolicy=") + policy);
        ASSERT_EQ(p.rc, 0) << policy << p.out;
        EXPECT_EQ(p.Lines("autoplay: ResultView video claim not watched"), 1) << policy << p.out;
        EXPECT_EQ(p.Lines("autoplay: ResultView plain claim"), 2) << policy;
        EXPECT_TRUE(p.Events("Scrivel_WatchRVSource").empty()) << policy;
        EXPECT_EQ(p.record["rewardedAdCount"].get<int>(), 0) << policy;
        EXPECT_EQ(p.record["diamonds"].get<int>(), p.ClaimedByTheBot()) << policy;
        EXPECT_EQ(p.record["level"].get<int>(), 3) << policy;
    }
}

TEST(PlayLoop, WithVideosThatNeverPayTheEconomyBotLeavesTheChestRoomAndPlaysOn) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    // The free key box after level 5 asks for three more keys; a video that pays nothing must not
    // keep the bot asking for ever.
    for (const char* policy : {"skip", "close", "nofill", "silent"}) {
        const Played p = Play(std::string("--levels 6 --set sdk.videoPolicy=") + policy);
        ASSERT_EQ(p.rc, 0) << policy << p.out;
        EXPECT_EQ(p.Lines("autoplay economy: watches a video for three more keys"), 1) << policy << p.out;
        EXPECT_EQ(p.Lines("autoplay economy: no keys from the video, leaves the room with 6 chests shut"), 1)
            << policy;
        EXPECT_EQ(p.Events("Scrivel_LevelPass").size(), 6u) << policy;
    }
}

TEST(PlayLoop, ALostRunRevivesOnceOrEntersTheLevelAgain) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    struct Case {
        const char* args;
        int revivePressed;
        int levelFails;  // one per run that really ends lost
        int wins;        // a revived run goes on to win level 5
    } cases[] = {
        {"--levels 5 --set autoplay.loseLevel=5", 1, 0, 5},
        {"--levels 5 --set autoplay.loseLevel=5 --set autoplay.revive=false", 0, 1, 4},
        {"--levels 5 --set autoplay.loseLevel=5 --set sdk.videoPolicy=skip", 1, 1, 4},
    };
    for (const auto& c : cases) {
        const Played p = Play(c.args);
        ASSERT_EQ(p.rc, 0) << c.args << p.out;
        EXPECT_EQ(p.Lines("autoplay level 5: lose"), 1) << c.args << p.out;
        EXPECT_EQ(p.Lines("autoplay: ResultView revive"), c.revivePressed) << c.args;
        EXPECT_EQ(static_cast<int>(p.Events("Scrivel_LevelFail").size()), c.levelFails) << c.args;
        EXPECT_EQ(static_cast<int>(p.Events("Scrivel_LevelPass").size()), c.wins) << c.args;
        if (c.levelFails) {
            EXPECT_EQ(p.Lines("autoplay: ResultView close, level again"), 1) << c.args;
            EXPECT_EQ(p.record["level"].get<int>(), 5) << "the level is entered again";
        }
    }
}

}  // namespace
