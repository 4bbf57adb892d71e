// The game's audio player, on a headless engine whose output goes to a wave file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <utility>

#include "../support/GameSounds.h"
#include "../support/TestSupport.h"
#include "AudioTestKit.h"
#include "app/AppConstant.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioComponents.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "platform/AudioData.h"
#include "platform/AudioPlayer.h"
#include "platform/AudioPlayerComponents.h"
#include "platform/SdkSystem.h"

using namespace std::chrono_literals;
using engine::AudioSourceComponent;
using scrivel::AudioData;
using scrivel::AudioPlayer;

namespace {

namespace fs = std::filesystem;

// Keeps every static call the game makes into the native SDK.
class RecordingSdk : public scrivel::NullSdk {
public:
    // The log belongs to the test, because the SDK object itself is moved into the engine. Through
    // this reference a test can read the calls without reaching the SDK, so the vector has to
    // outlive the engine.
    explicit RecordingSdk(std::vector<std::pair<std::string, scrivel::SdkArgs>>& calls) : calls_(calls) {}
    void CallStatic(const std::string& method, const scrivel::SdkArgs& args) override {
        calls_.emplace_back(method, args);
    }

private:
    std::vector<std::pair<std::string, scrivel::SdkArgs>>& calls_;
};

// Gives each test its own engine, with tones, a scene and a prefab made on the spot and the wave
// backend as output. SetUp has a fixed order: files first, then the global prefix, then the engine
// with its components and systems, and last the player. Tests drive time themselves through Frame
// or RunUntil. A test that wants to measure the output ends with Finish, which closes the engine.
class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = audiotest::TestDir();
        const fs::path sounds = dir_ / "res" / "Scrivel" / "Sounds";
        fs::create_directories(sounds);
        fs::create_directories(dir_ / "res" / "Scenes");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the engine can read it.
        std::ofstream(dir_ / "res" / "Scenes" / "Empty.json") << R"({"objects": []})";
        // The clip path is written out with "Scrivel/", while the AudioData name is the short form
        // that the player also gives its objects.
        std::ofstream(dir_ / "res" / "Jingle.json") << R"({"name": "Jingle", "components": [
            {"type": "AudioSource", "clip": "Scrivel/Sounds/DashUp02", "loop": true, "pitch": 1.5,
             "volume": 0.25, "playOnAwake": true}, {"type": "AudioData", "name": "Sounds/DashUp02"}]})";
        audiotest::WriteTone(sounds / "button.wav", 0.3);
        audiotest::WriteTone(sounds / "DashUp02.wav", 0.3);
        // The format flags decide what is written, not the file name, so the Ogg container and
        // Vorbis have to be asked for here.
        audiotest::WriteTone(sounds / "wheel_bg.ogg", 0.3, 44100, 1, SF_FORMAT_OGG | SF_FORMAT_VORBIS);

        // The prefix is global to the process, so the old value is kept for TearDown. With this
        // one, the key "button" leads to Scrivel/Sounds/button, where the tones were just written.
        savedPrefix_ = scrivel::AppConstant::GamePrefix;
        scrivel::AppConstant::GamePrefix = "Scrivel/";

        engine::Settings settings;
        settings.Set("audio.backend", "wave");
        settings.Set("audio.waveFile", (dir_ / "out.wav").string());
        fx_.emplace(std::move(settings));
        fx_->engine().resources().SetRoot((dir_ / "res").string());
        engine::RegisterAudioComponents(fx_->engine().registry());
        scrivel::RegisterAudioPlayerComponents(fx_->engine().registry());
        fx_->engine().AddSystem<engine::AudioSystem>();
        fx_->engine().AddSystem<scrivel::SdkSystem>(std::make_unique<RecordingSdk>(calls_));
        // A fatal failure in SetUp makes GoogleTest skip the test body but still run TearDown, so
        // no test goes on with a closed device or a null player.
        ASSERT_TRUE(fx_->engine().GetSystem<engine::AudioSystem>()->device().IsOpen());
        ASSERT_TRUE(fx_->engine().prefsReady());
        player_ = AudioPlayer::Instance();
        ASSERT_NE(player_, nullptr);
    }

    void TearDown() override {
        // The engine goes first, so that whatever it does while closing still sees the test's
        // prefix. After Finish the optional is already empty and reset does nothing.
        fx_.reset();
        scrivel::AppConstant::GamePrefix = savedPrefix_;
    }

    // Closes the engine and with it the output, completing the wave file.
    audiotest::Recording Finish() {
        // From here on fx_ is empty, so Frame, prefs and SoundObjects must not be called any more
        // in the same test.
        fx_.reset();
        return audiotest::Analyze(dir_ / "out.wav");
    }

    void Frame() { fx_->Frames(1); }

    // Steps frames in real time until `done` holds.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 3s) {
        // The frame comes before the check, so `done` sees the state after at least one step.
        // WaitUntil sleeps between the rounds, which gives the sound real time to advance. The
        // result is false when the timeout passes first.
        return audiotest::WaitUntil(
            [&] {
                Frame();
                return done();
            },
            timeout);
    }

    engine::Prefs& prefs() { return fx_->engine().prefs(); }

    // Live sound objects named `name` (a name with a slash is not a path here).
    int SoundObjects(const std::string& name) {
        int n = 0;
        // Counts objects in the world, not entries in the player's lists, so it also finds an
        // object whose entry is already gone.
        for (const AudioData* d : fx_->engine().world().FindObjectsOfType<AudioData>(true))
            n += d->gameObject().name() == name ? 1 : 0;
        return n;
    }

    fs::path dir_;
    std::string savedPrefix_;
    std::vector<std::pair<std::string, scrivel::SdkArgs>> calls_;
    // Optional so that the engine can be built after the files and closed before the end of the
    // test. It is declared after calls_ and therefore destroyed before it, as the recording SDK
    // holds a reference to that vector.
    std::optional<testing_support::EngineFixture> fx_;
    AudioPlayer* player_ = nullptr;
};

