// The binary against damaged and hostile input: it never crashes or hangs, names what it could not
// use in one line and either plays on or stops with a non-zero exit.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

#include "../support/TestSupport.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

std::string Bin() {
    return testing_support::GameBinary();
}

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs the binary with `args` (shell words), its output appended to `output` (or discarded). Its
// exit code; 128 + the signal when a signal ended it: a run past `timeoutSeconds` (a hang) is
// killed and gives 137.
int RunBinary(const std::string& args, int timeoutSeconds = 600, const std::string& output = "/dev/null") {
    const std::string cmd = "timeout -s KILL " + std::to_string(timeoutSeconds) + " " + Bin() + " " + args +
                            " >>'" + output + "' 2>&1";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 128 + (WIFSIGNALED(rc) ? WTERMSIG(rc) : 0);
}

// A copy of the shipped resources whose files a test may change.
struct ResourceCopy {
    testing_support::TempDir dir;
    ResourceCopy() { fs::copy(testing_support::ResourceRoot(), dir.path(), fs::copy_options::recursive); }
    fs::path operator/(const std::string& rel) const { return dir.path() / rel; }
};

// Counts the lines of `log` that contain every one of `parts`.
int Lines(const std::string& log, std::initializer_list<std::string> parts) {
    std::istringstream in(log);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        bool all = true;
        for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
        n += all;
    }
    return n;
}

TEST(HostileInput, ANumberTooLargeInAnyShippedFileIsOneLineNotACrash) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    struct Case {
        std::string file;
        int exit;  // tables stop the game (5), scenes stop it (4), the rest play on
    };
    const Case cases[] = {
        {"Scrivel/Config/LevelConfigs.json", 5},
        {"Scrivel/Config/SkinConfigs.json", 5},
        {"Scrivel/Config/WheelConfigs.json", 5},
        {"Scrivel/Config/DailyBonusConfigs.json", 5},
        {"Scrivel/Config/DailyBonus2Configs.json", 5},
        {"Scrivel/Config/UpgradeConfigs.json", 5},
        {"Scenes/EntryScene.json", 4},
        {"Scenes/Scrivel_GameScene.json", 4},
        {"Scrivel/Prefabs/Levels/Level 1.json", 0},
        {"Scrivel/Prefabs/LevelItems/Step.json", 0},
        {"Scrivel/Prefabs/GoldAnim.json", 0},
    };
    ResourceCopy res;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = res / c.file;
        const std::string original = ReadFile(file);
        // The first number of the file becomes one no double can hold.
        const std::string broken =
            std::regex_replace(original, std::regex(R"(([\[:,]\s*)-?[0-9]+(\.[0-9]+)?)"), "$011e999",
                               std::regex_constants::format_first_only);
        ASSERT_NE(broken, original);
        std::ofstream(file, std::ios::trunc) << broken;
        testing_support::TempDir data;
        EXPECT_EQ(RunBinary("--headless --autoplay --levels 1 --frames 3000 --data-dir " + data.str() +
                            " --resources " + res.dir.str()),
                  c.exit);
        const std::string log = ReadFile(data.path() / "scrivel.log");
        EXPECT_GE(Lines(log, {" E ", fs::path(c.file).stem().string(), "number overflow parsing '1e999'"}), 1)
            << log.substr(0, 4000);
        std::ofstream(file, std::ios::trunc) << original;
    }
}

// A scene that cannot be built used to leave the game spinning for ever.
TEST(HostileInput, AScenesThatCannotBeBuiltStopTheBinary) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    struct Case {
        std::string file;
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"Scenes/Scrivel_GameScene.json", "{}", "could not be built"},
        {"Scenes/Scrivel_GameScene.json", "[]", "could not be built"},
        {"Scenes/Scrivel_GameScene.json", "null", "could not be built"},
        {"Scenes/Scrivel_GameScene.json", R"({"objects": {}})", "could not be built"},
        {"Scenes/Scrivel_GameScene.json", R"({"objects": [1]})", "could not be built"},
        {"Scenes/Scrivel_GameScene.json", R"({"objects": [{"components": [{"type": "Nope"}]}]})",
         "could not be built"},
        {"Scenes/Scrivel_GameScene.json", R"({"objects": )", "could not be built"},
        {"Scenes/EntryScene.json", R"({"objects": []})", "no boot object"},
    };
    ResourceCopy res;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " = " + c.text);
        const fs::path file = res / c.file;
        const std::string original = ReadFile(file);
        std::ofstream(file, std::ios::trunc) << c.text;
        testing_support::TempDir data;
        EXPECT_EQ(
            RunBinary("--headless --autoplay --data-dir " + data.str() + " --resources " + res.dir.str(),
                      120),
            4);
        EXPECT_EQ(Lines(ReadFile(data.path() / "scrivel.log"), {" E ", c.line}), 1);
        std::ofstream(file, std::ios::trunc) << original;
    }
}

// An ad open at the start used to eat the bot's first touch, and it never tried again.
TEST(HostileInput, TheBotPlaysOnceAnAdAtTheStartHasClosed) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    for (const std::string kind : {"video", "interstitial"}) {
        SCOPED_TRACE(kind);
        testing_support::TempDir data;
        ASSERT_EQ(RunBinary("--headless --autoplay --levels 1 --set sdk.showAtStart=" + kind +
                                " --data-dir " + data.str(),
                            300),
                  0);
        engine::Prefs prefs;
        ASSERT_TRUE(prefs.Open((data.path() / "prefs.db").string()));
        EXPECT_NE(prefs.GetString("scrivel_player_key").find(R"({"level":2,)"), std::string::npos);
    }
}

TEST(HostileInput, FlagsAndFilesThatWouldHangOrMisleadAreRefused) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    const fs::path fifo = data.path() / "settings.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string base = "--headless --frames 5 --data-dir " + data.str();
    // Some of these are refused before the log file is open: read what the binary printed.
    const std::string out = (data.path() / "out.txt").string();
    EXPECT_EQ(RunBinary("--headless --frames 5 --data-dir ''"), 2) << "an empty folder name";
    EXPECT_EQ(RunBinary(base + " --settings /dev/zero", 60, out), 2);
    EXPECT_EQ(RunBinary(base + " --settings " + fifo.string(), 60, out), 2);
    EXPECT_EQ(RunBinary(base + " --set x=" + std::string(50'000, '[') + std::string(50'000, ']'), 60, out),
              0);
    EXPECT_EQ(RunBinary(
                  base + " --set a" +
                      [] {
                          std::string k;
                          for (int i = 0; i < 10'000; ++i) k += ".a";
                          return k;
                      }() +
                      "=1",
                  60, out),
              0);
    const std::string log = ReadFile(out);
    EXPECT_EQ(Lines(log, {"settings: cannot read", "not a regular file"}), 2);
    EXPECT_EQ(Lines(log, {"--set x: the value nests deeper"}), 1);
    EXPECT_EQ(Lines(log, {"parts; ignored"}), 1);
}

TEST(HostileInput, AnOversizedLogIsSetAsideAtStart) {
    if (Bin().empty()) GTEST_SKIP() << "SCRIVEL_BIN not set";
    testing_support::TempDir data;
    std::ofstream(data.path() / "scrivel.log") << std::string(3u << 20, 'x') << "\n";
    ASSERT_EQ(RunBinary("--headless --frames 5 --data-dir " + data.str()), 0);
    EXPECT_EQ(fs::file_size(data.path() / "scrivel.log.1"), (3u << 20) + 1);
    EXPECT_LT(fs::file_size(data.path() / "scrivel.log"), 100'000u);
}

}  // namespace
