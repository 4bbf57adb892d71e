/*
 * Ties the economy screens to the names by which they are looked up. The first function registers
 * component types and button handlers, then calls the second, which registers debug entries that
 * open the same screens with prepared contents. Those entries change the live PlayerMan before or
 * after opening a view, so what they set outlasts the dialog. Two of them act a moment after the
 * view opens and hold it by reference in case it closes first.
 */
#include "ui/EconomyViews.h"

#include "config/ConfigMan.h"
#include "config/GameMan.h"
#include "economy/PopupMan.h"
#include "economy/ScrivelKeyItem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Tweens.h"
#include "engine/ui/ClickHandlers.h"
#include "player/PlayerMan.h"
#include "ui/DebugDialogs.h"
#include "ui/PageView.h"
#include "ui/ScrivelBoxComponent.h"
#include "ui/ScrivelBoxItemComponent.h"
#include "ui/ScrivelDailyBonusComponent.h"
#include "ui/ScrivelDailyBonusItemComponent.h"
#include "ui/ScrivelSkinItemComponent.h"
#include "ui/ScrivelSkinPageComponent.h"
#include "ui/ScrivelStoreComponent.h"
#include "ui/ScrivelWheelComponent.h"
#include "ui/UpgradeItem.h"
#include "ui/Wheel.h"

