/*
 * Draws one skin cell from two facts held by PlayerMan, whether the skin is owned and whether it
 * is the current one. Refresh is the single place that turns them into picture, lock and frame;
 * Init calls it directly and the UpdateSkin event calls it again later. ShowSelectAnim lights the
 * frame for a while regardless of both, for the page's random pick.
 */
#include "ui/ScrivelSkinItemComponent.h"

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Tweens.h"
#include "engine/ui/Image.h"
#include "player/PlayerMan.h"
#include "ui/DialogComponent.h"

namespace scrivel {

void ScrivelSkinItemComponent::BindFields(engine::FieldBinder& b) {
    b.Field("spSelect", spSelect);
    b.Field("spSkin", spSkin);
    b.Field("spLock", spLock);
}

void ScrivelSkinItemComponent::Start() {
    TTEventDispatcher::Instance()->AddEventListener(
        Constant::UpdateSkin, TTListenerSelector::Bind(this, &ScrivelSkinItemComponent::OnUpdateSkin));
}

void ScrivelSkinItemComponent::OnDestroy() {
    // The Exists check avoids reaching for a dispatcher that is already gone, as can happen at
    // shutdown.
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
}

void ScrivelSkinItemComponent::Init(const SkinConfig& config, int idx) {
    skinConfig = config;
    itemIndex = idx;
    Refresh();
}

bool ScrivelSkinItemComponent::IsOwned() const {
    return skinConfig && PlayerMan::Instance()->HasSkin(skinConfig->id);
}

// Does nothing before Init has given a config. The frame is switched off first and comes back only
// for an owned skin that is also the current one, so a cell that was worn before loses its frame
// here.
void ScrivelSkinItemComponent::Refresh() {
    if (!skinConfig) return;
    HideSelect();
    if (spSkin && spSkin->SetSprite(AppConstant::GamePrefix + "SkinsUI", skinConfig->image)) {
        // The picture keeps its proportions inside the cell.
        spSkin->preserveAspect = true;
    }
    const bool owned = IsOwned();
    if (spSkin) spSkin->gameObject().SetActive(owned);
    if (spLock) spLock->gameObject().SetActive(!owned);
    if (owned && PlayerMan::Instance()->GetCurrentSkinId() == skinConfig->id && spSelect)
        spSelect->gameObject().SetActive(true);
}

// A tap on a locked cell only makes the button sound. The cell does not redraw itself here; that
// is left to OnUpdateSkin.
void ScrivelSkinItemComponent::SkinClicked() {
    DialogComponent::PlayButton();
    if (!IsOwned()) return;
    PlayerMan::Instance()->SetCurrentSkinId(skinConfig->id);
}

void ScrivelSkinItemComponent::HideSelect() {
    if (spSelect) spSelect->gameObject().SetActive(false);
}

void ScrivelSkinItemComponent::ShowSelectedAnim() {
    if (spSelect) spSelect->gameObject().SetActive(true);
    Refresh();
}

void ScrivelSkinItemComponent::ShowSelectAnim(float delayTime, std::function<void()> callback) {
    if (spSelect) spSelect->gameObject().SetActive(true);
    const engine::Ref<ScrivelSkinItemComponent> self(this);
    engine::Tweens::DelayedCall(
        delayTime,
        [self, callback] {
            // Hidden before the callback, because the callback may light this very cell again. The
            // callback runs even if the cell is gone, so the chain is not cut.
            if (self) self->HideSelect();
            if (callback) callback();
        },
        this);
}

void ScrivelSkinItemComponent::OnUpdateSkin(const TTEvent&) {
    Refresh();
}

}  // namespace scrivel
