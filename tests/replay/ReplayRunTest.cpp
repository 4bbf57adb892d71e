// The binary records a run's input and plays it back frame for frame: the same lines, the same
// stored values, the same SDK calls. A damaged recording is refused or played as far as it goes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>

#include "../support/TestSupport.h"
#include "engine/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunGame;
using testing_support::TempDir;

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string ReadFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Every stored value of the data folder's store, one line each: key, type, bytes.
std::string StoreText(const fs::path& dataDir) {
    engine::Prefs prefs;
    if (!prefs.Open((dataDir / "prefs.db").string())) return "(no store)";
    std::string out;
    for (const std::string& key : prefs.Keys()) {
        const auto raw = prefs.GetRaw(key);
        out += key + "\t" + (raw ? engine::Prefs::RawTypeName(raw->type) + ("\t" + raw->bytes) : "?") + "\n";
    }
    return out;
}

// The SDK log without its time stamps, the one thing a replay may change.
std::string SdkLogWithoutTimes(const fs::path& file) {
    static const std::regex stamp(R"("t":[0-9]+,?)");
    return std::regex_replace(ReadFile(file), stamp, "");
}

// One run of the binary in its own data folder; what it printed, its exit code.
struct GameRun {
    int code = -1;
    std::string out;
};

GameRun Play(const std::string& args) {
    GameRun r;
    r.code = RunGame("--headless " + args, &r.out);
    return r;
}

class ReplayRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("SCRIVEL_BIN")) GTEST_SKIP() << "SCRIVEL_BIN is not set";
    }
    TempDir dir;
};

// A recording starts from the stored values it found: a player one level in records two more
// levels, and the replay on an empty folder ends where the player did, byte for byte.
TEST_F(ReplayRun, ARecordedRunPlaysBackFrameForFrame) {
    const fs::path played = dir.path() / "played", replayed = dir.path() / "replayed";
    const fs::path rec = dir.path() / "rec.txt";
    ASSERT_EQ(Play("--autoplay --levels 1 --seed 9 --data-dir " + Quote(played)).code, 0);

    const GameRun first = Play("--autoplay --levels 2 --seed 3 --data-dir " + Quote(played) + " --sdk-log " +
                               Quote(played / "sdk.jsonl") + " --record-input " + Quote(rec));
    ASSERT_EQ(first.code, 0) << first.out;
    const GameRun again = Play("--replay " + Quote(rec) + " --data-dir " + Quote(replayed) + " --sdk-log " +
                               Quote(replayed / "sdk.jsonl"));
    ASSERT_EQ(again.code, 0) << again.out;

    // The recording holds what it should: the start, touches, the end.
    const std::string text = ReadFile(rec);
    EXPECT_NE(text.find("\nlevel 2\n"), std::string::npos) << "it starts from the stored level 2";
    EXPECT_NE(text.find("\nstore scrivel_player_key text "), std::string::npos);
    EXPECT_NE(text.find("\nset autoplay.levels 2\n"), std::string::npos);
    EXPECT_NE(text.find(" down 0 "), std::string::npos);
    EXPECT_NE(text.find(" end level 4 diamonds "), std::string::npos) << text.substr(text.size() - 200);

    EXPECT_NE(first.out.find("autoplay level 3: win"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("run end: "), std::string::npos) << first.out;
    EXPECT_EQ(again.out, first.out);
    const std::string store = StoreText(played);
    EXPECT_NE(store.find("\"level\":4"), std::string::npos) << store;
    EXPECT_EQ(StoreText(replayed), store);
    const std::string sdk = SdkLogWithoutTimes(played / "sdk.jsonl");
    EXPECT_NE(sdk.find("Scrivel_LevelPass"), std::string::npos);
    // The ad timer reads the frames' clock: two levels are past the 30 s between interstitials in
    // game time, however few wall-clock seconds the run took.
    EXPECT_NE(sdk.find("onShowInterstitialAdStart"), std::string::npos);
    EXPECT_EQ(SdkLogWithoutTimes(replayed / "sdk.jsonl"), sdk);
    EXPECT_NE(ReadFile(replayed / "scrivel.log").find("as recorded"), std::string::npos);
}

// Cut, edited or scrambled recordings: refused with exit 2, or played as far as they go; never a
// crash or a hang.
TEST_F(ReplayRun, ADamagedRecordingNeverCrashes) {
    const fs::path rec = dir.path() / "rec.txt";
    ASSERT_EQ(Play("--autoplay --levels 1 --seed 2 --data-dir " + Quote(dir.path() / "rec") +
                   " --record-input " + Quote(rec))
                  .code,
              0);
    const std::string good = ReadFile(rec);
    const std::size_t start = good.find("start\n") + 6;
    ASSERT_GT(start, 6u);

    std::vector<std::pair<std::string, std::string>> variants = {
        {"cut in the header", good.substr(0, start / 2)},
        {"cut after the header", good.substr(0, start)},
        {"cut a quarter in", good.substr(0, start + (good.size() - start) / 4)},
        {"cut mid-line three quarters in", good.substr(0, start + (good.size() - start) * 3 / 4 + 3)},
        {"without its end line", good.substr(0, good.rfind('\n', good.size() - 2) + 1)},
        {"lines moved", good.substr(0, start) + good.substr(good.size() - 40) + good.substr(start)},
        {"garbage lines",
         good.substr(0, start) + "1 down 0 1e30 1\n2 dt 1e-45\nzz\n\x01\x02\n" + good.substr(start)},
    };
    std::mt19937 random(7);
    for (int i = 0; i < 8; ++i) {
        std::string s = good;
        for (int flips = 0; flips < 6; ++flips)
            s[std::uniform_int_distribution<std::size_t>(0, s.size() - 1)(random)] =
                static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        variants.emplace_back("bytes changed " + std::to_string(i), s);
    }
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const auto& [what, text] = variants[i];
        const fs::path file = dir.path() / ("bad" + std::to_string(i) + ".txt");
        WriteFile(file, text);
        const GameRun r =
            Play("--replay " + Quote(file) + " --data-dir " + Quote(dir.path() / ("d" + std::to_string(i))));
        EXPECT_TRUE(r.code == 0 || r.code == 2) << what << ": exit " << r.code << "\n" << r.out;
        if (i == 0) {
            EXPECT_EQ(r.code, 2) << what;
        } else if (i < 5) {
            EXPECT_EQ(r.code, 0) << what << ": a recording cut short still plays";
        }
    }
}

