#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <AL/alc.h>

namespace engine {

class AudioClip;
class AudioSourcePool;

// Where the mixed sound goes.
//   Default — the system's output device (whatever OpenAL Soft picks from its own configuration).
//   Null    — mixed and timed as for a real device, then thrown away: for headless runs (which
//             follow a clock instead, and mix nothing; see FollowClock).
//   Wave    — everything played is written to a WAV file (32-bit float, stereo, 44.1 kHz), paced
//             in real time; the file's header is complete once the device is closed.
enum class AudioBackend { Default, Null, Wave };

// "default" | "null" | "wave"; nothing for any other text.
std::optional<AudioBackend> ParseAudioBackend(std::string_view name);
std::string_view AudioBackendName(AudioBackend backend);

struct AudioDeviceOptions {
    AudioBackend backend = AudioBackend::Default;
    std::string waveFile;    // Wave only: the file that receives the output.
    std::string deviceName;  // Empty: the back end's default output.
};

// The one open audio output of the process: an OpenAL Soft device with its context made current.
//
// A device that cannot be opened logs one error and stays closed; the game then runs silent:
// sources, clips and one-shots keep working as objects but play nothing and never report playing.
//
// OpenAL Soft reads its configuration once per process, at its first call. The Null and Wave back
// ends are selected by pointing ALSOFT_CONF at a configuration file written here (drivers = null or
// wave) and setting ALSOFT_DRIVERS, before the first device of the process is opened. Consequences:
//   - the back end of the first device is the back end of the process; asking for another one
//     later logs an error and gives a closed (silent) device;
//   - the wave writer's file name is fixed too, so it names a symbolic link in the temporary folder
//     that each Wave device points at its own waveFile before opening. Every Wave device therefore
//     writes exactly the file it was given.
// Only one device is open at a time; a second one while the first is open stays closed.
class AudioDevice {
public:
    explicit AudioDevice(AudioDeviceOptions options = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool IsOpen() const { return context_ != nullptr; }
    const AudioDeviceOptions& options() const { return options_; }
    // The output device's name as OpenAL reports it; empty when closed.
    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }

    // Plays a clip once on a pooled source: no loop, non-spatial. Returns false when nothing could
    // be started (silent device, no clip, no clip data on this device).
    bool PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, float pitch = 1.0f);
    void StopOneShots();
    int OneShotsPlaying() const;

    // A clock (seconds) that sources follow instead of the mixer's: a source sounds while its clip's
    // length has not passed on it. Set for the null device of a headless run, whose frames are not
    // paced in real time, so that a one-shot ends after its length in game time. Nothing of the
    // mixer is read then, and nobody hears it: it is paused (no mixing thread runs) until the clock
    // is taken away again.
    void FollowClock(std::function<double()> clock);
    // The clock of the open device, or null when it follows the mixer.
    static const std::function<double()>* Clock();

    // The open device, or nullptr.
    static AudioDevice* Current();
    // Changes every time a device opens; 0 while none is open. Sources and clips remember the
    // generation they were made in, so nothing outlives its device's OpenAL objects.
    static std::uint64_t CurrentGeneration();

private:
    bool Open();
    bool PrepareProcessBackend();
    void Close();

    AudioDeviceOptions options_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::string name_;
    int frequency_ = 0;
    std::unique_ptr<AudioSourcePool> pool_;
    std::function<double()> clock_;
};

}  // namespace engine
