#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {

class AudioClip;

// Sources for fire-and-forget sounds. A finished source is reused; the pool grows up to Capacity
// voices, and past that the oldest sound is cut for the new one.
class AudioSourcePool {
public:
    static constexpr int Capacity = 32;

    bool Play(std::shared_ptr<const AudioClip> clip, float volume, float pitch);
    void StopAll();
    int PlayingCount() const;
    int size() const { return static_cast<int>(slots_.size()); }

private:
    struct Slot {
        AudioSource source;
        std::uint64_t started = 0;
    };
    std::vector<Slot> slots_;
    std::uint64_t plays_ = 0;
};

}  // namespace engine
