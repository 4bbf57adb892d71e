// The play loop's dialogs: a headless frame of the game scene with the result dialog open and a
// claim's coin burst in flight, and 200 dialog open/close cycles (objects and resident memory
// before and after, as counters).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/GameApp.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/Window.h"
#include "run/ScrivelGameView.h"
#include "ui/DialogManager.h"
#include "ui/EffectMan.h"
#include "ui/GetItemComponent.h"
#include "ui/NoticeComponent.h"
#include "ui/ScrivelResultComponent.h"

namespace {
namespace fs = std::filesystem;

long RssKb() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

class Booted {
public:
    Booted() {
        dir_ = fs::temp_directory_path() / ("scrivel-dialog-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        engine::Log::SetEcho(std::getenv("BENCH_LOG") != nullptr);
        engine::EngineOptions o;
        o.dataDir = dir_.string();
        o.resourceRoot = std::string(SCRIVEL_SOURCE_DIR) + "/resources";
        o.headless = true;
        o.openLogFile = false;
        engine::Settings s;
        s.Set("audio.backend", "null");
        s.Set("headless", true);
        engine_ = std::make_unique<engine::Engine>(o, s);
        engine::WindowConfig wc;
        wc.mode = engine::DisplayMode::Headless;
        if (!scrivel::GameApp::Boot(*engine_, wc)) throw std::runtime_error("no entry scene");
        for (int i = 0; i < 120 && !scrivel::ScrivelGameView::instance; ++i) engine_->Frame(1.0f / 60.0f);
        for (int i = 0; i < 10; ++i) engine_->Frame(1.0f / 60.0f);
    }
    ~Booted() {
        engine_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        engine::Log::SetEcho(true);
    }
    engine::Engine& engine() { return *engine_; }

private:
    fs::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

// One frame with the result dialog up and ten icons of a claim flying to the counter; a new burst
// starts whenever the last one has landed, so every measured frame has one in flight.
void BM_FrameWithResultDialogAndCoinBurst(benchmark::State& state) {
    Booted b;
    scrivel::ScrivelResultComponent::CreateAndPop(true, 3, 25, 1.5f, nullptr);
    for (int i = 0; i < 30; ++i) b.engine().Frame(1.0f / 60.0f);
    auto* fx = scrivel::EffectMan::Instance();
    double worst = 0.0;
    int over1ms = 0;
    long frame = 0, worstAt = 0;
    for (auto _ : state) {
        if (fx->activeBursts() == 0)
            fx->Play(0, "Scrivel/Prefabs/DiamondView", {200, 500, 0}, {610, 1220, 0}, 10, [](int) {});
        const auto t0 = std::chrono::steady_clock::now();
        b.engine().Frame(1.0f / 60.0f);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        over1ms += us > 1000.0;
        if (us > worst) {
            worst = us;
            worstAt = frame;
        }
        ++frame;
    }
    // On a loaded machine a frame now and then loses the processor for a scheduler tick; these two
    // show whether a slow frame is a pattern or a one-off.
    state.counters["frames_over_1ms"] = over1ms;
    state.counters["worst_at_frame"] = static_cast<double>(worstAt);
    state.counters["objects"] = static_cast<double>(b.engine().world().ObjectCount());
    state.counters["worst_frame_us"] = worst;
}
BENCHMARK(BM_FrameWithResultDialogAndCoinBurst)->Unit(benchmark::kMicrosecond);

// 200 cycles of opening and closing dialogs (the result dialog, a notice, a prize dialog over it),
// a frame each; the counters show what is left after them.
void BM_DialogOpenCloseCycles(benchmark::State& state) {
    Booted b;
    auto& world = b.engine().world();
    const auto cycle = [&b] {
        scrivel::ScrivelResultComponent::CreateAndPop(false, 3, 0, 0.0f, [](bool) {});
        scrivel::NoticeComponent::CreateAndPopYes("notice", nullptr);
        scrivel::GetItemComponent::CreateAndPop(scrivel::SpriteName{"UI", "diamond_2"}, "+1", nullptr);
        b.engine().Frame(1.0f / 60.0f);
        scrivel::DialogManager::Instance()->CloseAll();
        b.engine().Frame(1.0f / 60.0f);
    };
    // Sounds the dialogs started finish on their own; let them, so they are not counted.
    const auto settle = [&b] {
        for (int i = 0; i < 240; ++i) b.engine().Frame(1.0f / 60.0f);
    };
    for (int i = 0; i < 20; ++i) cycle();  // caches warm
    settle();
    const auto objectsBefore = static_cast<double>(world.ObjectCount());
    const auto liveBefore = static_cast<double>(engine::ObjectTable::Instance().LiveCount());
    const auto rssBefore = static_cast<double>(RssKb());
    for (auto _ : state)
        for (int i = 0; i < 200; ++i) cycle();
    settle();
    state.counters["objects_before"] = objectsBefore;
    state.counters["objects_after"] = static_cast<double>(world.ObjectCount());
    state.counters["handles_before"] = liveBefore;
    state.counters["handles_after"] = static_cast<double>(engine::ObjectTable::Instance().LiveCount());
    state.counters["rss_kb_before"] = rssBefore;
    state.counters["rss_kb_after"] = static_cast<double>(RssKb());
}
BENCHMARK(BM_DialogOpenCloseCycles)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
