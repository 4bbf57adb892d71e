#pragma once
#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class Text;
class Toggle;
}  // namespace engine

namespace scrivel {

// Jump to any level ("DebugView"); opens only with the debug setting on.
class ScrivelDebugComponent : public DialogComponent {
public:
    engine::Ref<engine::Text> lblLevel;
    engine::Ref<engine::Toggle> goldToggle;
    int level = 1;

    static ScrivelDebugComponent* CreateAndPop();
    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void AddClicked();
    void DecreaseClicked();
    void ConfirmClicked();
    void ToggleChanged();
    void CloseClicked();

private:
    void Relabel();
};

}  // namespace scrivel
