/*
 * Opens the fail dialog and handles its buttons: restart hands control back through
 * reviveCallback, while home leaves it uncalled and loads the menu scene.
 */
#include "ui/FailComponent.h"

#include "app/AppConstant.h"
#include "engine/core/Engine.h"

namespace scrivel {

FailComponent* FailComponent::CreateAndPop(std::function<void()> reviveCallback) {
    auto* dlg = Load<FailComponent>(ViewPath("FailView"));
    if (!dlg) return nullptr;
    dlg->Init(std::move(reviveCallback));
    dlg->Popup();
    return dlg;
}

void FailComponent::RestartClicked() {
    PlayButton();
    // Moved out and cleared before Close, so it runs at most once.
    auto cb = std::move(reviveCallback);
    reviveCallback = nullptr;
    Close();
    if (cb) cb();
}

void FailComponent::HomeClicked() {
    PlayButton();
    Close();
    engine::Engine::Get().scenes().LoadScene(AppConstant::ScenePrefix + "MenuScene");
}

}  // namespace scrivel
