#pragma once
#include "engine/audio/AudioDevice.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Engine;
class Settings;

// Owns the audio output for the engine's lifetime and teaches the resource loader to read sound
// clips (".wav", ".ogg"), so Resources::Load<AudioClip>("Scrivel/Sounds/button") works.
//
// Settings: "audio.backend" = "default" | "null" | "wave", "audio.waveFile" = the file the wave
// back end writes. A headless engine never opens the system's output: "default" becomes "null".
class AudioSystem : public EngineSystem {
public:
    // Reads the settings of the running engine.
    AudioSystem();
    AudioSystem(Engine& engine, AudioDeviceOptions options);
    ~AudioSystem() override;

    static AudioDeviceOptions OptionsFrom(const Settings& settings, bool headless);

    AudioDevice& device() { return device_; }

private:
    AudioDevice device_;
};

}  // namespace engine
