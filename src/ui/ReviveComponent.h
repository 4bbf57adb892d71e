#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Text;
}

namespace scrivel {

// A four-second offer to go on for a rewarded video ("ReviveView"). Its callback hears whether the
// video was watched.
class ReviveComponent : public DialogComponent {
public:
    engine::Ref<engine::Text> countDownText;
    std::function<void(bool)> reviveCallback;
    bool revived = false;
    float time = 4.0f;
    bool stopped = false;

    static ReviveComponent* CreateAndPop(std::function<void(bool)> reviveCallback);
    void BindFields(engine::FieldBinder& b) override;
    void Init(std::function<void(bool)> reviveAction) { reviveCallback = std::move(reviveAction); }
    void Update() override;
    void ContinueClicked();
    void CloseClicked();
    void Close() override;
};

}  // namespace scrivel
