// The run: one headless frame of a level in play (physics, the run's logic, touches from the bot),
// and loading the game scene with its level.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "player/PlayerMan.h"
#include "run/AutoPlayer.h"
#include "run/ScrivelGameView.h"

namespace {
namespace fs = std::filesystem;

class Booted {
public:
    explicit Booted(int level) {
        dir_ = fs::temp_directory_path() / ("scrivel-run-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::Log::SetEcho(std::getenv("BENCH_LOG") != nullptr);
        engine::EngineOptions o;
        o.dataDir = dir_.string();
        o.resourceRoot = std::string(SCRIVEL_SOURCE_DIR) + "/resources";
        o.headless = true;
        o.openLogFile = false;
        engine::Settings s;
        s.Set("autoplay.enabled", true);
        s.Set("audio.backend", "null");
        s.Set("headless", true);
        engine_ = std::make_unique<engine::Engine>(o, s);
        // The boot of the binary, on every instance; then the record is put on the asked level.
        engine::WindowConfig wc;
        wc.mode = engine::DisplayMode::Headless;
        if (!scrivel::GameApp::Boot(*engine_, wc)) throw std::runtime_error("no entry scene");
        for (int i = 0; i < 120 && !scrivel::ScrivelGameView::instance; ++i) engine_->Frame(1.0f / 60.0f);
        scrivel::PlayerMan::Instance()->ForceSetLevel(level);
    }
    ~Booted() {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        engine::Log::SetEcho(true);
    }
    engine::Engine& engine() { return *engine_; }
    // Loads the level and lets the bot start the run.
    void StartLevel() {
        engine_->scenes().LoadScene("Scrivel_GameScene");
        for (int i = 0; i < 120; ++i) {
            engine_->Frame(1.0f / 60.0f);
            auto* v = scrivel::ScrivelGameView::instance;
            if (v && v->gameStep == scrivel::GameStep::Start) return;
        }
    }
    bool Running() const {
        auto* v = scrivel::ScrivelGameView::instance;
        return v && v->gameStep == scrivel::GameStep::Start;
    }

private:
    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// One frame in Start: physics steps, contacts, the controller, the pieces, the bot's touches.
void BM_RunFrame(benchmark::State& state) {
    Booted b(static_cast<int>(state.range(0)));
    b.StartLevel();
    for (auto _ : state) {
        if (!b.Running()) {
            state.PauseTiming();
            b.StartLevel();
            state.ResumeTiming();
        }
        b.engine().Frame(1.0f / 60.0f);
    }
    state.counters["objects"] = static_cast<double>(b.engine().world().ObjectCount());
}
BENCHMARK(BM_RunFrame)->Arg(1)->Arg(20)->Arg(40)->Unit(benchmark::kMicrosecond);

// The same frame with the heads-up display taken away: what physics, the run and the touches cost
// without the UI's layout passes.
void BM_RunFrameWithoutHud(benchmark::State& state) {
    Booted b(static_cast<int>(state.range(0)));
    auto dropHud = [&] {
        if (engine::GameObject* c = b.engine().world().Find("Canvas")) b.engine().world().Destroy(c);
    };
    b.StartLevel();
    dropHud();
    for (auto _ : state) {
        if (!b.Running()) {
            state.PauseTiming();
            b.StartLevel();
            dropHud();
            state.ResumeTiming();
        }
        b.engine().Frame(1.0f / 60.0f);
    }
}
BENCHMARK(BM_RunFrameWithoutHud)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

// The bot's plan on a level: with a second argument 0, its look at the level ahead and a plan made
// from nothing; with 1, its plan step as it runs (what changed among the pieces it holds, and the
// plan it keeps).
void BM_BotPlan(benchmark::State& state) {
    Booted b(static_cast<int>(state.range(0)));
    b.StartLevel();
    for (int i = 0; i < 300 && b.Running(); ++i) b.engine().Frame(1.0f / 60.0f);
    auto* view = scrivel::ScrivelGameView::instance;
    if (!view) {
        state.SkipWithError("no run");
        return;
    }
    scrivel::AutoPlayer* bot = scrivel::AutoPlayer::Instance();
    const bool kept = state.range(1) != 0;
    for (auto _ : state) {
        if (kept)
            benchmark::DoNotOptimize(bot->Plan(*view));
        else
            benchmark::DoNotOptimize(scrivel::AutoPlanner::TargetX(bot->Look(*view)));
    }
}
BENCHMARK(BM_BotPlan)->Args({40, 0})->Args({40, 1})->Unit(benchmark::kMicrosecond);

// Loading the game scene: the scene, its display, and the level built from its template. With a
// second argument 0 the same level again (its file is still read); with 1 the level and the next
// one by turns, each load reading and building a level not in memory, as going on to the next
// level does.
void BM_LoadGameScene(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    const bool byTurns = state.range(1) != 0;
    Booted b(level);
    b.engine().scenes().LoadScene("Scrivel_GameScene");
    b.engine().Frame(1.0f / 60.0f);
    int next = level;
    for (auto _ : state) {
        if (byTurns) {
            next = next == level ? level + 1 : level;
            scrivel::PlayerMan::Instance()->ForceSetLevel(next);
        }
        b.engine().scenes().LoadScene("Scrivel_GameScene");
        b.engine().Frame(1.0f / 60.0f);  // the controller's first frame builds the level
    }
}
BENCHMARK(BM_LoadGameScene)
    ->Args({1, 0})
    ->Args({40, 0})
    ->Args({33, 1})
    ->Args({35, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
