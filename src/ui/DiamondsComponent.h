#pragma once
#include "app/TTEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

namespace scrivel {

class NumberAnimation;

// The diamond total of a view: shows the balance and counts to each new one.
class DiamondsComponent : public engine::Component {
public:
    engine::Ref<engine::Text> lblDiamond;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void OnDestroy() override;
    void OnUpdateDiamonds(const TTEvent& e);

private:
    engine::Ref<NumberAnimation> anim_;
};

}  // namespace scrivel
