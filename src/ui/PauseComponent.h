#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Button;
}

namespace scrivel {

// The pause dialog ("PauseView"): resume or restart. Its home button leads to the title
// selection, which this build does not ship, so the button is hidden.
class PauseComponent : public DialogComponent {
public:
    engine::Ref<engine::Button> btnResume, btnRestart;
    std::function<void()> resumeAction, restartAction;

    static PauseComponent* CreateAndPop(std::function<void()> resume, std::function<void()> restart);
    void BindFields(engine::FieldBinder& b) override;
    void InitWith(std::function<void()> resume, std::function<void()> restart);
    void Start() override { ShowOwnBanner(); }
    void ResumeClicked();
    void RestartClicked();
    void HomeClicked();
    bool OnBackPressed() override {
        ResumeClicked();
        return true;
    }
};

}  // namespace scrivel
