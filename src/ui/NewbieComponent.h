#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "ui/DialogComponent.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// The three-page guide for newcomers ("NewbieView"); the third press of next closes it.
class NewbieComponent : public DialogComponent {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    std::vector<engine::Ref<engine::GameObject>> indicators;
    int MaxIndex = 3;
    int index = 1;

    static NewbieComponent* CreateAndPop();
    std::map<std::string, std::string> PopupParams() const override { return {{"withoutAnim", "true"}}; }
    void BindFields(engine::FieldBinder& b) override;
    void Init() { UpdateGuide(); }
    void UpdateGuide();
    void NextClicked();
};

}  // namespace scrivel
