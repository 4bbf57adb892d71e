/*
 * Shows a prize and passes control on when it is dismissed: CreateAndPop loads and fills the view,
 * and OkClicked closes it and then runs endAction.
 */
#include "ui/GetItem3DComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "platform/AudioPlayer.h"
#include "ui/DialogManager.h"

namespace scrivel {

GetItem3DComponent* GetItem3DComponent::CreateAndPop(const std::string& materialPath, int count,
                                                     std::function<void()> endAction) {
    auto* dlg = Load<GetItem3DComponent>(ViewPath("GetItem3DView"));
    if (!dlg) {
        // Runs the action even when the view cannot be loaded, so whatever the caller waits for
        // still happens.
        if (endAction) endAction();
        return nullptr;
    }
    dlg->InitWith(materialPath, count, std::move(endAction));
    dlg->Popup();
    return dlg;
}

void GetItem3DComponent::BindFields(engine::FieldBinder& b) {
    b.Field("itemCount", itemCount);
    b.Field("itemImage", itemImage);
}

void GetItem3DComponent::InitWith(const std::string& materialPath, int count, std::function<void()> action) {
    if (itemCount) itemCount->SetText("+" + std::to_string(count));
    if (itemImage) {
        if (auto* r = itemImage->GetComponentInChildren<engine::MeshRenderer>(true)) {
            // If the material does not load, the model keeps the one it has.
            if (auto m = engine::Engine::Get().resources().Load<engine::Material>(materialPath))
                r->SetMaterials({m});
        }
    }
    endAction = std::move(action);
    AudioPlayer::Instance()->PlayEffectByKey("get_items");
}

void GetItem3DComponent::OkClicked() {
    PlayButton();
    // Emptied before closing, so a second press cannot run it again. It is called last, when this
    // dialog is off the stack and the action can open another.
    auto action = std::move(endAction);
    endAction = nullptr;
    DialogManager::Instance()->Close(&gameObject());
    if (action) action();
}

}  // namespace scrivel
