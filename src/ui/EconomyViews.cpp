#include "ui/EconomyViews.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ClickHandlers.h"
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
    r.Register<PageView>("PageView");
    r.Register<Wheel>("Wheel");

    r.Register<ScrivelStoreComponent>("ScrivelStoreComponent");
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
}

}  // namespace scrivel
