/*
 * Pages through a picture guide. The member index is the single state: UpdateGuide derives the
 * picture, text and lit indicator from it, and NextClicked advances it until it passes MaxIndex
 * and the dialog closes.
 */
#include "ui/NewbieComponent.h"

#include "app/AppConstant.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace scrivel {

NewbieComponent* NewbieComponent::CreateAndPop() {
    auto* dlg = Load<NewbieComponent>(ViewPath("NewbieView"));
    if (!dlg) return nullptr;
    // Fills page 1 before the dialog is shown.
    dlg->UpdateGuide();
    dlg->Popup();
    return dlg;
}

void NewbieComponent::BindFields(engine::FieldBinder& b) {
    b.Field("image", image);
    b.Field("text", text);
    b.Field("indicators", indicators);
    b.Field("MaxIndex", MaxIndex);
}

void NewbieComponent::UpdateGuide() {
    // Pages count from 1, so the first one uses "guide_1" and "newbie_1".
    const std::string n = std::to_string(index);
    if (image) image->SetSprite(AppConstant::GamePrefix + "UI", "guide_" + n);
    if (text) text->SetText(engine::Engine::Get().localization().GetTerm("newbie_" + n));
    // Indicators count from 0 and pages from 1: on page 2, indicators[1] is the one switched on.
    for (std::size_t i = 0; i < indicators.size(); ++i)
        if (indicators[i]) indicators[i]->SetActive(index == static_cast<int>(i) + 1);
}

void NewbieComponent::NextClicked() {
    PlayButton();
    ++index;
    if (index <= MaxIndex)
        UpdateGuide();
    else
        Close();
}

}  // namespace scrivel
