#pragma once
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace scrivel {

// Slides sideways between the two edges of the band [-xLimit, xLimit], its own width included.
class PencilMoveLeftRight : public engine::Component {
public:
    float xLimit = 1.0f;
    float moveSpeed = 2.0f;
    engine::Bounds bounds;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;
};

}  // namespace scrivel
