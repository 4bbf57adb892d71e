/*
 * Offers the player's waiting skin in return for a video. Init copies the waiting id into skinId_,
 * and the hand-over works from that copy because it clears the player's own field. Once the skin
 * is owned, an item dialog shows it, and that dialog's callback closes this one. Close then runs
 * closeAction, on which the calling flow waits.
 */
#include "ui/ScrivelGetSkinComponent.h"

#include "app/AppConstant.h"
#include "config/ConfigMan.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "platform/AnalyseManager.h"
#include "player/PlayerMan.h"
#include "ui/DialogManager.h"
#include "ui/GetItemComponent.h"

namespace scrivel {

ScrivelGetSkinComponent* ScrivelGetSkinComponent::CreateAndPop(std::function<void()> closeAction) {
    auto* dlg = Load<ScrivelGetSkinComponent>(ViewPath("SkinUnlock"));
    if (!dlg) {
        // Without the view nothing would ever call Close, so the caller's flow is continued here.
        if (closeAction) closeAction();
        return nullptr;
    }
    dlg->Init(std::move(closeAction));
    dlg->Popup();
    return dlg;
}

void ScrivelGetSkinComponent::BindFields(engine::FieldBinder& b) {
    b.Field("skin", skin);
}

void ScrivelGetSkinComponent::Init(std::function<void()> action) {
    closeAction = std::move(action);
    skinId_ = PlayerMan::Instance()->player.waitSkinId;
    const SkinConfig* cfg = ConfigMan::Instance()->GetSkinConfig(skinId_);
    // An unknown id leaves the picture as the template has it; WatchClicked looks the skin up
    // again and logs the miss.
    if (cfg && skin) skin->SetSprite(AppConstant::GamePrefix + "SkinsUI", cfg->image);
}

void ScrivelGetSkinComponent::WatchClicked() {
    PlayButton();
    engine::Ref<ScrivelGetSkinComponent> self(this);
    // The skin on offer now: a video watched to the end hands it over even when the dialog was
    // closed (and the waiting skin cleared) while the answer was on its way.
    const int skinId = skinId_;
    StoreMan::Instance()->CheckAndShowRewardVideo("watch_get_skins", [self, skinId](bool result) {
        // The dialog stays open after an unwatched video, with the skin still waiting.
        if (!result) return;
        PlayerMan& pm = *PlayerMan::Instance();
        const SkinConfig* cfg = ConfigMan::Instance()->GetSkinConfig(skinId);
        if (!cfg) {
            engine::Log::Error("ScrivelGetSkinComponent: no skin " + std::to_string(skinId) +
                               " to hand over");
            if (self) self->Close();
            return;
        }
        const SkinConfig skinCfg = *cfg;
        GameMan::Instance()->OnWatchAdsSkinOwned(skinCfg);
        // Progress and waiting id are reset only after the skin is owned, so a failed lookup above
        // leaves both untouched.
        pm.SetSkinPercent(0.0f);
        pm.SetWaitSkinId(0);
        const auto sprite = skinCfg.GetSpriteName();
        GetItemComponent::CreateAndPop(sprite, "+1", [self](bool) {
            if (self) self->Close();
        });
    });
}

void ScrivelGetSkinComponent::CloseClicked() {
    PlayButton();
    Close();
}

void ScrivelGetSkinComponent::Close() {
    // Taking the action out first means a repeated Close cannot run it twice.
    auto action = std::move(closeAction);
    closeAction = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (action) action();
}

}  // namespace scrivel
