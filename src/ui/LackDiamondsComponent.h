#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Text;
}

namespace scrivel {

// Not enough diamonds: a rewarded video for the standard diamond reward ("LackDiamondsView").
class LackDiamondsComponent : public DialogComponent {
public:
    engine::Ref<engine::Text> diamondText;
    std::function<void()> endAction;

    static LackDiamondsComponent* CreateAndPop(std::function<void()> action);
    void BindFields(engine::FieldBinder& b) override;
    void InitWith(std::function<void()> action);
    void Start() override { ShowOwnBanner(); }
    void OkClicked();
    void CloseClicked();
    bool OnBackPressed() override {
        CloseClicked();
        return true;
    }
};

}  // namespace scrivel
