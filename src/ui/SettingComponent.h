#pragma once
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace scrivel {

// Sound effects, music and vibration switches, the version and the contact address ("SettingView",
// a framework view without the title prefix).
class SettingComponent : public DialogComponent {
public:
    engine::Ref<engine::GameObject> ndAudioOn, ndAudioOff, ndVibrateOn, ndVibrateOff, ndMusicOn, ndMusicOff;
    engine::Ref<engine::Text> lblVersion;

    static SettingComponent* CreateAndPop();
    void BindFields(engine::FieldBinder& b) override;
    void InitWith();
    void Refresh();
    void AudioClicked();
    void MusicClicked();
    void VibrateClicked();
    void ContactClicked();
    void CloseClicked();
};

}  // namespace scrivel
