#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/TweenManager.h"
#include "engine/core/World.h"
#include "engine/localization/Localization.h"
#include "engine/prefs/Prefs.h"

namespace engine {

struct EngineOptions {
    std::string dataDir;       // where the preference store and the log file live
    std::string resourceRoot;  // the resources/ folder
    bool headless = true;
    float fixedDeltaTime = 0.02f;
    unsigned seed = 1;
    bool openLogFile = true;
};

// The running engine: owns the world, the clock, resources, settings, tweens, routines and the
// systems that hook the frame. One exists at a time; Engine::Get() reaches it.
class Engine {
public:
    explicit Engine(EngineOptions options, Settings settings = Settings());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static bool Exists();

    World& world() { return world_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }
    Settings& settings() { return settings_; }
    TweenManager& tweens() { return tweens_; }
    RoutineRunner& routines() { return routines_; }
    ComponentRegistry& registry() { return registry_; }
    // The preference store ("prefs.db" in the data folder).
    Prefs& prefs() { return prefs_; }
    Localization& localization() { return localization_; }
    // False when the data folder's store could not be opened (nothing can be saved then).
    bool prefsReady() const { return prefsReady_; }
    TimeState& timeState() { return time_; }
    std::mt19937& random() { return random_; }
    const EngineOptions& options() const { return options_; }
    bool headless() const { return options_.headless; }
    const std::string& dataDir() const { return options_.dataDir; }

    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        NewSystemsEpoch();
        return ref;
    }
    template <class T>
    T* GetSystem() const {
        // A frame asks for the same few systems many times: each type is looked for once per set
        // of systems (an epoch is never reused, by this engine or a later one).
        struct Cache {
            std::uint64_t epoch = 0;
            T* system = nullptr;
        };
        thread_local Cache cache;
        if (cache.epoch != systemsEpoch_) {
            cache.system = nullptr;
            for (const auto& s : systems_)
                if (auto* p = dynamic_cast<T*>(s.get())) {
                    cache.system = p;
                    break;
                }
            cache.epoch = systemsEpoch_;
        }
        return cache.system;
    }

    // One whole frame with `realDelta` seconds since the last (clamped to the maximum delta).
    void Frame(float realDelta);
    // Frames with a fixed delta (headless runs and tests).
    void RunFrames(int count, float delta);
    bool inFrame() const { return inFrame_; }

    void SetFocus(bool focus);
    void SetPaused(bool paused);
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Broadcasts the quit callback; the binary calls it once before it ends.
    void Shutdown();

    // SceneManager hooks.
    void NotifySceneUnloading();
    void NotifySceneLoaded(const std::string& name);

private:
    EngineOptions options_;
    Settings settings_;
    Resources resources_;
    ComponentRegistry registry_;
    TimeState time_;
    RoutineRunner routines_;
    TweenManager tweens_;
    SceneManager scenes_;
    Prefs prefs_;
    bool prefsReady_ = false;
    Localization localization_;
    World world_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::uint64_t systemsEpoch_ = 0;  // changes with the set of systems
    void NewSystemsEpoch();
    std::mt19937 random_;
    bool inFrame_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
};

}  // namespace engine
