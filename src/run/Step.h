#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

// One finish step: a block labelled "X<index>".
class Step : public engine::Component {
public:
    engine::Ref<engine::GameObject> lblMulti;
    engine::Ref<engine::GameObject> cubeObj;

    void BindFields(engine::FieldBinder& b) override;
    void Init(int index, float cellWidth);
};

}  // namespace scrivel
