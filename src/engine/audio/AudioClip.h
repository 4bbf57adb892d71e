#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

// A decoded sound: the file's samples as 16-bit PCM in an OpenAL buffer of the open device.
// Any format libsndfile reads (WAV, Ogg Vorbis, FLAC, ...), mono or stereo.
//
// Load() decodes even while no device is open, so a bad file is reported the same way on a silent
// run; such a clip keeps its length and format but has no buffer and plays nothing.
class AudioClip {
public:
    // The clip of a file, or nullptr after an error line naming the file (missing, unreadable,
    // corrupt, empty, more than two channels, more than MaxSamples).
    static std::shared_ptr<AudioClip> Load(const std::string& file);

    // Ten minutes of 48 kHz stereo: far beyond any game sound, small enough to never exhaust memory.
    static constexpr std::int64_t MaxSamples = 600LL * 48000 * 2;

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& file() const { return file_; }
    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::int64_t frames() const { return frames_; }
    // Seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? static_cast<double>(frames_) / sampleRate_ : 0.0; }

    // The OpenAL buffer when it belongs to the device open now, else 0.
    unsigned buffer() const;

private:
    AudioClip() = default;

    std::string file_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::int64_t frames_ = 0;
    unsigned buffer_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
