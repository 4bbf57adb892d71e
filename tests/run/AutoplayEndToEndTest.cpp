// The binary plays levels on its own: one line per level, the analytics of a pass, a clean exit.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "../support/TestSupport.h"

namespace {

std::string RunBinary(const std::string& args, int& exitCode) {
    const char* bin = std::getenv("SCRIVEL_BIN");
    std::string cmd = std::string(bin) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        exitCode = -1;
        return out;
    }
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
    const int status = pclose(p);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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

}  // namespace
