// The headless frame exactly as the binary runs it: `scrivel --headless --autoplay --levels 1
// --set autoplay.fromLevel=N --fixed-dt 0.02` (one physics step per frame), through the binary's own
// entry point. The time reported is per frame of the level, from the level's scene load to the bot's
// result line, so the boot is left out. scripts/bench-peer puts the same frame beside the peer's.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GamePrepare.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where each level of a run started and ended, by the log lines the game writes anyway.
class LevelTimes {
public:
    struct Level {
        Clock::time_point start, end;
        long startFrame = 0, endFrame = 0;
        double UsPerFrame() const {
            const long frames = endFrame - startFrame;
            return frames > 0 ? std::chrono::duration<double, std::micro>(end - start).count() / frames : 0.0;
        }
    };
    LevelTimes() {
        sink_ = engine::Log::AddSink([this](engine::LogLevel, std::string_view line) {
            if (line.find("LoadScene Scrivel_GameScene") != std::string_view::npos) {
                open_ = Level{Clock::now(), {}, engine::Time::frameCount(), 0};
            } else if (line.rfind("autoplay level ", 0) == 0) {
                open_.end = Clock::now();
                open_.endFrame = engine::Time::frameCount();
                levels_.push_back(open_);
            }
        });
    }
    ~LevelTimes() { engine::Log::RemoveSink(sink_); }
    const std::vector<Level>& levels() const { return levels_; }

private:
    int sink_ = 0;
    Level open_;
    std::vector<Level> levels_;
};

fs::path BenchDir(const std::string& name) {
    return fs::temp_directory_path() / ("scrivel-frame-bench-" + name + "-" + std::to_string(::getpid()));
}

// Runs the binary's entry point on a fresh data folder, or on `kept` as an earlier run left it (and
// leaves it for the next); false when it did not end well.
bool RunGame(const std::vector<std::string>& args, const fs::path& kept = {}) {
    const fs::path dir = kept.empty() ? BenchDir("run") : kept;
    if (kept.empty()) fs::remove_all(dir);
    fs::create_directories(dir);
    std::vector<std::string> all = {"scrivel",     "--headless",
                                    "--data-dir",  dir.string(),
                                    "--resources", std::string(SCRIVEL_SOURCE_DIR) + "/resources"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    engine::Log::SetEcho(std::getenv("BENCH_LOG") != nullptr);
    // Each run boots as a new process would: its own services, and the SDK's answers reach them.
    scrivel::GamePrepare::ResetForTests();
    const int code = scrivel::GameApp::Main(static_cast<int>(argv.size()), argv.data());
    engine::Log::SetEcho(true);
    if (kept.empty()) fs::remove_all(dir);
    return code == 0;
}

std::vector<std::string> Autoplay(int from, int levels) {
    return {"--autoplay",
            "--levels",
            std::to_string(levels),
            "--set",
            "autoplay.fromLevel=" + std::to_string(from),
            "--fixed-dt",
            "0.02"};
}

void BM_HeadlessFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    long frames = 0;
    for (auto _ : state) {
        LevelTimes times;
        if (!RunGame(Autoplay(level, 1)) || times.levels().size() != 1) {
            state.SkipWithError("the autoplayed level did not finish");
            return;
        }
        const LevelTimes::Level& l = times.levels().front();
        state.SetIterationTime(l.UsPerFrame() * 1e-6);
        frames = l.endFrame - l.startFrame;
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_HeadlessFrame)
    ->Arg(1)
    ->Arg(20)
    ->Arg(35)
    ->Arg(40)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A long run must not get dearer as it goes: the frame of its last level against the same level
// played first thing by the same player (the stored record as the long run had it before that
// level: the bot's economy buys upgrades on the way, and a longer pencil plays a longer finish), and
// against a new player's first go at it. Reported time: the last level's frame in the long run.
void BM_LastOfFortyLevels(benchmark::State& state) {
    double alone = 0.0, newPlayer = 0.0, last = 0.0, first = 0.0;
    const fs::path record = BenchDir("record");
    for (auto _ : state) {
        // The long run first: it has to start from a process that has run nothing yet.
        {
            LevelTimes run;
            if (!RunGame(Autoplay(1, 40)) || run.levels().size() != 40) {
                state.SkipWithError("the forty levels did not finish");
                return;
            }
            first = run.levels().front().UsPerFrame();
            last = run.levels().back().UsPerFrame();
        }
        fs::remove_all(record);
        if (!RunGame(Autoplay(1, 39), record)) {
            state.SkipWithError("the first thirty-nine levels did not finish");
            return;
        }
        {
            LevelTimes times;
            if (!RunGame(Autoplay(0, 1), record) || times.levels().size() != 1) {
                state.SkipWithError("level 40 after the record did not finish");
                return;
            }
            alone = times.levels().front().UsPerFrame();
        }
        fs::remove_all(record);
        {
            LevelTimes times;
            if (!RunGame(Autoplay(40, 1)) || times.levels().size() != 1) {
                state.SkipWithError("level 40 for a new player did not finish");
                return;
            }
            newPlayer = times.levels().front().UsPerFrame();
        }
        state.SetIterationTime(last * 1e-6);
    }
    state.counters["level40_alone_us"] = alone;
    state.counters["level40_new_player_us"] = newPlayer;
    state.counters["level1_us"] = first;
    state.counters["last_vs_alone"] = alone > 0 ? last / alone : 0.0;
    state.counters["last_vs_new_player"] = newPlayer > 0 ? last / newPlayer : 0.0;
}
BENCHMARK(BM_LastOfFortyLevels)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

}  // namespace