TEST_F(AudioPlayerTest, SwitchesAreOnOnlyForAStoredOneOrNothing) {
    struct Switch {
        const char* key;
        std::function<bool()> is;
        std::function<void(bool)> set;
    };
    AudioPlayer& p = *player_;
    const Switch switches[] = {
        {"effect_on", [&] { return p.IsEffectOn(); }, [&](bool on) { p.SetEffectOn(on); }},
        {"music_on", [&] { return p.IsMusicOn(); }, [&](bool on) { p.SetMusicOn(on); }},
        {"vibrate_on", [&] { return p.IsVibrateOn(); }, [&](bool on) { p.SetVibrateOn(on); }},
    };
    // No value stands for a missing key. The 2 and -1 show that a switch is on for exactly one,
    // not for whatever is non-zero.
    const std::pair<std::optional<int>, bool> stored[] = {
        {std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const Switch& sw : switches) {
        for (const auto& [value, on] : stored) {
            SCOPED_TRACE(std::string(sw.key) + " = " + (value ? std::to_string(*value) : "absent"));
            // Removes what the previous row stored, otherwise the row without a value would read
            // an old one.
            prefs().DeleteKey(sw.key);
            if (value) prefs().SetInt(sw.key, *value);
            EXPECT_EQ(sw.is(), on);
        }
        sw.set(true);
        // The default -99 is neither on nor off, so a setter that stored nothing would show up
        // here.
        EXPECT_EQ(prefs().GetInt(sw.key, -99), 1);
        sw.set(false);
        EXPECT_EQ(prefs().GetInt(sw.key, -99), 0);
        EXPECT_FALSE(sw.is());
    }
}

TEST_F(AudioPlayerTest, SwitchedOffSoundsAndVibrationsDoNothing) {
    prefs().SetInt("effect_on", 0);
    prefs().SetInt("music_on", 0);
    prefs().SetInt("vibrate_on", 0);
    player_->PlayEffectByKey("button");
    player_->PlayMusicByKey("wheel_bg", true);
    player_->VibrateShort();
    player_->VibrateLong();
    player_->Vibrate("light");
    // Checks the lists, the world and the SDK calls, since a switched-off sound must leave no
    // entry and no object behind, and a switched-off vibration must not reach the SDK.
    EXPECT_TRUE(player_->effects.empty());
    EXPECT_TRUE(player_->musics.empty());
    EXPECT_EQ(SoundObjects("Sounds/button"), 0);
    EXPECT_TRUE(calls_.empty());

    prefs().DeleteAll();  // nothing stored: everything on
    player_->VibrateShort();
    player_->VibrateLong();
    player_->Vibrate("light");
    using Call = std::pair<std::string, scrivel::SdkArgs>;
    // The comparison covers order and arguments, and it also proves that the three calls made
    // while vibration was off added nothing.
    EXPECT_EQ(calls_, (std::vector<Call>{
                          {"vibrateShort", {}}, {"vibrateLong", {}}, {"vibrate", {std::string("light")}}}));

    // Switching music off leaves a playing music alone, but it no longer counts as playing.
    player_->PlayMusicByKey("wheel_bg", true);
    ASSERT_EQ(player_->musics.size(), 1u);
    EXPECT_TRUE(player_->IsMusicPlaying());
    // IsMusicPlaying takes the switch into account, so it turns false although the source itself
    // goes on.
    player_->SetMusicOn(false);
    EXPECT_TRUE(player_->musics[0]->IsPlaying());
    EXPECT_FALSE(player_->IsMusicPlaying());
}

TEST_F(AudioPlayerTest, EffectsOfOneKeyAreFoundAndStoppedOldestFirst) {
    // Effects come and go without touching the scene's roots (the UI orders its canvases by them).
    const std::uint64_t roots = fx_->engine().world().rootsVersion();
    player_->PlayEffectByKey("button");
    player_->PlayEffectByKey("button");
    ASSERT_EQ(player_->effects.size(), 2u);
    EXPECT_EQ(fx_->engine().world().rootsVersion(), roots);
    // New effects are appended, so index 0 is the older one. These raw pointers are good only
    // while the effects live; `older` must not be used after the frame that cleans it up.
    AudioSourceComponent* older = player_->effects[0].get();
    AudioSourceComponent* newer = player_->effects[1].get();
    for (AudioSourceComponent* s : {older, newer}) {
        EXPECT_TRUE(s->IsPlaying());
        EXPECT_EQ(s->gameObject().name(), "Sounds/button");
        EXPECT_EQ(s->gameObject().GetComponent<AudioData>()->name, "Sounds/button");
        EXPECT_FALSE(s->loop());
        EXPECT_FLOAT_EQ(s->volume(), 1.0f);
    }
    EXPECT_EQ(SoundObjects("Sounds/button"), 2);
    // The lookup by name returns the newest match and wants the object's full name with "Sounds/",
    // while the methods that take a key add that part themselves.
    EXPECT_EQ(player_->GetEffectByName("Sounds/button"), newer);
    EXPECT_EQ(player_->GetEffectByName("button"), nullptr);
    EXPECT_TRUE(player_->IsPlayingEffect("button"));

    // They outlive a scene load.
    ASSERT_TRUE(fx_->engine().scenes().LoadScene("Empty"));
    Frame();
    ASSERT_EQ(player_->effects.size(), 2u);
    EXPECT_EQ(SoundObjects("Sounds/button"), 2);
    EXPECT_TRUE(older->IsPlaying());

    // Without the second argument only one effect of the key stops, and it is the oldest.
    player_->StopEffectByKey("button");
    EXPECT_FALSE(older->IsPlaying());
    EXPECT_TRUE(newer->IsPlaying());
    EXPECT_EQ(player_->effects.size(), 2u) << "stopped effects leave at the next clean-up";
    // Taken while the object still exists. The reference turns empty when the object is destroyed,
    // which the raw pointer could not tell.
    const engine::Ref<AudioSourceComponent> olderRef(older);
    Frame();
    ASSERT_EQ(player_->effects.size(), 1u);
    EXPECT_EQ(player_->effects[0].get(), newer);
    EXPECT_FALSE(olderRef);

    // The list is now the surviving button, the looping button and DashUp02, so index 1 below is
    // the one with pitch 1.2.
    player_->PlayEffectByKey("button", true, 1.2f);
    player_->PlayEffectByKey("DashUp02");
    EXPECT_FLOAT_EQ(player_->effects[1]->pitch(), 1.2f);
    EXPECT_TRUE(player_->effects[1]->loop());
    // With true, both remaining buttons stop, the looping one included. DashUp02 has another key
    // and is the single entry left after the next frame.
    player_->StopEffectByKey("button", true);
    EXPECT_FALSE(player_->IsPlayingEffect("button"));
    Frame();
    ASSERT_EQ(player_->effects.size(), 1u);
    EXPECT_EQ(player_->GetEffectByName("Sounds/DashUp02"), player_->effects[0].get());
    player_->StopAllEffects();
    Frame();
    EXPECT_TRUE(player_->effects.empty());
    EXPECT_EQ(SoundObjects("Sounds/button"), 0);
}

TEST_F(AudioPlayerTest, EffectsEndByThemselvesUnlessLooping) {
    player_->PlayEffectByKey("button");
    player_->PlayEffectByKey("DashUp02", true);
    const engine::Ref<AudioSourceComponent> once = player_->effects[0];
    // The one-shot is dropped only after its sound has gone through the clip: the last position
    // seen while it was alive is near the clip's end (0.3 s), by the sound's own clock.
    float lastSeen = 0;
    // The position may be read only while the reference holds. The maximum keeps the furthest
    // point seen, even if a later reading is lower.
    ASSERT_TRUE(RunUntil([&] {
        if (once) lastSeen = std::max(lastSeen, once->time());
        return !once;
    }));
    EXPECT_GT(lastSeen, 0.2f);
    ASSERT_EQ(player_->effects.size(), 1u);
    EXPECT_TRUE(player_->IsPlayingEffect("DashUp02"));
    audiotest::Sleep(100ms);  // well past the looping clip's own length
    Frame();
    EXPECT_TRUE(player_->IsPlayingEffect("DashUp02"));

    // A key without a clip still makes its object and entry; the silent source goes next frame.
    engine::LogCapture cap;
    player_->PlayEffectByKey("no_such_sound");
    // The logged path shows how a key becomes a resource: prefix, then "Sounds/", then the key.
    EXPECT_EQ(cap.Count("Scrivel/Sounds/no_such_sound"), 1);
    ASSERT_EQ(player_->effects.size(), 2u);
    EXPECT_EQ(SoundObjects("Sounds/no_such_sound"), 1);
    EXPECT_FALSE(player_->IsPlayingEffect("no_such_sound"));
    Frame();
    EXPECT_EQ(player_->effects.size(), 1u);
    EXPECT_EQ(SoundObjects("Sounds/no_such_sound"), 0);
}

TEST_F(AudioPlayerTest, MusicIsPausedResumedAndStoppedByKey) {
    // Starting the same music twice is not merged: each call adds an entry of its own.
    player_->PlayMusicByKey("wheel_bg", true);
    player_->PlayMusicByKey("wheel_bg", true);
    player_->PlayMusicByKey("button", false);
    ASSERT_EQ(player_->musics.size(), 3u);
    AudioSourceComponent* m = player_->musics[0].get();
    EXPECT_EQ(m->transform().parent(), &player_->transform());
    EXPECT_FLOAT_EQ(m->volume(), 0.3f);
    EXPECT_FLOAT_EQ(m->pitch(), 1.0f);
    EXPECT_TRUE(m->loop());
    EXPECT_TRUE(player_->IsMusicPlaying());
    EXPECT_TRUE(player_->effects.empty());

    // A paused music does not count as playing, yet it has to stay in the list, or ResumeMusics
    // would find nothing to resume.
    player_->PauseMusics();
    EXPECT_FALSE(player_->IsMusicPlaying());
    Frame();
    EXPECT_EQ(player_->musics.size(), 3u) << "the clean-up is for effects only";
    player_->ResumeMusics();
    EXPECT_TRUE(player_->IsMusicPlaying());

    // Unlike stopped effects, stopped musics leave the list at once, and both entries of the key
    // go. Their objects are looked for only after a frame.
    player_->StopMusic("wheel_bg");
    ASSERT_EQ(player_->musics.size(), 1u);
    EXPECT_EQ(player_->musics[0]->gameObject().name(), "Sounds/button");
    Frame();
    EXPECT_EQ(SoundObjects("Sounds/wheel_bg"), 0);
    player_->StopMusics();
    EXPECT_TRUE(player_->musics.empty());
    EXPECT_FALSE(player_->IsMusicPlaying());
}

TEST_F(AudioPlayerTest, ClearAllForgetsEffectsButTheyStillFinishAndGo) {
    player_->PlayEffectByKey("button");
    // Held before ClearAll, because afterwards the player's list no longer leads to the effect.
    const engine::Ref<AudioSourceComponent> effect = player_->effects[0];
    player_->ClearAll();
    EXPECT_TRUE(player_->effects.empty());
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->IsPlaying());
    player_->StopEffectByKey("button", true);
    player_->StopAllEffects();
    EXPECT_TRUE(effect->IsPlaying()) << "a forgotten effect is out of reach";
    EXPECT_FALSE(player_->IsPlayingEffect("button"));
    EXPECT_TRUE(RunUntil([&] { return !effect; })) << "its object must not stay behind";
}

