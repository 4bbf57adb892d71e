/*
 * Counts down in Update and ends in Close, which hands the callback the value of revived. The
 * timeout and the close button get there with revived still false; a watched video sets it first.
 * While the video request is pending, stopped keeps the countdown from closing the offer.
 */
#include "ui/ReviveComponent.h"

#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "platform/AdsManager.h"
#include "ui/DialogManager.h"

namespace scrivel {

ReviveComponent* ReviveComponent::CreateAndPop(std::function<void(bool)> reviveCallback) {
    auto* dlg = Load<ReviveComponent>(ViewPath("ReviveView"));
    if (!dlg) {
        // Without the view the offer counts as declined, so the caller still gets its answer.
        if (reviveCallback) reviveCallback(false);
        return nullptr;
    }
    dlg->Init(std::move(reviveCallback));
    dlg->Popup();
    return dlg;
}

void ReviveComponent::BindFields(engine::FieldBinder& b) {
    b.Field("countDownText", countDownText);
    b.Field("time", time);
}

void ReviveComponent::Update() {
    if (stopped) return;
    time -= engine::Time::deltaTime();
    // The cast drops the fraction: 3.98 shows as 3, and the last second shows as 0.
    if (countDownText) countDownText->SetText(std::to_string(static_cast<int>(time)));
    if (time < 0.0f) Close();
}

void ReviveComponent::ContinueClicked() {
    PlayButton();
    if (!AdsManager::Instance()->IsRewardVideoReady()) return;
    stopped = true;
    engine::Ref<ReviveComponent> self(this);
    StoreMan::Instance()->CheckAndShowRewardVideo("revive", [self](bool result) {
        if (!result || !self) return;
        self->revived = true;
        self->Close();
    });
}

void ReviveComponent::CloseClicked() {
    PlayButton();
    Close();
}

void ReviveComponent::Close() {
    // Moved out and cleared before the call, so a second Close finds no callback and the answer is
    // given once.
    auto cb = std::move(reviveCallback);
    reviveCallback = nullptr;
    stopped = true;
    DialogManager::Instance()->Close(&gameObject());
    if (cb) cb(revived);
}

}  // namespace scrivel
