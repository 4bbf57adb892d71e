#pragma once
#include <functional>

#include "ui/DialogComponent.h"

namespace scrivel {

// The fail dialog ("FailView"): restart. Its home button leads to the title's menu scene, which
// this build does not ship, so the button is hidden.
class FailComponent : public DialogComponent {
public:
    std::function<void()> reviveCallback;

    static FailComponent* CreateAndPop(std::function<void()> reviveCallback);
    void Init(std::function<void()> reviveAction) { reviveCallback = std::move(reviveAction); }
    void Start() override { ShowOwnBanner(); }
    void RestartClicked();
    void HomeClicked();
    bool OnBackPressed() override {
        RestartClicked();
        return true;
    }
};

}  // namespace scrivel
