/*
 * Warns that diamonds are short and offers a video that earns some. The factory fills the dialog
 * before popping it up. The OK button asks the store for the video and leaves the dialog open;
 * closing, also by the back key, is what runs the end action.
 */
#include "ui/LackDiamondsComponent.h"

#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"

namespace scrivel {

LackDiamondsComponent* LackDiamondsComponent::CreateAndPop(std::function<void()> action) {
    auto* dlg = Load<LackDiamondsComponent>(ViewPath("LackDiamondsView"));
    if (!dlg) return nullptr;
    dlg->InitWith(std::move(action));
    dlg->Popup();
    return dlg;
}

void LackDiamondsComponent::BindFields(engine::FieldBinder& b) { b.Field("diamondText", diamondText); }

void LackDiamondsComponent::InitWith(std::function<void()> action) {
    AudioPlayer::Instance()->PlayEffectByKey("warning");
    // The amount an earned video really grants.
    if (diamondText) diamondText->SetText("+" + std::to_string(StoreMan::GetWatchAdsDiamonds()));
    endAction = std::move(action);
}

void LackDiamondsComponent::OkClicked() {
    PlayButton();
    // No callback is passed, so the video's result does not come back to this dialog.
    StoreMan::Instance()->CheckAndShowRewardVideo("lack_diamonds", nullptr);
}

void LackDiamondsComponent::CloseClicked() {
    PlayButton();
    // Taken out and cleared before it runs, so a second close cannot run it again. It runs while
    // the dialog is still open.
    auto action = std::move(endAction);
    endAction = nullptr;
    if (action) action();
    DialogManager::Instance()->Close(&gameObject());
}

}  // namespace scrivel
