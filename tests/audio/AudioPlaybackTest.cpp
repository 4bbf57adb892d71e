// Plays through the wave writer and checks what reached the file.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "AudioTestKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSourcePool.h"
#include "engine/core/Log.h"

using namespace std::chrono_literals;
using audiotest::Analyze;
using audiotest::Sleep;
using audiotest::WaitUntil;
using audiotest::WriteTone;
using engine::AudioBackend;
using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioDeviceOptions;
using engine::AudioSource;

namespace {

AudioDeviceOptions WaveTo(const std::filesystem::path& file) {
    return AudioDeviceOptions{AudioBackend::Wave, file.string(), ""};
}

void PlayToEnd(AudioSource& source) {
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    ASSERT_TRUE(WaitUntil([&] { return !source.IsPlaying(); }, 5s));
    Sleep(60ms);  // a clear gap before the next sound
}

TEST(AudioPlayback, ClipLengthFollowsPitchAndLevelFollowsVolume) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 0.30);
    WriteTone(dir / "tone.ogg", 0.30, 22050, 2, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    const auto out = dir / "out.wav";

    struct Case {
        const char* clip;
        float pitch;
        float volume;
        double seconds;
    };
    const Case cases[] = {
        {"tone.wav", 1.0f, 1.0f, 0.30}, {"tone.wav", 2.0f, 1.0f, 0.15}, {"tone.wav", 0.5f, 1.0f, 0.60},
        {"tone.wav", 1.0f, 0.5f, 0.30}, {"tone.ogg", 1.0f, 1.0f, 0.30},
    };
    {
        AudioDevice device(WaveTo(out));
        ASSERT_TRUE(device.IsOpen());
        for (const Case& c : cases) {
            auto clip = AudioClip::Load((dir / c.clip).string());
            ASSERT_NE(clip, nullptr);
            AudioSource source;
            source.SetClip(clip);
            source.SetPitch(c.pitch);
            source.SetVolume(c.volume);
            PlayToEnd(source);
        }
    }
    const auto rec = Analyze(out);
    ASSERT_EQ(rec.segments.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message()
                     << cases[i].clip << " pitch " << cases[i].pitch << " volume " << cases[i].volume);
        EXPECT_NEAR(rec.segments[i].length, cases[i].seconds, 0.02);
    }
    EXPECT_GT(rec.segments[0].peak, 0.1);
    EXPECT_NEAR(rec.segments[3].peak / rec.segments[0].peak, 0.5, 0.05);
}

TEST(AudioPlayback, PauseHoldsThePositionAndStopEndsTheSound) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "tone.wav", 0.30);
    const auto out = dir / "out.wav";
    {
        AudioDevice device(WaveTo(out));
        ASSERT_TRUE(device.IsOpen());
        auto clip = AudioClip::Load((dir / "tone.wav").string());
        ASSERT_NE(clip, nullptr);
        AudioSource source;
        source.SetClip(clip);

        // Nothing to resume or pause before the first play.
        source.Resume();
        source.Pause();
        EXPECT_FALSE(source.IsPlaying());

        source.Play();
        Sleep(100ms);
        source.Pause();
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_TRUE(source.IsPaused());
        const float heldAt = source.time();
        EXPECT_GT(heldAt, 0.0f);
        Sleep(250ms);
        EXPECT_FLOAT_EQ(source.time(), heldAt);
        source.Resume();
        EXPECT_TRUE(source.IsPlaying());
        ASSERT_TRUE(WaitUntil([&] { return !source.IsPlaying(); }, 5s));
        EXPECT_FALSE(source.IsPaused());
        Sleep(60ms);

        // A looping sound runs until stopped; once stopped, Resume does not bring it back.
        source.SetLoop(true);
        source.Play();
        Sleep(600ms);
        EXPECT_TRUE(source.IsPlaying());
        source.Stop();
        EXPECT_FALSE(source.IsPlaying());
        EXPECT_FALSE(source.IsPaused());
        source.Resume();
        EXPECT_FALSE(source.IsPlaying());
        Sleep(300ms);
    }
    const auto rec = Analyze(out);
    ASSERT_EQ(rec.segments.size(), 3u);
    // The paused sound: two stretches with a silence between them (three in all), which add up to
    // the whole clip, so the pause lost nothing and repeated nothing.
    EXPECT_NEAR(rec.segments[0].length + rec.segments[1].length, 0.30, 0.02);
    // The looped sound went past one clip length, and the written output goes quiet after Stop
    // instead of sounding to its end.
    EXPECT_GT(rec.segments[2].length, 0.32);
    EXPECT_GT(rec.seconds - (rec.segments[2].start + rec.segments[2].length), 0.1);
}

TEST(AudioPlayback, OneShotsShareAPoolAndKeepTheirClipAlive) {
    const auto dir = audiotest::TestDir();
    WriteTone(dir / "short.wav", 0.20);
    WriteTone(dir / "long.wav", 2.0);
    const auto out = dir / "out.wav";
    {
        AudioDevice device(WaveTo(out));
        ASSERT_TRUE(device.IsOpen());
        // The pool holds the only reference to this clip while it plays.
        EXPECT_TRUE(device.PlayOneShot(AudioClip::Load((dir / "short.wav").string())));
        EXPECT_EQ(device.OneShotsPlaying(), 1);
        ASSERT_TRUE(WaitUntil([&] { return device.OneShotsPlaying() == 0; }, 5s));
        Sleep(60ms);

        // More voices than the pool holds: the newest always sound, the oldest are cut.
        auto longClip = AudioClip::Load((dir / "long.wav").string());
        ASSERT_NE(longClip, nullptr);
        for (int i = 0; i < engine::AudioSourcePool::Capacity + 8; ++i)
            EXPECT_TRUE(device.PlayOneShot(longClip, 0.02f));
        EXPECT_EQ(device.OneShotsPlaying(), engine::AudioSourcePool::Capacity);
        Sleep(150ms);
        device.StopOneShots();
        EXPECT_EQ(device.OneShotsPlaying(), 0);
        EXPECT_FALSE(device.PlayOneShot(nullptr));
    }
    const auto rec = Analyze(out);
    ASSERT_GE(rec.segments.size(), 1u);
    EXPECT_NEAR(rec.segments[0].length, 0.20, 0.02);
    // The pile of long voices was stopped well before its two seconds.
    ASSERT_EQ(rec.segments.size(), 2u);
    EXPECT_LT(rec.segments[1].length, 1.0);
}

}  // namespace
