/*
 * Opens and closes the process's single OpenAL output and keeps the state that outlives any one
 * device. The constructor runs Open, which settles the back end, aims the wave link, opens device
 * and context, then publishes itself in ProcessAudio; on failure Close undoes whatever was
 * reached. Other audio code reaches the open device through the static Current, Clock and
 * CurrentGeneration, and one-shots go to a pool that must be gone before the context is.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSourcePool.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct ProcessAudio {
    std::optional<AudioBackend> backend;  // fixed by the first device of the process
    fs::path waveLink;                    // the file name the wave writer was configured with
    fs::path conf;                        // read by the library at its first call, then removed
    AudioDevice* current = nullptr;
    // 0 while no device is open; lastGeneration keeps counting, so numbers are not reused. The
    // first device gets 1, closing it gives 0, and the next gets 2, so a clip stamped 1 stays
    // stale.
    std::uint64_t generation = 0;
    std::uint64_t lastGeneration = 0;
};

ProcessAudio& Process() {
    static ProcessAudio state;
    return state;
}

// The process id keeps two running games from sharing a link or configuration file, as in
// scrivel-audio-1234.wav.
fs::path TempFile(const std::string& stem, const char* ext) {
    std::error_code ec;
    fs::path dir = fs::temp_directory_path(ec);
    if (ec) dir = "/tmp";
    return dir / (stem + "-" + std::to_string(::getpid()) + ext);
}

// Writes the OpenAL Soft configuration that selects the back end and points the environment at it.
bool ConfigureLibrary(AudioBackend backend, const fs::path& waveLink, const fs::path& conf) {
    const std::string drivers(AudioBackendName(backend));
    {
        std::ofstream out(conf, std::ios::trunc);
        out << "[general]\ndrivers = " << drivers << "\n";
        if (backend == AudioBackend::Wave) out << "[wave]\nfile = " << waveLink.string() << "\n";
        if (!out) {
            Log::Error("Audio: cannot write the audio configuration '" + conf.string() +
                       "'; the game runs without sound");
            return false;
        }
    }
    ::setenv("ALSOFT_CONF", conf.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", drivers.c_str(), 1);
    return true;
}

}  // namespace

std::optional<AudioBackend> ParseAudioBackend(std::string_view name) {
    if (name == "default") return AudioBackend::Default;
    if (name == "null") return AudioBackend::Null;
    if (name == "wave") return AudioBackend::Wave;
    return std::nullopt;
}

std::string_view AudioBackendName(AudioBackend backend) {
    switch (backend) {
        case AudioBackend::Default:
            return "default";
        case AudioBackend::Null:
            return "null";
        case AudioBackend::Wave:
            return "wave";
    }
    // Reached only by a value outside the enum.
    return "default";
}

AudioDevice::AudioDevice(AudioDeviceOptions options) : options_(std::move(options)) {
    if (!Open()) Close();
}

AudioDevice::~AudioDevice() {
    Close();
}

AudioDevice* AudioDevice::Current() {
    return Process().current;
}

// The pointer leads into the open device, so it must not be kept past that device or a later
// FollowClock.
const std::function<double()>* AudioDevice::Clock() {
    const AudioDevice* d = Process().current;
    return d && d->clock_ ? &d->clock_ : nullptr;
}

std::uint64_t AudioDevice::CurrentGeneration() {
    return Process().generation;
}

bool AudioDevice::PrepareProcessBackend() {
    ProcessAudio& p = Process();
    const AudioBackend wanted = options_.backend;
    if (p.backend) {
        // The configuration for this back end is already in place, so nothing is written again.
        if (*p.backend == wanted) return true;
        Log::Error("Audio: this process already plays through the '" +
                   std::string(AudioBackendName(*p.backend)) + "' back end and cannot switch to '" +
                   std::string(AudioBackendName(wanted)) + "'; the game runs without sound");
        return false;
    }
    if (wanted != AudioBackend::Default) {
        p.waveLink = TempFile("scrivel-audio", ".wav");
        p.conf = TempFile("scrivel-alsoft", ".conf");
        if (!ConfigureLibrary(wanted, p.waveLink, p.conf)) return false;
    }
    // Recorded after the configuration was written, so a failed write leaves the choice open for a
    // later device; a device that then fails to open still fixes it.
    p.backend = wanted;
    return true;
}

bool AudioDevice::Open() {
    ProcessAudio& p = Process();
    const std::string backend(AudioBackendName(options_.backend));
    if (p.current) {
        Log::Error("Audio: an output device is already open; this one (" + backend + ") stays silent");
        return false;
    }
    // Checked before PrepareProcessBackend, so a request without a file does not fix the back end
    // of the process.
    if (options_.backend == AudioBackend::Wave && options_.waveFile.empty()) {
        Log::Error("Audio: the wave back end needs a file to write; the game runs without sound");
        return false;
    }
    if (!PrepareProcessBackend()) return false;

    std::string what = "the " + backend + " output device";
    if (options_.backend == AudioBackend::Wave) {
        std::error_code ec;
        // Made absolute because a relative link target would be resolved from the temporary
        // folder, not the working directory.
        const fs::path target = fs::absolute(options_.waveFile, ec);
        // create_symlink fails on an existing name, such as a link left by an earlier device.
        fs::remove(p.waveLink, ec);
        fs::create_symlink(target, p.waveLink, ec);
        if (ec) {
            Log::Error("Audio: cannot link '" + p.waveLink.string() + "' to '" + target.string() + "' (" +
                       ec.message() + "); the game runs without sound");
            return false;
        }
        what += " writing '" + options_.waveFile + "'";
    }
    if (!options_.deviceName.empty()) what += " named '" + options_.deviceName + "'";

    device_ = alcOpenDevice(options_.deviceName.empty() ? nullptr : options_.deviceName.c_str());
    // The library has read the file by now, whether or not the device opened; clearing the path
    // skips this for later devices.
    if (!p.conf.empty()) {
        std::error_code ec;
        fs::remove(p.conf, ec);
        p.conf.clear();
    }
    if (!device_) {
        Log::Error("Audio: could not open " + what + "; the game runs without sound");
        return false;
    }
    context_ = alcCreateContext(device_, nullptr);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        Log::Error("Audio: could not start mixing on " + what + "; the game runs without sound");
        if (context_) alcDestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    // Everything we play is non-spatial: a listener at the origin, looking down -z, no Doppler.
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
    alDistanceModel(AL_NONE);

    const ALCchar* outputName = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    name_ = outputName ? outputName : "";
    ALCint freq = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &freq);
    frequency_ = freq;

    p.current = this;
    // Set before the pool is built, so anything it creates belongs to the new generation.
    p.generation = ++p.lastGeneration;
    pool_ = std::make_unique<AudioSourcePool>();
    Log::Info("Audio: " + backend + " output '" + name_ + "' at " + std::to_string(frequency_) + " Hz");
    return true;
}

void AudioDevice::Close() {
    ProcessAudio& p = Process();
    pool_.reset();  // its sources belong to the context below
    if (context_) {
        // A context must not be current when it is destroyed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);  // the wave writer completes its file here
        device_ = nullptr;
    }
    // A device refused because another was open also comes through here and must leave that one's
    // registration alone.
    const bool wasCurrent = p.current == this;
    if (wasCurrent) {
        p.current = nullptr;
        p.generation = 0;
    }
    // The link is ours when this device opened or failed to open while no other one was open.
    if (options_.backend == AudioBackend::Wave && !p.waveLink.empty() && (wasCurrent || !p.current)) {
        std::error_code ec;
        fs::remove(p.waveLink, ec);
    }
    name_.clear();
    frequency_ = 0;
}

void AudioDevice::FollowClock(std::function<double()> clock) {
    // Compares the state before and after, so the mixer is touched only on a change: no clock to a
    // clock pauses it, a clock to none resumes it, and one clock for another does nothing.
    const bool mixing = !clock_;
    clock_ = std::move(clock);
    if (!device_ || mixing == !clock_ || !alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) return;
    const char* call = clock_ ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT";
    // Extension functions are looked up at run time; if the lookup gives null, the mixer keeps
    // running as it was.
    if (auto* f = reinterpret_cast<void(ALC_APIENTRY*)(ALCdevice*)>(alcGetProcAddress(device_, call)))
        f(device_);
}

bool AudioDevice::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume, float pitch) {
    // There is no pool while the device is closed, so a silent run ends here.
    if (!pool_) return false;
    return pool_->Play(std::move(clip), volume, pitch);
}

void AudioDevice::StopOneShots() {
    if (pool_) pool_->StopAll();
}

int AudioDevice::OneShotsPlaying() const {
    return pool_ ? pool_->PlayingCount() : 0;
}

}  // namespace engine
