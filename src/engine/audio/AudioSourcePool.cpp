/*
 * Plays one-shot sounds on a growing set of sources, stamping each slot with a rising play count
 * that later tells which sound is oldest.
 */
#include "engine/audio/AudioSourcePool.h"

#include "engine/audio/AudioClip.h"

namespace engine {

bool AudioSourcePool::Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    // Refused before a slot is chosen, so an unplayable clip never cuts a running sound.
    if (!clip || clip->buffer() == 0) return false;
    Slot* slot = nullptr;
    for (Slot& s : slots_) {
        // A paused source is still in use.
        if (!s.source.IsPlaying() && !s.source.IsPaused()) {
            slot = &s;
            break;
        }
    }
    if (!slot && size() < Capacity) slot = &slots_.emplace_back();
    if (!slot) {
        slot = &slots_.front();
        // The lowest stamp is the oldest start.
        for (Slot& s : slots_)
            if (s.started < slot->started) slot = &s;
    }
    slot->source.SetClip(std::move(clip));
    slot->source.SetLoop(false);
    slot->source.SetVolume(volume);
    slot->source.SetPitch(pitch);
    slot->source.Play();
    slot->started = ++plays_;
    return slot->source.IsPlaying();
}

void AudioSourcePool::StopAll() {
    for (Slot& s : slots_) s.source.Stop();
}

int AudioSourcePool::PlayingCount() const {
    int n = 0;
    for (const Slot& s : slots_) n += s.source.IsPlaying() ? 1 : 0;
    return n;
}

}  // namespace engine