TEST_F(AudioPlayerTest, TheOutputHoldsEffectsAtTheirPitchAndMusicAtItsVolume) {
    player_->PlayEffectByKey("button");
    // Each sound must end before the next starts, and the 60 ms pause is longer than the 20 ms
    // gaps that Analyze bridges. Without it, neighbouring sounds would merge into one segment.
    ASSERT_TRUE(RunUntil([&] { return player_->effects.empty(); }));
    audiotest::Sleep(60ms);
    player_->PlayEffectByKey("DashUp02", false, 1.5f);
    ASSERT_TRUE(RunUntil([&] { return player_->effects.empty(); }));
    audiotest::Sleep(60ms);
    player_->PlayMusicByKey("wheel_bg", false);
    // Waits on the playing state, not on an empty list, because the clean-up each frame does not
    // remove finished musics.
    ASSERT_TRUE(RunUntil([&] { return !player_->IsMusicPlaying(); }));
    audiotest::Sleep(60ms);

    const auto rec = Finish();
    ASSERT_EQ(rec.segments.size(), 3u);
    EXPECT_NEAR(rec.segments[0].length, 0.30, 0.02);
    // The 0.3 s tone at pitch 1.5 runs for 0.3 / 1.5 = 0.2 s.
    EXPECT_NEAR(rec.segments[1].length, 0.20, 0.02);
    EXPECT_NEAR(rec.segments[2].length, 0.30, 0.02);
    // Both tones were written with the same amplitude, so it cancels out and leaves the volumes:
    // music at 0.3 against an effect at 1.0. The tolerance leaves room for the lossy Vorbis
    // coding.
    EXPECT_NEAR(rec.segments[2].peak / rec.segments[0].peak, 0.3, 0.04);
}

