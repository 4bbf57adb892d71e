#pragma once
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Ref.h"

namespace scrivel {

// Plays every sound of the game by a short key: the clip is the resource GamePrefix + "Sounds/" +
// key. Holds the player's three switches (sound effects, music, vibration) as ints in the
// preference store, and forwards vibration to the native SDK. Effect and music sources live on their own
// objects that survive scene loads.
class AudioPlayer : public SceneSingleton<AudioPlayer> {
public:
    using Source = engine::Ref<engine::AudioSourceComponent>;

    static constexpr const char* AUDIO_PREFIX = "Sounds/";
    static constexpr const char* EFFECT_ON_KEY = "effect_on";
    static constexpr const char* MUSIC_ON_KEY = "music_on";
    static constexpr const char* VIBRATE_ON_KEY = "vibrate_on";

    // The effect sources alive, oldest first; the music sources alive, oldest first.
    std::vector<Source> effects;
    std::vector<Source> musics;

    static std::string GetAudioName(const std::string& name) { return AUDIO_PREFIX + name; }

    void PlayEffectByKey(const std::string& effectName) { PlayEffectByKey(effectName, false, 1.0f); }
    void PlayEffectByKey(const std::string& effectName, bool loop, float pitch = 1.0f);
    bool IsPlayingEffect(const std::string& effectName) const;
    // The newest effect whose AudioData name is `name` ("Sounds/" + key), or nullptr.
    engine::AudioSourceComponent* GetEffectByName(const std::string& name) const;
    // Stops the oldest effect of the key, or every one with `all`. They leave `effects` at the next
    // frame's clean-up.
    void StopEffectByKey(const std::string& effectName, bool all = false);
    void StopAllEffects();

    void PlayMusicByKey(const std::string& musicName, bool loop);
    void StopMusic(const std::string& musicName);
    void StopMusics();
    void PauseMusics();
    void ResumeMusics();
    bool IsMusicPlaying() const;

    void ClearMusic(const std::string& /*musicName*/) {}
    void ClearEffect(const std::string& /*effectName*/) {}
    // Forgets the effects without stopping them (scene teardown). They are still destroyed once
    // they have finished.
    void ClearAll();

    bool IsEffectOn() const { return IsSwitchOn(EFFECT_ON_KEY); }
    bool IsMusicOn() const { return IsSwitchOn(MUSIC_ON_KEY); }
    bool IsVibrateOn() const { return IsSwitchOn(VIBRATE_ON_KEY); }
    void SetEffectOn(bool on) { SetSwitch(EFFECT_ON_KEY, on); }
    void SetMusicOn(bool on) { SetSwitch(MUSIC_ON_KEY, on); }
    void SetVibrateOn(bool on) { SetSwitch(VIBRATE_ON_KEY, on); }

    void VibrateShort();
    void VibrateLong();
    void Vibrate(const std::string& name);

    // The per-frame clean-up of finished effects.
    void Update() override;

private:
    static bool IsSwitchOn(const std::string& key);
    static void SetSwitch(const std::string& key, bool on);
    engine::AudioSourceComponent* MakeSource(const std::string& key, engine::Transform* parent);
    static void Sweep(std::vector<Source>& list);

    // Effects let go by ClearAll, destroyed as they finish.
    std::vector<Source> released_;
};

}  // namespace scrivel
