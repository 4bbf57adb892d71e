/*
 * Plays one clip through an OpenAL source that is made when first needed and tied to the device
 * generation it was made under. Loop, pitch and volume live in members: the setters push them to a
 * live source, and EnsureSource hands them to a new one. When the device supplies a clock,
 * clocked_ decides position, pause and end, while OpenAL still makes the sound. Without a clock,
 * the state and offset are asked of OpenAL.
 */
#include "engine/audio/AudioSource.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

AudioSource::~AudioSource() {
    Release();
}

// Zeroing the other's id_ makes it not Live, so its destructor does not delete the source that now
// belongs here.
AudioSource::AudioSource(AudioSource&& other) noexcept
    : id_(std::exchange(other.id_, 0u)),
      generation_(std::exchange(other.generation_, 0u)),
      clip_(std::move(other.clip_)),
      loop_(other.loop_),
      pitch_(other.pitch_),
      volume_(other.volume_),
      clocked_(std::exchange(other.clocked_, {})) {}

AudioSource& AudioSource::operator=(AudioSource&& other) noexcept {
    if (this != &other) {
        // Must come before the assignments: overwriting id_ would lose the old source, and
        // replacing clip_ could free a buffer still in use.
        Release();
        id_ = std::exchange(other.id_, 0u);
        generation_ = std::exchange(other.generation_, 0u);
        clip_ = std::move(other.clip_);
        loop_ = other.loop_;
        pitch_ = other.pitch_;
        volume_ = other.volume_;
        clocked_ = std::exchange(other.clocked_, {});
    }
    return *this;
}

// The id alone is not enough, since a later device may hand out the same number again.
bool AudioSource::Live() const {
    return id_ != 0 && generation_ == AudioDevice::CurrentGeneration();
}

void AudioSource::Release() {
    if (Live()) {
        ALuint id = id_;
        alDeleteSources(1, &id);  // also stops it, before the clip's buffer can go
    }
    id_ = 0;
    generation_ = 0;
}

bool AudioSource::EnsureSource() {
    if (Live()) return true;
    id_ = 0;  // one of a closed device, gone with it
    generation_ = 0;
    if (AudioDevice::CurrentGeneration() == 0) return false;
    // alGetError returns a stored error and clears it; without this call an older error would be
    // blamed on alGenSources.
    alGetError();
    ALuint id = 0;
    alGenSources(1, &id);
    if (alGetError() != AL_NO_ERROR) {
        Log::Warning("Audio: no free voice; a sound is dropped");
        return false;
    }
    id_ = id;
    generation_ = AudioDevice::CurrentGeneration();
    alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(id, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(id, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0.0f);
    // Values set while there was no live source were only stored, and reach OpenAL here.
    alSourcei(id, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
    alSourcef(id, AL_PITCH, pitch_);
    alSourcef(id, AL_GAIN, volume_);
    return true;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (Live()) {
        // OpenAL refuses a buffer change on a playing or paused source, and refuses to delete a
        // buffer that is still attached, so stop and detach before clip_ lets go.
        alSourceStop(id_);
        alSourcei(id_, AL_BUFFER, 0);
    }
    clocked_ = {};
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (Live()) alSourcei(id_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch)) {
        Log::Warning("Audio: ignoring a pitch that is not a number");
        return;
    }
    const auto* clock = AudioDevice::Clock();
    // Read under the old pitch, before pitch_ changes.
    const double pos = clock ? ClockedPosition((*clock)()) : 0.0;
    pitch_ = std::clamp(pitch, MinPitch, MaxPitch);
    if (Live()) alSourcef(id_, AL_PITCH, pitch_);
    // Moves the start so that the position stays put. Started at 10 with pitch 1, at clock 13 the
    // position is 3; pitch 2 gives 13 - 3/2 = 11.5, and (13 - 11.5) * 2 is 3 again.
    if (clock && clocked_.playing && !clocked_.paused) clocked_.startedAt = (*clock)() - pos / pitch_;
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume)) {
        Log::Warning("Audio: ignoring a volume that is not a number");
        return;
    }
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (Live()) alSourcef(id_, AL_GAIN, volume_);
}

void AudioSource::Play() {
    if (!clip_) return;
    const unsigned buffer = clip_->buffer();
    if (buffer == 0 || !EnsureSource()) return;
    // Rewinds a playing or paused source, and lets the buffer be set.
    alSourceStop(id_);
    alSourcei(id_, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcePlay(id_);
    if (const auto* clock = AudioDevice::Clock()) clocked_ = {true, false, (*clock)(), 0.0};
}

void AudioSource::Pause() {
    if (!IsPlaying()) return;
    alSourcePause(id_);
    if (const auto* clock = AudioDevice::Clock()) {
        // Taken before paused is set, because ClockedPosition returns pausedAt from then on.
        clocked_.pausedAt = ClockedPosition((*clock)());
        clocked_.paused = true;
    }
}

void AudioSource::Resume() {
    if (!IsPaused()) return;
    alSourcePlay(id_);
    if (const auto* clock = AudioDevice::Clock()) {
        // Uses the pitch of now, which may have changed during the pause: position 4 at pitch 2,
        // resumed at clock 20, gives a start of 18.
        clocked_.startedAt = (*clock)() - clocked_.pausedAt / pitch_;
        clocked_.paused = false;
    }
}

void AudioSource::Stop() {
    if (Live()) alSourceStop(id_);
    clocked_ = {};
}

double AudioSource::ClockedPosition(double now) const {
    if (!clocked_.playing) return 0.0;
    if (clocked_.paused) return clocked_.pausedAt;
    const double length = clip_ ? clip_->length() : 0.0;
    const double pos = std::max(0.0, (now - clocked_.startedAt) * pitch_);
    if (length <= 0.0) return 0.0;
    // At 12 s into a 5 s clip, a looping source is at 2 and any other at 5.
    return loop_ ? std::fmod(pos, length) : std::min(pos, length);
}

// Const, yet by the clock it also ends a clip that has run out, which is why clocked_ is mutable.
// Pause and time() rely on that.
bool AudioSource::IsPlaying() const {
    if (!Live()) return false;
    if (const auto* clock = AudioDevice::Clock()) {
        if (!clocked_.playing || clocked_.paused) return false;
        if (loop_) return true;
        const double length = clip_ ? clip_->length() : 0.0;
        // Clock time, not clip time: 6 s at pitch 2 are over after 3.
        if ((*clock)() - clocked_.startedAt < length / pitch_) return true;
        // Its length has passed by the clock: it ends now, whatever the mixer has got through.
        alSourceStop(id_);
        clocked_ = {};
        return false;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

bool AudioSource::IsPaused() const {
    if (!Live()) return false;
    if (AudioDevice::Clock()) return clocked_.playing && clocked_.paused;
    ALint state = AL_INITIAL;
    alGetSourcei(id_, AL_SOURCE_STATE, &state);
    return state == AL_PAUSED;
}

float AudioSource::time() const {
    if (!Live()) return 0.0f;
    if (const auto* clock = AudioDevice::Clock()) {
        IsPlaying();  // a clip whose length has passed is at its start again
        return static_cast<float>(ClockedPosition((*clock)()));
    }
    ALfloat seconds = 0.0f;
    alGetSourcef(id_, AL_SEC_OFFSET, &seconds);
    return seconds;
}

}  // namespace engine
