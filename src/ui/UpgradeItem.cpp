/*
 * Shows one upgrade with its level and next price, and sells that next level. Refresh works out
 * everything on display from PlayerMan and the cost table and picks one of three faces; it runs
 * after Init, after a purchase and on every diamond event. A press pays with diamonds when they
 * reach costDiamonds, and otherwise asks for a video. Init has to set the type, since until then
 * the item stands for RewardCount.
 */
#include "ui/UpgradeItem.h"

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "config/ConfigMan.h"
#include "config/Constant.h"
#include "economy/StoreMan.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "player/PlayerMan.h"

namespace scrivel {
namespace {

struct Look {
    const char* icon;
    const char* name;
};

Look LookOf(UpgradeType type) {
    switch (type) {
        case UpgradeType::RewardCount:
            return {"buff_1", "更多奖励"};
        case UpgradeType::PencilAdd:
            return {"buff_2", "更高长度"};
        case UpgradeType::PencilConsume:
            return {"buff_3", "更少磨损"};
    }
    // Reached only by a value outside the enum; the null icon makes Refresh keep the sprite
    // already there.
    return {nullptr, ""};
}

}  // namespace

void UpgradeItem::BindFields(engine::FieldBinder& b) {
    b.Field("lblName", lblName);
    b.Field("lblIcon", lblIcon);
    b.Field("ndDiamond", ndDiamond);
    b.Field("ndWatchAds", ndWatchAds);
    b.Field("ndUpgradeFull", ndUpgradeFull);
    b.Field("lblDiamond", lblDiamond);
    b.Field("lblLevel", lblLevel);
    b.Field("ndAnim", ndAnim);
    b.Field("ndUpgrade", ndUpgrade);
    b.Field("button", button);
}

void UpgradeItem::Start() {
    TTEventDispatcher::Instance()->AddEventListener(
        Constant::UpdateDiamonds, TTListenerSelector::Bind(this, &UpgradeItem::OnUpdateDiamonds));
}

void UpgradeItem::OnDestroy() {
    // Takes back the listener added in Start, so that no diamond event is sent to a destroyed
    // item.
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
}

void UpgradeItem::Init(UpgradeType type) {
    upgradeType = type;
    if (ndAnim) ndAnim->SetActive(false);
    Refresh();
}

void UpgradeItem::Refresh() {
    // Everything is hidden first, so the branches below only switch on what their face needs.
    // ndAnim is left out, which lets a click animation play on through the Refresh that follows a
    // purchase.
    for (const auto& nd : {ndWatchAds, ndDiamond, ndUpgradeFull, ndUpgrade})
        if (nd) nd->SetActive(false);
    const Look look = LookOf(upgradeType);
    if (lblIcon && look.icon) lblIcon->SetSprite(AppConstant::GamePrefix + "UI", look.icon);
    if (lblName) lblName->SetText(look.name);
    const int n = PlayerMan::Instance()->GetUpgradeCount(upgradeType);
    if (lblLevel) lblLevel->SetText(std::to_string(n) + "级");
    const std::vector<int>* costs = ConfigMan::Instance()->GetUpgradeCosts(upgradeType);
    const int prices = costs ? static_cast<int>(costs->size()) : 0;
    engine::Log::Info("count:" + std::to_string(n) + ",cost count:" + std::to_string(prices));
    // n is the number of levels bought and also the index of the next price. With costs 100, 200
    // and 300, n = 1 asks 200 and n = 3 is full. A missing table counts as no prices and shows as
    // full too.
    if (n >= 0 && n < prices) {
        costDiamonds = (*costs)[static_cast<std::size_t>(n)];
        if (lblDiamond) lblDiamond->SetText(std::to_string(costDiamonds));
        if (button) button->interactable = true;
        // Compares with costDiamonds, so the new price has to be stored before this call.
        if (IsDiamondEnough()) {
            face_ = Face::Diamond;
            if (ndDiamond) ndDiamond->SetActive(true);
            if (ndUpgrade) ndUpgrade->SetActive(true);
        } else {
            face_ = Face::WatchAds;
            if (ndWatchAds) ndWatchAds->SetActive(true);
        }
    } else {
        face_ = Face::Full;
        if (button) button->interactable = false;
        if (ndUpgradeFull) ndUpgradeFull->SetActive(true);
    }
}

bool UpgradeItem::IsDiamondEnough() const {
    return PlayerMan::Instance()->GetDiamonds() >= costDiamonds;
}

void UpgradeItem::PlayClickAnim() {
    if (!ndAnim) return;
    ndAnim->SetActive(true);
    if (auto* anim = ndAnim->GetComponent<engine::Animator>()) anim->SetTrigger("Anim");
}

void UpgradeItem::OnUpgradeClicked() {
    AudioPlayer::Instance()->PlayEffectByKey("button");
    // Comes before the price check because a full item keeps the costDiamonds of an earlier level,
    // which must not be charged.
    if (face_ == Face::Full) return;
    // Checks the balance at the moment of the press and doesn't rely on the face shown.
    if (!IsDiamondEnough()) {
        const engine::Ref<UpgradeItem> self(this);
        // Copied so that a watched video still adds its level when the item is gone by then; self
        // is needed only for the display.
        const UpgradeType type = upgradeType;
        StoreMan::Instance()->CheckAndShowRewardVideo("upgrade", [self, type](bool watched) {
            if (!watched) return;
            PlayerMan::Instance()->AddUpgradeCount(type);
            if (!self) return;
            self->PlayClickAnim();
            self->Refresh();
        });
        return;
    }
    PlayClickAnim();
    PlayerMan::Instance()->AddDiamonds(-costDiamonds, "upgrade", "upgrade", 1, true);
    PlayerMan::Instance()->AddUpgradeCount(upgradeType);
    // Needed even if spending the diamonds has already caused a refresh, because that one ran
    // before the level was added.
    Refresh();
}

void UpgradeItem::OnUpdateDiamonds(const TTEvent&) {
    Refresh();
}

}  // namespace scrivel
