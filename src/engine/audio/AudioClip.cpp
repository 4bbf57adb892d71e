/*
 * Decodes a sound file into 16-bit samples and uploads them to an OpenAL buffer when a device is
 * open. Load rejects bad files before it builds a clip, and from then on a failed upload merely
 * leaves the clip silent. The clip stamps its buffer with the device generation, which buffer()
 * and the destructor compare with the current one before using it.
 */
#include "engine/audio/AudioClip.h"

#include <AL/al.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndFileCloser> snd(sf_open(file.c_str(), SFM_READ, &info));
    if (!snd) {
        Log::Error("Audio: cannot read the sound '" + file + "': " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.channels > 2) {
        Log::Error("Audio: the sound '" + file + "' has " + std::to_string(info.channels) +
                   " channels; only mono and stereo are played");
        return nullptr;
    }
    if (info.samplerate < 1 || info.samplerate > 384000) {
        Log::Error("Audio: the sound '" + file + "' has an unusable sample rate of " +
                   std::to_string(info.samplerate) + " Hz");
        return nullptr;
    }
    // Read in blocks up to the cap rather than trusting the frame count of the header.
    const std::int64_t maxFrames = MaxSamples / info.channels;
    std::vector<short> pcm;
    constexpr sf_count_t kBlock = 4096;
    std::vector<float> block(static_cast<size_t>(kBlock * info.channels));
    std::int64_t frames = 0;
    for (;;) {
        // Read as float and clamp: float files may hold peaks past full scale, which must clip
        // rather than wrap around.
        const sf_count_t got = sf_readf_float(snd.get(), block.data(), kBlock);
        if (got <= 0) break;
        frames += got;
        // MaxSamples counts both channels: its 57,600,000 samples allow 28,800,000 stereo frames
        // or 57,600,000 mono ones.
        if (frames > maxFrames) {
            Log::Error("Audio: the sound '" + file + "' holds more than " + std::to_string(MaxSamples) +
                       " samples and is not loaded");
            return nullptr;
        }
        for (sf_count_t i = 0; i < got * info.channels; ++i) {
            const float raw = block[static_cast<size_t>(i)];
            // NaN is caught first because clamp would let it through. A peak of 1.5 becomes 1.0
            // and is stored as 32767, and -1.0 as -32767.
            const float v = std::isnan(raw) ? 0.0f : std::clamp(raw, -1.0f, 1.0f);
            pcm.push_back(static_cast<short>(std::lrint(v * 32767.0f)));
        }
    }
    // The loop ends the same way at the end of the file and on a read error, so the difference is
    // asked for here.
    if (sf_error(snd.get()) != SF_ERR_NO_ERROR) {
        Log::Error("Audio: the sound '" + file + "' is damaged: " + sf_strerror(snd.get()));
        return nullptr;
    }
    if (frames == 0) {
        Log::Error("Audio: the sound '" + file + "' holds no samples");
        return nullptr;
    }

    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->file_ = file;
    clip->channels_ = info.channels;
    clip->sampleRate_ = info.samplerate;
    clip->frames_ = frames;

    if (AudioDevice::CurrentGeneration() != 0) {
        // Clears an error left by earlier calls, so the check below sees alGenBuffers alone.
        alGetError();
        ALuint id = 0;
        alGenBuffers(1, &id);
        if (alGetError() != AL_NO_ERROR) {
            Log::Error("Audio: no buffer for the sound '" + file + "'; it stays silent");
            return clip;
        }
        alBufferData(id, info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(short)), info.samplerate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &id);
            Log::Error("Audio: the device refused the samples of '" + file + "'; it stays silent");
            return clip;
        }
        // Set together once the upload has succeeded, so the early returns above leave both at 0
        // and buffer() gives 0.
        clip->buffer_ = id;
        clip->generation_ = AudioDevice::CurrentGeneration();
    }
    return clip;
}

AudioClip::~AudioClip() {
    // A buffer of a device that has closed went with it.
    if (buffer_ != 0 && generation_ == AudioDevice::CurrentGeneration()) {
        ALuint id = buffer_;
        alDeleteBuffers(1, &id);
    }
}

unsigned AudioClip::buffer() const {
    // With no device open the current generation is 0, which would match a clip that was never
    // uploaded, hence the separate test for 0.
    return generation_ != 0 && generation_ == AudioDevice::CurrentGeneration() ? buffer_ : 0;
}

}  // namespace engine
