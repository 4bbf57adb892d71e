// The run: one headless frame of a level in play (physics, the run's logic, touches from the bot),
// and loading the game scene with its level.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "app/GameComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "run/RunHooks.h"
#include "run/ScrivelGameView.h"

namespace {
namespace fs = std::filesystem;

class Booted {
public:
    explicit Booted(int level) {
        dir_ = fs::temp_directory_path() / ("scrivel-run-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::Log::SetEcho(false);
        engine::EngineOptions o;
        o.dataDir = dir_.string();
        o.resourceRoot = std::string(SCRIVEL_SOURCE_DIR) + "/resources";
        o.headless = true;
        o.openLogFile = false;
        engine::Settings s;
        s.Set("autoplay.enabled", true);
        engine_ = std::make_unique<engine::Engine>(o, s);
        scrivel::RegisterAllComponents(engine_->registry());
        engine::WindowConfig wc;
        wc.mode = engine::DisplayMode::Headless;
        engine::RenderSystem::Install(*engine_, wc);
        scrivel::RunHooks::Set(nullptr);
        scrivel::RunHooks::Get().SetLevel(level);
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

// Loading the game scene: the scene, its display, and the level built from its template.
void BM_LoadGameScene(benchmark::State& state) {
    Booted b(static_cast<int>(state.range(0)));
    b.engine().scenes().LoadScene("Scrivel_GameScene");
    b.engine().Frame(1.0f / 60.0f);
    for (auto _ : state) {
        b.engine().scenes().LoadScene("Scrivel_GameScene");
        b.engine().Frame(1.0f / 60.0f);  // the controller's first frame builds the level
    }
}
BENCHMARK(BM_LoadGameScene)->Arg(1)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