namespace scrivel {

void RegisterEconomyViewComponents(engine::ComponentRegistry& r) {
    using engine::ClickHandlers;
    r.Register<ScrivelKeyItem>("ScrivelKeyItem");
    r.Register<PageView>("PageView");
    r.Register<Wheel>("Wheel");

    r.Register<ScrivelStoreComponent>("ScrivelStoreComponent");
    // Handler keys here are the class name, a dot and the method name. They are plain strings, so
    // the compiler does not notice when a renamed method and its key drift apart.
    ClickHandlers::Register("ScrivelStoreComponent.DiamondGetSkinClicked",
                            &ScrivelStoreComponent::DiamondGetSkinClicked);
    ClickHandlers::Register("ScrivelStoreComponent.WatchAdsGetDiamondsClicked",
                            &ScrivelStoreComponent::WatchAdsGetDiamondsClicked);
    ClickHandlers::Register("ScrivelStoreComponent.CloseClicked", &ScrivelStoreComponent::CloseClicked);
    r.Register<ScrivelSkinPageComponent>("ScrivelSkinPageComponent");
    r.Register<ScrivelSkinItemComponent>("ScrivelSkinItemComponent");
    ClickHandlers::Register("ScrivelSkinItemComponent.SkinClicked", &ScrivelSkinItemComponent::SkinClicked);

    r.Register<ScrivelBoxComponent>("ScrivelBoxComponent");
    ClickHandlers::Register("ScrivelBoxComponent.WatchAdsClicked", &ScrivelBoxComponent::WatchAdsClicked);
    ClickHandlers::Register("ScrivelBoxComponent.CloseClicked", &ScrivelBoxComponent::CloseClicked);
    ClickHandlers::Register("ScrivelBoxComponent.AllCompletedClicked",
                            &ScrivelBoxComponent::AllCompletedClicked);
    r.Register<ScrivelBoxItemComponent>("ScrivelBoxItemComponent");
    ClickHandlers::Register("ScrivelBoxItemComponent.BoxClicked", &ScrivelBoxItemComponent::BoxClicked);

    r.Register<ScrivelWheelComponent>("ScrivelWheelComponent");
    ClickHandlers::Register("ScrivelWheelComponent.RewardedVideoClicked",
                            &ScrivelWheelComponent::RewardedVideoClicked);
    ClickHandlers::Register("ScrivelWheelComponent.CloseClicked", &ScrivelWheelComponent::CloseClicked);

    r.Register<ScrivelDailyBonusComponent>("ScrivelDailyBonusComponent");
    ClickHandlers::Register("ScrivelDailyBonusComponent.ClaimClicked",
                            &ScrivelDailyBonusComponent::ClaimClicked);
    ClickHandlers::Register("ScrivelDailyBonusComponent.CloseClicked",
                            &ScrivelDailyBonusComponent::CloseClicked);
    r.Register<ScrivelDailyBonusItemComponent>("ScrivelDailyBonusItemComponent");

    r.Register<UpgradeItem>("UpgradeItem");
    ClickHandlers::Register("UpgradeItem.OnUpgradeClicked", &UpgradeItem::OnUpgradeClicked);
    // Runs with the normal registration, so the debug entries exist whenever these views do; they
    // do nothing until one is opened by name.
    RegisterEconomyDebugViews();
}

namespace {

// A player a few levels in: some skins, some diamonds.
void SamplePlayer(int diamonds) {
    PlayerMan& pm = *PlayerMan::Instance();
    // Skin 5 is among the claimed ones, so the skin made current on the next line is one the
    // player owns.
    for (int id : {2, 3, 5, 8, 12}) pm.SetClaimedSkin(id);
    pm.SetCurrentSkinId(5);
    // Tops the balance up and never lowers it: with 860 asked for, a player with 200 gets 660
    // more, and one with 1000 is left alone.
    if (pm.GetDiamonds() < diamonds) pm.AddDiamonds(diamonds - pm.GetDiamonds(), "debug", "", 0, false);
}

}  // namespace

void RegisterEconomyDebugViews() {
    using R = DebugDialogs;
    // The sample player is set up before the store is created, so the store opens on those skins
    // and diamonds.
    R::Register("SkinView", [] {
        SamplePlayer(860);
        ScrivelStoreComponent::CreateAndPop();
    });
    R::Register("SkinViewPage2", [] {
        SamplePlayer(860);
        if (auto* store = ScrivelStoreComponent::CreateAndPop())
            if (PageView* pv = store->GetCurrentPageView()) {
                // The pager settles on its first frame; then page on.
                const engine::Ref<PageView> page(pv);
                // The store may be closed within the 0.1 seconds, so the callback holds a Ref and
                // tests it instead of keeping the raw pointer. Pages count from zero, so 1 is the
                // second page.
                engine::Tweens::DelayedCall(
                    0.1f,
                    [page] {
                        if (page) page->pageTo(1);
                    },
                    pv);
            }
    });
    // Claims each skin in the configuration, whatever its id. Diamonds and the current skin are
    // not touched, unlike in the entries that use SamplePlayer.
    R::Register("SkinViewAllOwned", [] {
        for (const SkinConfig& s : ConfigMan::Instance()->skinConfigs)
            PlayerMan::Instance()->SetClaimedSkin(s.id);
        ScrivelStoreComponent::CreateAndPop();
    });
    R::Register("WheelView", [] { ScrivelWheelComponent::CreateAndPop(nullptr, nullptr); });
    R::Register("ChestRoom", [] { ScrivelBoxComponent::CreateAndPop(nullptr); });
    R::Register("ChestRoomOpened", [] {
        auto* room = ScrivelBoxComponent::CreateAndPop(nullptr);
        if (!room) return;
        // Once the room listens for its chests (its first frame), three are tapped: no key is left.
        const engine::Ref<ScrivelBoxComponent> ref(room);
        // The wait lets the room finish starting; a tap made right after CreateAndPop would come
        // before it listens.
        engine::Tweens::DelayedCall(
            0.1f,
            [ref] {
                if (!ref) return;
                // Positions in the cell list, counted from zero, so the room needs at least nine
                // cells. A cell without a box component is passed over.
                for (int i : {0, 4, 8})
                    if (auto* chest =
                            ref->cells[static_cast<std::size_t>(i)]->GetComponent<ScrivelBoxItemComponent>())
                        chest->BoxClicked();
            },
            room);
    });
    R::Register("DailyRewardView", [] {
        // Set before the dialog is created, so the streak is already in place when it opens.
        PlayerMan::Instance()->player.consecutiveLoginDays = 3;
        ScrivelDailyBonusComponent::CreateAndPop();
    });
    R::Register("ExpiredSkinOffer", [] {
        PlayerMan& pm = *PlayerMan::Instance();
        pm.SetClaimedSkin(7);
        // The skin must be both claimed and given an end time before CheckExpiredSkin runs, since
        // that call is what brings up the offer.
        pm.player.skinTimeMap->emplace(7, 1);  // ended long ago
        PopupMan::Instance()->CheckExpiredSkin();
    });
    // Goes through PopupMan rather than creating a dialog directly, so the conditions it checks
    // still apply.
    R::Register("FreeSkinOffer", [] { PopupMan::Instance()->CheckWatchAdsGetSkin(nullptr); });
}

}  // namespace scrivel
