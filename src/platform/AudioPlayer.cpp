/*
 * Gives each sound an object of its own under the player's object and keeps a Ref to its source in
 * effects or musics. The switches are read when a sound is started, so turning one off does not by
 * itself silence what is already playing. Update destroys effects that have ended, including those
 * ClearAll moved to released_; music is left out of that sweep and stays until StopMusic or
 * StopMusics removes it.
 */
#include "platform/AudioPlayer.h"

#include "app/AppConstant.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "platform/AndroidUtils.h"
#include "platform/AudioData.h"

namespace scrivel {
namespace {

// The pointer leads into the AudioData component, so use it at once and do not keep it.
const std::string* NameOf(const engine::AudioSourceComponent* source) {
    if (!source) return nullptr;
    const AudioData* data = source->gameObject().GetComponent<AudioData>();
    return data ? &data->name : nullptr;
}

// False for a null source, so callers can pass ref.get() unchecked and use the source after a
// match.
bool Named(const engine::AudioSourceComponent* source, const std::string& name) {
    const std::string* n = NameOf(source);
    return n && *n == name;
}

}  // namespace

bool AudioPlayer::IsSwitchOn(const std::string& key) {
    // Absent (or unreadable) counts as on; only a stored 1 is on.
    return engine::Engine::Get().prefs().GetInt(key, 1) == 1;
}

void AudioPlayer::SetSwitch(const std::string& key, bool on) {
    engine::Engine::Get().prefs().SetInt(key, on ? 1 : 0);
}

// The new source is in no list yet; the caller must add it to effects or musics, or nothing here
// will stop or destroy it.
engine::AudioSourceComponent* AudioPlayer::MakeSource(const std::string& key, engine::Transform* parent) {
    engine::Engine& e = engine::Engine::Get();
    const std::string name = GetAudioName(key);
    engine::GameObject* go = e.world().CreateGameObject(name, parent);
    auto* source = go->AddComponent<engine::AudioSourceComponent>();
    // A key without a clip still gets its object: the silent source is swept on the next frame.
    source->SetClip(e.resources().Load<engine::AudioClip>(AppConstant::GamePrefix + AUDIO_PREFIX + key));
    // The stored name has "Sounds/" but not the game's prefix, matching GetAudioName: the key
    // "click" is found again as "Sounds/click".
    go->AddComponent<AudioData>()->name = name;
    return source;
}

void AudioPlayer::PlayEffectByKey(const std::string& effectName, bool loop, float pitch) {
    if (!IsEffectOn()) return;
    // Under the player's own object, which outlives scene loads, so an effect plays on through
    // one; and the scene's roots, which the UI keeps its canvases in order by, stay as they are.
    engine::AudioSourceComponent* source = MakeSource(effectName, &transform());
    source->SetLoop(loop);
    source->playOnAwake = true;
    source->SetVolume(1.0f);
    source->SetPitch(pitch);
    effects.emplace_back(source);
    source->SetEnabled(true);
    source->Play();
}

bool AudioPlayer::IsPlayingEffect(const std::string& effectName) const {
    const engine::AudioSourceComponent* source = GetEffectByName(GetAudioName(effectName));
    return source && source->IsPlaying();
}

engine::AudioSourceComponent* AudioPlayer::GetEffectByName(const std::string& name) const {
    for (auto it = effects.rbegin(); it != effects.rend(); ++it)
        if (engine::AudioSourceComponent* s = it->get(); Named(s, name)) return s;
    return nullptr;
}

void AudioPlayer::StopEffectByKey(const std::string& effectName, bool all) {
    const std::string name = GetAudioName(effectName);
    for (const Source& ref : effects) {
        engine::AudioSourceComponent* s = ref.get();
        if (!Named(s, name)) continue;
        s->Stop();
        if (!all) return;
    }
}

void AudioPlayer::StopAllEffects() {
    for (const Source& ref : effects)
        if (engine::AudioSourceComponent* s = ref.get()) s->Stop();
}

// Leaves music already playing alone: two calls with one key give two sources, and StopMusic
// removes both.
void AudioPlayer::PlayMusicByKey(const std::string& musicName, bool loop) {
    if (!IsMusicOn()) return;
    engine::AudioSourceComponent* source = MakeSource(musicName, &transform());
    source->SetLoop(loop);
    source->SetVolume(0.3f);
    musics.emplace_back(source);
    source->SetEnabled(true);
    source->Play();
}

void AudioPlayer::StopMusic(const std::string& musicName) {
    const std::string name = GetAudioName(musicName);
    // Runs backwards so that an erase shifts only entries already visited: in [a, b, a], stopping
    // a erases index 2, then 0, and b is not skipped.
    for (auto i = musics.size(); i-- > 0;) {
        engine::AudioSourceComponent* s = musics[i].get();
        if (!Named(s, name)) continue;
        s->Stop();
        gameObject().world().Destroy(&s->gameObject());
        musics.erase(musics.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AudioPlayer::StopMusics() {
    for (const Source& ref : musics) {
        if (engine::AudioSourceComponent* s = ref.get()) {
            s->Stop();
            gameObject().world().Destroy(&s->gameObject());
        }
    }
    // Also drops the refs whose source was already gone, which the loop passes over.
    musics.clear();
}

void AudioPlayer::PauseMusics() {
    for (const Source& ref : musics)
        if (engine::AudioSourceComponent* s = ref.get()) s->Pause();
}

void AudioPlayer::ResumeMusics() {
    for (const Source& ref : musics)
        if (engine::AudioSourceComponent* s = ref.get()) s->Resume();
}

bool AudioPlayer::IsMusicPlaying() const {
    // With the switch off the answer is false even if a track started earlier is still sounding.
    if (!IsMusicOn()) return false;
    for (const Source& ref : musics)
        if (const engine::AudioSourceComponent* s = ref.get(); s && s->IsPlaying()) return true;
    return false;
}

void AudioPlayer::ClearAll() {
    // Forgetting a source would leave its object, and its voice, alive for the whole process; the
    // voices run out after a few hundred scene loads. Keep sweeping them out of sight instead.
    released_.insert(released_.end(), effects.begin(), effects.end());
    // From here on StopEffectByKey, StopAllEffects and IsPlayingEffect no longer reach these
    // sounds; only the sweep of released_ does.
    effects.clear();
}

void AudioPlayer::VibrateShort() {
    if (IsVibrateOn()) AndroidUtils::Instance()->CallStatic("vibrateShort");
}

void AudioPlayer::VibrateLong() {
    if (IsVibrateOn()) AndroidUtils::Instance()->CallStatic("vibrateLong");
}

void AudioPlayer::Vibrate(const std::string& name) {
    if (IsVibrateOn()) AndroidUtils::Instance()->CallStatic("vibrate", {name});
}

void AudioPlayer::Sweep(std::vector<Source>& list) {
    for (auto i = list.size(); i-- > 0;) {
        engine::AudioSourceComponent* s = list[i].get();
        // What remains is either a source that no longer plays, whose object is destroyed, or a
        // ref to one already gone, which is just erased.
        if (s && s->IsPlaying()) continue;
        if (s) s->gameObject().world().Destroy(&s->gameObject());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void AudioPlayer::Update() {
    Sweep(effects);
    Sweep(released_);
}

}  // namespace scrivel
