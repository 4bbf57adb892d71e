/*
 * Offers resume, restart or a return to the selection scene while a game is paused. The caller
 * supplies the first two as actions, which run before the dialog closes; going home is handled
 * here and runs neither.
 */
#include "ui/PauseComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/ui/Button.h"
#include "ui/BackComponent.h"
#include "ui/DialogManager.h"

namespace scrivel {

PauseComponent* PauseComponent::CreateAndPop(std::function<void()> resume, std::function<void()> restart) {
    auto* dlg = Load<PauseComponent>(ViewPath("PauseView"));
    // Neither action runs when the view is missing, so a caller has to check for null before
    // relying on the dialog to resume.
    if (!dlg) return nullptr;
    dlg->InitWith(std::move(resume), std::move(restart));
    dlg->Popup();
    return dlg;
}

void PauseComponent::BindFields(engine::FieldBinder& b) {
    b.Field("btnResume", btnResume);
    b.Field("btnRestart", btnRestart);
}

void PauseComponent::InitWith(std::function<void()> resume, std::function<void()> restart) {
    resumeAction = std::move(resume);
    restartAction = std::move(restart);
}

void PauseComponent::ResumeClicked() {
    PlayButton();
    if (resumeAction) resumeAction();
    Close();
}

void PauseComponent::RestartClicked() {
    PlayButton();
    if (restartAction) restartAction();
    Close();
}

void PauseComponent::HomeClicked() {
    PlayButton();
    Close();
    // The time scale belongs to the engine, not to the scene, so a changed value would carry over
    // into the selection scene.
    engine::Engine::Get().timeState().timeScale = 1.0f;
    engine::Engine::Get().scenes().LoadScene(BackComponent::SELECT_SCENE);
}

}  // namespace scrivel