TEST_F(AudioPlayerTest, APrefabSourcePlaysOnAwakeAndStopsWhenDisabled) {
    engine::GameObject* go = engine::Instantiate("Jingle");
    ASSERT_NE(go, nullptr);
    auto* source = go->GetComponent<AudioSourceComponent>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->clip(), nullptr);
    // No frame has run since Instantiate, so the values and the start of play come from creating
    // the object alone.
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_TRUE(source->IsPlaying());
    // Both changes must take effect within SetActive, as no frame is stepped before the checks.
    go->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    go->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(go->GetComponent<AudioData>()->name, "Sounds/DashUp02");
}

// The shipped sounds: every key the game plays has a clip the player can load.
TEST(GameSounds, EveryKeyHasADecodableClip) {
    testing_support::EngineFixture fx;
    // No root is set here, so the keys are looked up in the fixture's own resources and not among
    // tones made by a test.
    fx.engine().AddSystem<engine::AudioSystem>(
        fx.engine(), engine::AudioDeviceOptions{engine::AudioBackend::Wave,
                                                (audiotest::TestDir() / "out.wav").string(), ""});
    engine::LogCapture cap;
    for (const char* key : testing_support::kGameSoundKeys) {
        SCOPED_TRACE(key);
        auto clip = fx.engine().resources().Load<engine::AudioClip>(std::string("Scrivel/Sounds/") + key);
        ASSERT_NE(clip, nullptr);
        // The bounds are wide on purpose: they catch a clip that decodes to nothing or to an
        // absurd length, not a change of sound.
        EXPECT_GT(clip->length(), 0.01);
        EXPECT_LT(clip->length(), 10.0);
        EXPECT_NE(clip->buffer(), 0u);
    }
    EXPECT_EQ(cap.Count(engine::LogLevel::Error), 0);
}

}  // namespace
