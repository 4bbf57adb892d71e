#pragma once
#include <cstdint>
#include <memory>

namespace engine {

class AudioClip;

// One voice: a clip with loop flag, pitch and volume, played without any spatial effect (relative
// to the listener, at its position). The OpenAL source is made on the first Play() on the open
// device and deleted with this object; without a device every call is a no-op and the source never
// reports playing.
class AudioSource {
public:
    static constexpr float MinPitch = 0.01f;
    static constexpr float MaxPitch = 16.0f;

    AudioSource() = default;
    ~AudioSource();
    AudioSource(AudioSource&& other) noexcept;
    AudioSource& operator=(AudioSource&& other) noexcept;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Stops what is playing before taking the new clip.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return clip_; }

    void SetLoop(bool loop);
    bool loop() const { return loop_; }
    // Clamped to [MinPitch, MaxPitch]; a value that is not a number is ignored with a warning.
    void SetPitch(float pitch);
    float pitch() const { return pitch_; }
    // Clamped to [0, 1]; a value that is not a number is ignored with a warning.
    void SetVolume(float volume);
    float volume() const { return volume_; }

    // Starts the clip from its beginning (also when paused or already playing).
    void Play();
    // Pause keeps the position; Resume goes on from it. Both do nothing in any other state.
    void Pause();
    void Resume();
    void Stop();

    // True while the clip sounds: not before Play, not while paused, not once a non-looping clip
    // has ended or the source was stopped.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Playback position in seconds of the clip.
    float time() const;

private:
    bool Live() const;
    bool EnsureSource();
    void Release();
    // Seconds of the clip played by the device's clock (see AudioDevice::FollowClock).
    double ClockedPosition(double now) const;

    // Playback by the device's clock, when it has one.
    struct Clocked {
        bool playing = false;
        bool paused = false;
        double startedAt = 0.0;  // clock time at which the clip's start would have played
        double pausedAt = 0.0;   // position in the clip while paused
    };

    unsigned id_ = 0;
    std::uint64_t generation_ = 0;
    std::shared_ptr<const AudioClip> clip_;
    bool loop_ = false;
    float pitch_ = 1.0f;
    float volume_ = 1.0f;
    mutable Clocked clocked_;
};

}  // namespace engine