// Recordings kept as tests (tools/replay-compare REC --save NAME): each plays to its end without an
// error line, and twice the same.
TEST_F(ReplayRun, EveryKeptRecordingPlaysTheSameTwice) {
    const fs::path kept = fs::path(SCRIVEL_SOURCE_DIR) / "tests/replay/recordings";
    int played = 0;
    for (const auto& entry : fs::directory_iterator(kept)) {
        if (entry.path().extension() != ".txt") continue;
        ++played;
        const std::string name = entry.path().stem().string();
        std::string runs[2], stores[2], sdks[2];
        for (int i = 0; i < 2; ++i) {
            const fs::path data = dir.path() / (name + std::to_string(i));
            std::string out;
            EXPECT_EQ(RunGame("--headless --replay " + Quote(entry.path()) + " --data-dir " + Quote(data) +
                                  " --sdk-log " + Quote(data / "sdk.jsonl"),
                              &out),
                      0)
                << name;
            runs[i] = out;
            stores[i] = StoreText(data);
            sdks[i] = SdkLogWithoutTimes(data / "sdk.jsonl");
            const std::string log = ReadFile(data / "scrivel.log");
            EXPECT_EQ(log.find(" E "), std::string::npos) << name << ": no error lines\n" << log;
        }
        EXPECT_NE(runs[0].find("run end: "), std::string::npos) << name << "\n" << runs[0];
        EXPECT_EQ(runs[1], runs[0]) << name;
        EXPECT_EQ(stores[1], stores[0]) << name;
        EXPECT_EQ(sdks[1], sdks[0]) << name;
    }
    EXPECT_GT(played, 0) << "no recordings in " << kept;
}

// What a replay refuses before it starts: one line each and exit 2, the data folder untouched.
TEST_F(ReplayRun, AReplayThatCannotRunTheSameIsRefused) {
    const fs::path rec = dir.path() / "rec.txt", other = dir.path() / "other.txt";
    WriteFile(rec,
              "scrivel-input 1\nseed 1\nclock 1798109036805123\ndt 0.02\nstart\n10 end level 1 diamonds 0\n");
    WriteFile(other, "{\"level\": 3}\n");
    const fs::path withProgress = dir.path() / "progress";
    ASSERT_EQ(Play("--autoplay --levels 1 --data-dir " + Quote(withProgress)).code, 0);
    const std::string before = StoreText(withProgress);
    ASSERT_NE(before, "");

    const struct {
        const char* what;
        std::string args;
        std::string line;
    } cases[] = {
        {"a folder with stored values", "--replay " + Quote(rec) + " --data-dir " + Quote(withProgress),
         "already holds stored values"},
        {"not a recording", "--replay " + Quote(other) + " --data-dir " + Quote(dir.path() / "a"),
         "replay " + other.string() + " line 1: not a Scrivel input recording"},
        {"a folder", "--replay " + Quote(dir.path()) + " --data-dir " + Quote(dir.path() / "b"),
         "not a regular file"},
        {"a seed of its own", "--replay " + Quote(rec) + " --seed 4", "--seed cannot be given with it"},
        {"settings of its own", "--replay " + Quote(rec) + " --set autoplay.levels=3",
         "--set cannot be given"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunGame("--headless " + c.args, &out, true), 2) << c.what << "\n" << out;
        EXPECT_NE(out.find(c.line), std::string::npos) << c.what << "\n" << out;
    }
    EXPECT_EQ(StoreText(withProgress), before) << "the folder's values are kept";
}

}  // namespace
