/*
 * Shows the sound, music and vibration switches and flips them on a press. The dialog keeps no
 * copy of the settings: each switch handler reads the current value from AudioPlayer, writes back
 * its opposite and calls Refresh, which sets the pictures from AudioPlayer again. The pictures
 * therefore follow what the player reports, not what was pressed.
 */
#include "ui/SettingComponent.h"

#include "app/AppConstant.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "platform/ShareManager.h"
#include "ui/DialogManager.h"
#include "util/Utils.h"

namespace scrivel {

SettingComponent* SettingComponent::CreateAndPop() {
    auto* dlg = Load<SettingComponent>("Prefabs/SettingView");
    if (!dlg) return nullptr;
    // Filled in before Popup, so the dialog doesn't first appear with the switches as the prefab
    // has them.
    dlg->InitWith();
    dlg->Popup();
    return dlg;
}

void SettingComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndAudioOn", ndAudioOn);
    b.Field("ndAudioOff", ndAudioOff);
    b.Field("ndVibrateOn", ndVibrateOn);
    b.Field("ndVibrateOff", ndVibrateOff);
    b.Field("ndMusicOn", ndMusicOn);
    b.Field("ndMusicOff", ndMusicOff);
    b.Field("lblVersion", lblVersion);
}

void SettingComponent::InitWith() {
    Refresh();
    if (lblVersion) lblVersion->SetText("v" + Utils::GetVersion());
}

void SettingComponent::Refresh() {
    const AudioPlayer& a = *AudioPlayer::Instance();
    // Exactly one node of a pair is active when both are bound; an unbound node is skipped and its
    // partner still set.
    const auto show = [](const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
                         bool isOn) {
        if (on) on->SetActive(isOn);
        if (off) off->SetActive(!isOn);
    };
    show(ndAudioOn, ndAudioOff, a.IsEffectOn());
    show(ndMusicOn, ndMusicOff, a.IsMusicOn());
    show(ndVibrateOn, ndVibrateOff, a.IsVibrateOn());
}

void SettingComponent::AudioClicked() {
    PlayButton();  // before the switch: turning effects on plays no click, turning them off does
    AudioPlayer& a = *AudioPlayer::Instance();
    a.SetEffectOn(!a.IsEffectOn());
    Refresh();
}

void SettingComponent::MusicClicked() {
    PlayButton();
    AudioPlayer& a = *AudioPlayer::Instance();
    a.SetMusicOn(!a.IsMusicOn());
    // Asks for the value again after the change, so this is the new state: switching off pauses
    // the running tracks, and switching on resumes them.
    if (a.IsMusicOn())
        a.ResumeMusics();
    else
        a.PauseMusics();
    Refresh();
}

void SettingComponent::VibrateClicked() {
    PlayButton();
    AudioPlayer& a = *AudioPlayer::Instance();
    a.SetVibrateOn(!a.IsVibrateOn());
    Refresh();
}

void SettingComponent::ContactClicked() {
    PlayButton();
    // Subject and body are looked up at the press, so they come from the localization in use at
    // that moment.
    auto& loc = engine::Engine::Get().localization();
    ShareManager::Instance()->SendEmail(AppConstant::FeedBackEmail, loc.GetTerm("feed_back_title"),
                                        loc.GetTerm("feed_back_content"));
}

void SettingComponent::CloseClicked() {
    PlayButton();
    Close();
}

}  // namespace scrivel
