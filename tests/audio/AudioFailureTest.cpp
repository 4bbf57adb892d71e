// What happens when there is no sound to be had: bad files, devices that do not open.
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "../support/TestSupport.h"
#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace std::chrono_literals;
using audiotest::WriteTone;
using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioDeviceOptions;
using engine::AudioSource;
using engine::LogCapture;
using engine::LogLevel;

namespace {

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

TEST(AudioClipLoad, ReadsFormatsAndRefusesBadFilesWithOneError) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "mono.wav", 0.25, 22050, 1);
    WriteTone(dir / "stereo.wav", 0.5, 48000, 2, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    WriteTone(dir / "loud.wav", 0.1, 44100, 1, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1.5);
    WriteTone(dir / "tone.ogg", 0.25, 44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    WriteTone(dir / "empty.wav", 0.0);
    WriteTone(dir / "surround.wav", 0.1, 44100, 3);
    WriteBytes(dir / "noise.wav", std::string(4096, '\x5a'));
    {
        // A real header whose data stops halfway through.
        std::ifstream in(dir / "mono.wav", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        WriteBytes(dir / "cut.wav", bytes.substr(0, 30));
    }

    struct Good {
        const char* file;
        int channels;
        int rate;
        double seconds;
    };
    for (const Good& g : {Good{"mono.wav", 1, 22050, 0.25}, Good{"stereo.wav", 2, 48000, 0.5},
                          Good{"loud.wav", 1, 44100, 0.1}, Good{"tone.ogg", 1, 44100, 0.25}}) {
        SCOPED_TRACE(g.file);
        LogCapture cap;
        auto clip = AudioClip::Load((dir / g.file).string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), g.channels);
        EXPECT_EQ(clip->sampleRate(), g.rate);
        EXPECT_NEAR(clip->length(), g.seconds, 1e-3);
        EXPECT_EQ(clip->buffer(), 0u) << "no device is open";
        EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    }

    for (const char* bad : {"missing.wav", "noise.wav", "cut.wav", "empty.wav", "surround.wav"}) {
        SCOPED_TRACE(bad);
        LogCapture cap;
        const auto file = (dir / bad).string();
        EXPECT_EQ(AudioClip::Load(file), nullptr);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
        EXPECT_EQ(cap.Count(file), 1);
    }
}

TEST(AudioDeviceOpen, ADeviceThatCannotOpenLogsOnceAndEverythingStaysSilent) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 0.2);
    {
        // Fixes the back end of this process as the wave writer, whatever ran before.
        AudioDevice first({AudioBackend::Wave, (dir / "first.wav").string(), ""});
        ASSERT_TRUE(first.IsOpen());
    }
    const AudioDeviceOptions cases[] = {
        {AudioBackend::Wave, (dir / "no-such-folder" / "out.wav").string(), ""},
        {AudioBackend::Wave, "", ""},
        {AudioBackend::Wave, (dir / "named.wav").string(), "no such output"},
        {AudioBackend::Null, "", ""},  // another back end than the process already uses
    };
    for (const AudioDeviceOptions& options : cases) {
        SCOPED_TRACE(options.waveFile + " / " + options.deviceName + " / " +
                     std::string(engine::AudioBackendName(options.backend)));
        LogCapture cap;
        AudioDevice device(options);
        EXPECT_FALSE(device.IsOpen());
        EXPECT_EQ(AudioDevice::Current(), nullptr);

        auto clip = AudioClip::Load((dir / "tone.wav").string());
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->buffer(), 0u);
        AudioSource source;
        source.SetClip(clip);
        source.SetLoop(true);
        source.Play();
        EXPECT_FALSE(source.IsPlaying());
        source.Pause();
        source.Resume();
        source.Stop();
        EXPECT_FALSE(device.PlayOneShot(clip));
        EXPECT_EQ(device.OneShotsPlaying(), 0);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
        EXPECT_EQ(cap.Count("without sound"), 1);
    }
}

TEST(AudioDeviceOpen, OnlyOneDeviceIsOpenAtATime) {
    const auto dir = audiotest::TestDir();
    AudioDevice first({AudioBackend::Wave, (dir / "first.wav").string(), ""});
    ASSERT_TRUE(first.IsOpen());
    LogCapture cap;
    {
        AudioDevice second({AudioBackend::Wave, (dir / "second.wav").string(), ""});
        EXPECT_FALSE(second.IsOpen());
    }
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_EQ(AudioDevice::Current(), &first);
    EXPECT_NE(AudioDevice::CurrentGeneration(), 0u);
}

