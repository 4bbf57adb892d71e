#include "ui/DialogComponents.h"

#include "economy/StoreMan.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/ui/ClickHandlers.h"
#include "ui/BackComponent.h"
#include "ui/DialogManager.h"
#include "ui/GetItemComponent.h"
#include "ui/LuckySpinComponent.h"

namespace scrivel {

void RegisterDialogComponents(engine::ComponentRegistry& r) {
    using engine::ClickHandlers;
    r.Register<DialogManager>("DialogManager");
    r.Register<StoreMan>("StoreMan");
    r.Register<BackComponent>("BackComponent");
    ClickHandlers::Register("BackComponent.OnBackClicked", &BackComponent::OnBackClicked);

    r.Register<GetItemComponent>("GetItemComponent");
    ClickHandlers::Register("GetItemComponent.OkClicked", &GetItemComponent::OkClicked);
    ClickHandlers::Register("GetItemComponent.CloseClicked", &GetItemComponent::CloseClicked);
    ClickHandlers::Register("GetItemComponent.OnWatchAdsClicked", &GetItemComponent::OnWatchAdsClicked);

    r.Register<LuckySpinComponent>("LuckySpinComponent");
}

}  // namespace scrivel
