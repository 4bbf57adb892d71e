#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"

namespace engine {

class AudioClip;

// An AudioSource on a game object. Prefabs name it "AudioSource" with the fields "clip" (a resource
// path such as "Scrivel/Sounds/button"), "loop", "pitch", "volume" and "playOnAwake".
// With playOnAwake it starts whenever it becomes enabled and has a clip; disabling or destroying
// the component stops it.
class AudioSourceComponent : public Component {
public:
    void BindFields(FieldBinder& b) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SetClip(std::shared_ptr<const AudioClip> clip) { source_.SetClip(std::move(clip)); }
    const std::shared_ptr<const AudioClip>& clip() const { return source_.clip(); }
    void SetLoop(bool loop) { source_.SetLoop(loop); }
    bool loop() const { return source_.loop(); }
    void SetPitch(float pitch) { source_.SetPitch(pitch); }
    float pitch() const { return source_.pitch(); }
    void SetVolume(float volume) { source_.SetVolume(volume); }
    float volume() const { return source_.volume(); }
    bool playOnAwake = false;

    void Play() { source_.Play(); }
    void Pause() { source_.Pause(); }
    void Resume() { source_.Resume(); }
    void Stop() { source_.Stop(); }
    bool IsPlaying() const { return source_.IsPlaying(); }
    bool IsPaused() const { return source_.IsPaused(); }
    float time() const { return source_.time(); }

private:
    AudioSource source_;
    // Prefab fields, applied in Awake.
    std::string clipPath_;
    bool loopField_ = false;
    float pitchField_ = 1.0f;
    float volumeField_ = 1.0f;
};

}  // namespace engine
