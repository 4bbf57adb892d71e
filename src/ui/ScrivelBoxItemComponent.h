#pragma once
#include "config/BoxConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

namespace scrivel {

// One chest of the chest room. Its template carries the opening animation, played when the chest's
// animator is switched on.
class ScrivelBoxItemComponent : public engine::Component {
public:
    engine::Ref<engine::GameObject> ndItem, ndBox;
    engine::Ref<engine::Image> sprItem;
    engine::Ref<engine::Text> lbCount;
    engine::Ref<engine::Animator> animator;
    int idx = 0;
    BoxConfig data;
    bool opened = false;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    // Closes the chest; the prize is drawn only when it is opened.
    void InitWith(const BoxConfig& config, int i);
    void BoxClicked();
    void PlayFlyBoxAnim();
};

}  // namespace scrivel