TEST(AudioDeviceOpen, SourcesAndClipsOutliveTheirDevice) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 1.0);
    std::shared_ptr<AudioClip> clip;
    AudioSource source;
    {
        AudioDevice device({AudioBackend::Wave, (dir / "a.wav").string(), ""});
        ASSERT_TRUE(device.IsOpen());
        clip = AudioClip::Load((dir / "tone.wav").string());
        ASSERT_NE(clip, nullptr);
        EXPECT_NE(clip->buffer(), 0u);
        source.SetClip(clip);
        source.Play();
        EXPECT_TRUE(source.IsPlaying());
    }
    // The device took its voices and buffers with it; the objects only go quiet.
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(clip->buffer(), 0u);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());

    AudioDevice next({AudioBackend::Wave, (dir / "b.wav").string(), ""});
    ASSERT_TRUE(next.IsOpen());
    auto fresh = AudioClip::Load((dir / "tone.wav").string());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(clip->buffer(), 0u) << "an old buffer name must never reach the new device";
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(fresh);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    clip.reset();  // must not delete the new device's buffer of the same name
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
}

// OpenAL Soft picks its back end once per process, so this one runs in a process of its own.
TEST(AudioDeviceNull, PlaysInTimeWithoutOutput) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 0.2);
    EXPECT_EXIT(
        {
            AudioDevice device({AudioBackend::Null, "", ""});
            auto clip = AudioClip::Load((dir / "tone.wav").string());
            AudioSource source;
            source.SetClip(clip);
            source.Play();
            const bool started = device.IsOpen() && source.IsPlaying();
            // In time: the sound's own position walks through the clip instead of ending at once.
            float lastSeen = 0;
            const bool ended = audiotest::WaitUntil(
                [&] {
                    if (!source.IsPlaying()) return true;
                    lastSeen = std::max(lastSeen, source.time());
                    return false;
                },
                3s);
            std::filesystem::remove_all(dir.parent_path());  // this process's own folder
            std::exit(started && ended && lastSeen > 0.1f ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Headless frames run far faster than real time; on the null device a sound lasts its length in
// game time, so effects started every few frames do not pile up over a long run. Returns what went
// wrong, empty when nothing did.
std::string PlayByGameTime(const std::filesystem::path& tone) {
    std::string failures;
    engine::Settings settings;
    settings.Set("audio.backend", "null");
    testing_support::EngineFixture fx(std::move(settings));
    fx.engine().AddSystem<engine::AudioSystem>();
    auto clip = AudioClip::Load(tone.string());
    struct Case {
        const char* what;
        float pitch;
        bool loop;
        int pauseFrames;  // frames paused after the first 5
        int playingAt;    // frames of 20 ms after which it still plays
        int endedAt;      // ... and after which it has ended (0: never)
    };
    const Case cases[] = {
        {"plain", 1.0f, false, 0, 14, 16},
        {"twice as fast", 2.0f, false, 0, 7, 8},
        {"paused for a while", 1.0f, false, 50, 64, 66},
        {"looping", 1.0f, true, 0, 100, 0},
    };
    for (const Case& c : cases) {
        AudioSource source;
        source.SetClip(clip);
        source.SetPitch(c.pitch);
        source.SetLoop(c.loop);
        source.Play();
        int frame = 0;
        auto step = [&](int to) {
            for (; frame < to; ++frame) {
                if (frame == 5 && c.pauseFrames) source.Pause();
                if (frame == 5 + c.pauseFrames && c.pauseFrames) source.Resume();
                fx.Frames(1, 0.02f);
            }
        };
        step(c.playingAt);
        if (!source.IsPlaying()) failures += std::string(c.what) + ": ended early; ";
        if (c.endedAt) {
            step(c.endedAt);
            if (source.IsPlaying()) failures += std::string(c.what) + ": still playing; ";
        }
    }
    // One-shots free their voice the same way.
    AudioDevice& device = fx.engine().GetSystem<engine::AudioSystem>()->device();
    for (int i = 0; i < 5; ++i) device.PlayOneShot(clip);
    if (device.OneShotsPlaying() != 5) failures += "one-shots did not start; ";
    fx.Frames(16, 0.02f);
    if (device.OneShotsPlaying() != 0) failures += "one-shots outlived their clip; ";
    // Nothing is mixed while the clock is followed (the device's own clock stands still); taking the
    // clock away lets the mixer run again.
    ALCdevice* out = alcGetContextsDevice(alcGetCurrentContext());
    auto getClock = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(out, "alcGetInteger64vSOFT"));
    if (getClock && alcIsExtensionPresent(out, "ALC_SOFT_device_clock")) {
        auto mixed = [&] {
            ALCint64SOFT before = 0, after = 0;
            getClock(out, ALC_DEVICE_CLOCK_SOFT, 1, &before);
            std::this_thread::sleep_for(100ms);
            getClock(out, ALC_DEVICE_CLOCK_SOFT, 1, &after);
            return after != before;
        };
        device.PlayOneShot(clip);
        if (mixed()) failures += "mixed while following the clock; ";
        device.FollowClock({});
        if (!mixed()) failures += "no mixing once the clock is gone; ";
    }
    return failures;
}

// Its own process, like the test above.
TEST(AudioDeviceNull, SoundsLastTheirLengthInGameTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 0.3);
    EXPECT_EXIT(
        {
            const std::string failures = PlayByGameTime(dir / "tone.wav");
            std::filesystem::remove_all(dir.parent_path());
            std::fprintf(stderr, "%s\n", failures.c_str());
            std::exit(failures.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
