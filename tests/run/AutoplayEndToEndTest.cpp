// The binary plays levels on its own: one line per level, the analytics of a pass, a clean exit.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../support/TestSupport.h"

namespace {

// What the binary printed (its standard output), with its exit code.
std::string RunBinary(const std::string& args, int& exitCode) {
    std::string out;
    exitCode = testing_support::RunGame(args, &out);
    return out;
}

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

TEST(AutoplayEndToEnd, PlaysThreeLevelsAndReportsEach) {
    if (!std::getenv("SCRIVEL_BIN")) GTEST_SKIP() << "SCRIVEL_BIN is not set";
    testing_support::TempDir data;
    const auto sdkLog = data.path() / "sdk.jsonl";
    int code = 0;
    const std::string out = RunBinary("--headless --autoplay --levels 3 --seed 1 --data-dir '" + data.str() +
                                          "' --sdk-log '" + sdkLog.string() + "'",
                                      code);
    EXPECT_EQ(code, 0) << out;
    const std::regex line(R"(autoplay level (\d+): win, multiplier (\d+), diamonds (\d+), time ([0-9.]+) s)");
    int level = 1;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it, ++level) {
        EXPECT_EQ(std::stoi((*it)[1]), level);
        const int multi = std::stoi((*it)[2]);
        EXPECT_GE(multi, 1);
        EXPECT_LE(multi, 10);
        const double secs = std::stod((*it)[4]);
        EXPECT_GT(secs, 15.0) << "a level is a real run";
        EXPECT_LT(secs, 70.0);
    }
    EXPECT_EQ(level, 4) << "three won levels:\n" << out;
    EXPECT_NE(out.find("autoplay summary: played 3, won 3, lost 0; player level 4"), std::string::npos)
        << out;

    const std::string sdk = ReadFile(sdkLog);
    EXPECT_NE(sdk.find("Scrivel_LevelPass"), std::string::npos);
    EXPECT_NE(sdk.find(R"({\"level\":\"1\"})"), std::string::npos) << sdk.substr(0, 2000);
    const std::string log = ReadFile(data.path() / "scrivel.log");
    EXPECT_NE(log.find("level:1,pencil consume upgraded count:0"), std::string::npos);
    EXPECT_EQ(log.find(" E "), std::string::npos) << "no error lines";
}

// The bot proves every shipped level winnable: it plays them all in one go, from level 1.
TEST(AutoplayEndToEnd, WinsEveryShippedLevel) {
    if (!std::getenv("SCRIVEL_BIN")) GTEST_SKIP() << "SCRIVEL_BIN is not set";
    const std::filesystem::path levels =
        std::filesystem::path(testing_support::ResourceRoot()) / "Scrivel/Prefabs/Levels";
    int count = 0;
    while (std::filesystem::exists(levels / ("Level " + std::to_string(count + 1) + ".json"))) ++count;
    ASSERT_GE(count, 40);
    testing_support::TempDir data;
    int code = 0;
    // The run bot alone: the economy bot only closes its views (no upgrades bought), so every level
    // is played as a new player meets it.
    const std::string out =
        RunBinary("--headless --autoplay --levels " + std::to_string(count) +
                      " --seed 1 --set autoplay.economy=false --data-dir '" + data.str() + "'",
                  code);
    EXPECT_EQ(code, 0);
    const std::regex line(R"(autoplay level (\d+): (win|lose)[^\n]*)");
    int level = 1;
    for (std::sregex_iterator it(out.begin(), out.end(), line), end; it != end; ++it, ++level) {
        EXPECT_EQ(std::stoi((*it)[1]), level) << (*it)[0];
        EXPECT_EQ((*it)[2], "win") << (*it)[0];
    }
    EXPECT_EQ(level, count + 1);
}

}  // namespace
