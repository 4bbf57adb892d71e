#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace engine {
namespace {

void RegisterClipLoader(Resources& resources) {
    resources.RegisterLoader<AudioClip>({".wav", ".ogg"},
                                        [](const std::string& file) { return AudioClip::Load(file); });
}

}  // namespace

AudioDeviceOptions AudioSystem::OptionsFrom(const Settings& settings, bool headless) {
    AudioDeviceOptions o;
    const std::string name = settings.GetString("audio.backend", "default");
    if (auto backend = ParseAudioBackend(name)) {
        o.backend = *backend;
    } else {
        Log::Warning("Audio: unknown back end '" + name +
                     "' in audio.backend (default, null or wave); using " + (headless ? "null" : "default"));
    }
    if (headless && o.backend == AudioBackend::Default) o.backend = AudioBackend::Null;
    o.waveFile = settings.GetString("audio.waveFile", "");
    o.deviceName = settings.GetString("audio.device", "");
    return o;
}

AudioSystem::AudioSystem()
    : AudioSystem(Engine::Get(), OptionsFrom(Engine::Get().settings(), Engine::Get().headless())) {}

AudioSystem::AudioSystem(Engine& engine, AudioDeviceOptions options) : device_(std::move(options)) {
    RegisterClipLoader(engine.resources());
    // Headless frames run far faster than real time: sounds on the null device last their length in
    // game time, or one-shot effects would pile up over a long run.
    if (device_.options().backend == AudioBackend::Null)
        device_.FollowClock([&engine] { return static_cast<double>(engine.timeState().unscaledTime); });
}

AudioSystem::~AudioSystem() = default;

}  // namespace engine
