#pragma once
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "ui/DialogComponent.h"

namespace engine {
class GameObject;
class Text;
class TrailRenderer;
}  // namespace engine

namespace scrivel {

// How to steer ("HelpView"): a control that turns one way and the other, with arrows and a tip.
class HelpComponent : public DialogComponent {
public:
    engine::Ref<engine::GameObject> ndControl, ndLeftUp, ndLeftDown, ndRightUp, ndRightDown;
    engine::Ref<engine::Text> lblTips;
    engine::Ref<engine::TrailRenderer> redTail, blueTail;
    bool leftRotation = false;
    engine::SequencePtr sequence;

    static HelpComponent* CreateAndPop();
    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ShowGuide();
    void CloseClicked();
};

}  // namespace scrivel
