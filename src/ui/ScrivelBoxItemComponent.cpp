/*
 * Takes one chest from tap to prize. BoxClicked spends a key from the count shared in GameMan,
 * then PlayFlyBoxAnim draws the prize, shows it, announces the opening, has the prize granted and
 * starts the animation. The chest never touches the room directly; it reaches it through the
 * dispatched event.
 */
#include "ui/ScrivelBoxItemComponent.h"

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogComponent.h"

namespace scrivel {

void ScrivelBoxItemComponent::BindFields(engine::FieldBinder& b) {
    b.Field("ndItem", ndItem);
    b.Field("ndBox", ndBox);
    b.Field("sprItem", sprItem);
    b.Field("lbCount", lbCount);
    b.Field("animator", animator);
}

void ScrivelBoxItemComponent::Start() {
    // Testing opened keeps a Start that runs after the opening from switching the animation off
    // again.
    if (animator && !opened) animator->SetEnabled(false);
}

void ScrivelBoxItemComponent::InitWith(const BoxConfig& /*config*/, int i) {
    idx = i;
    opened = false;
    if (ndItem) ndItem->SetActive(false);
    if (ndBox) ndBox->SetActive(true);
    if (animator) animator->SetEnabled(false);
}

void ScrivelBoxItemComponent::BoxClicked() {
    DialogComponent::PlayButton();
    GameMan& gm = *GameMan::Instance();
    if (gm.currentKeyCount <= 0 || opened) return;
    // The key must go before PlayFlyBoxAnim dispatches its event, because the room redraws its key
    // marks from this count while handling it.
    gm.currentKeyCount -= 1;
    PlayFlyBoxAnim();
}

void ScrivelBoxItemComponent::PlayFlyBoxAnim() {
    // From here on a further tap on this chest returns early in BoxClicked and costs no key.
    opened = true;
    if (ndItem) ndItem->SetActive(true);
    data = GameMan::Instance()->RandomBox();
    if (sprItem) {
        if (const auto sprite = data.GetSpriteName()) {
            // The size is fitted only when the sprite was really set; otherwise the image keeps
            // the size it had.
            if (sprItem->SetSprite(AppConstant::GamePrefix + sprite->atlas, sprite->name))
                sprItem->SetNativeSize();
        }
        const float scale = data.type == ItemType::SKIN ? 0.5f : 1.0f;
        sprItem->transform().SetLocalScale(glm::vec3(scale));
    }
    if (lbCount) lbCount->SetText("X" + std::to_string(data.count));
    AudioPlayer::Instance()->PlayEffectByKey("open_box");
    // The room counts the opened chest and shows its blocks before the prize is granted.
    TTEventDispatcher::Instance()->DispatchEvent(Constant::OpenKeyBox, nullptr);
    StoreMan::Instance()->ClaimBoxReward(data);
    if (animator) animator->SetEnabled(true);
}

}  // namespace scrivel
