/*
 * Builds the one running engine, steps it frame by frame and takes it down. Frame drives
 * everything in a fixed order: physics steps, world update, routines, tweens, late update, removal
 * of destroyed objects, pending scene work, then rendering. Systems are called in list order in
 * each phase, and scene and focus events are passed on to the systems or the world.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {
Engine* gCurrent = nullptr;  // not owning: main() or a test fixture owns the engine
}

Engine::Engine(EngineOptions options, Settings settings)
    : options_(std::move(options)),
      settings_(std::move(settings)),
      resources_(options_.resourceRoot),
      random_(options_.seed) {
    assert(!gCurrent && "only one engine at a time");
    gCurrent = this;
    NewSystemsEpoch();
    // A step of zero or less would never use up the accumulator in Frame.
    time_.fixedDeltaTime = options_.fixedDeltaTime > 0.0f ? options_.fixedDeltaTime : 0.02f;
    if (options_.openLogFile && !options_.dataDir.empty())
        Log::OpenFile((std::filesystem::path(options_.dataDir) / "scrivel.log").string());
    if (!options_.dataDir.empty())
        prefsReady_ =
            prefs_.OpenKeepingDamaged((std::filesystem::path(options_.dataDir) / "prefs.db").string());
    localization_.SetReader([this](const std::string& path) { return resources_.LoadText(path); });
    const std::string language = settings_.GetString("language");
    localization_.SetLanguage(language.empty() ? "Chinese" : language);
}

void Engine::NewSystemsEpoch() {
    // Shared by all engines of the process, so an epoch seen under an earlier engine never comes
    // back.
    static std::atomic<std::uint64_t> next{1};
    systemsEpoch_ = next++;
}

Engine::~Engine() {
    // Routines, tweens and the world go first, while the systems they may use still exist.
    routines_.StopAll();
    tweens_.KillAll();
    world_.Clear();
    // In order; a system going away finds none of those already gone.
    for (auto& s : systems_) {
        s.reset();
        NewSystemsEpoch();
    }
    systems_.clear();
    prefs_.Close();
    if (options_.openLogFile && !options_.dataDir.empty()) Log::CloseFile();
    gCurrent = nullptr;
}

Engine& Engine::Get() {
    assert(gCurrent && "no engine is running");
    return *gCurrent;
}

bool Engine::Exists() {
    return gCurrent != nullptr;
}

void Engine::Frame(float realDelta) {
    // In: real time since the last frame. Out: one frame of every phase, at most
    // maxFixedStepsPerFrame physics steps, scaled time advanced by delta × timeScale.
    TimeState& t = time_;
    const float unscaled = std::clamp(realDelta, 0.0f, t.maximumDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.deltaTime = unscaled * t.timeScale;
    // Takes the raw delta, unlike unscaledTime, which adds the clamped one.
    t.realtime += realDelta;
    inFrame_ = true;
    scenes_.SetInFrame(true);

    for (auto& s : systems_) s->BeginFrame();

    t.fixedAccumulator += t.deltaTime;
    int steps = 0;
    // With a step of 0.02, a delta of 0.05 runs two steps and carries 0.01 over. The small
    // tolerance keeps rounding from delaying a step that is due.
    while (t.fixedAccumulator + 1e-7 >= t.fixedDeltaTime && steps < t.maxFixedStepsPerFrame) {
        t.inFixedStep = true;
        world_.FixedUpdate();
        for (auto& s : systems_) s->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.fixedTime += t.fixedDeltaTime;
        t.fixedAccumulator -= t.fixedDeltaTime;
        ++steps;
    }
    // Drops the backlog so that slow frames do not pile up steps: with a cap of 3, 0.1 leaves
    // 0.04, cut to 0.02.
    if (steps == t.maxFixedStepsPerFrame)
        t.fixedAccumulator = std::min<double>(t.fixedAccumulator, t.fixedDeltaTime);

    // Advanced after the physics steps, which therefore still see the previous frame's time.
    t.time += t.deltaTime;
    t.unscaledTime += unscaled;
    ++t.frameCount;

    world_.Update();
    routines_.Step(t.deltaTime, t.unscaledDeltaTime);
    tweens_.Step(t.deltaTime, t.unscaledDeltaTime);
    world_.LateUpdate();
    for (auto& s : systems_) s->LateFrame();
    world_.FlushDestroyed();
    scenes_.SetInFrame(false);
    inFrame_ = false;
    // Waits until the frame flags are down and destroyed objects are flushed, yet comes before
    // rendering.
    scenes_.ProcessPending();
    for (auto& s : systems_) s->Render();
}

void Engine::RunFrames(int count, float delta) {
    // A quit request is noticed between frames; the current one is finished.
    for (int i = 0; i < count && !quitRequested_; ++i) Frame(delta);
}

void Engine::SetFocus(bool focus) {
    world_.BroadcastFocus(focus);
}
void Engine::SetPaused(bool paused) {
    world_.BroadcastPause(paused);
}

void Engine::Shutdown() {
    // The quit broadcast goes out once, however often this is called.
    if (shutDown_) return;
    shutDown_ = true;
    world_.BroadcastQuit();
}

void Engine::NotifySceneUnloading() {
    for (auto& s : systems_) s->OnSceneUnloading();
}

void Engine::NotifySceneLoaded(const std::string& name) {
    for (auto& s : systems_) s->OnSceneLoaded(name);
}

}  // namespace engine
