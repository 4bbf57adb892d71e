#pragma once
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"

namespace scrivel {

// Rises out of the track and sinks into it; with a loop count it waits for the pencil to come
// near and stops after that many rises.
class PencilMoveUpDown : public engine::Component {
public:
    engine::Bounds bounds;
    float moveSpeed = 0.5f;
    int loopCount = -1;
    int currentLoopCount = 0;
    float takeEffectDistance = -1.0f;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;
};

}  // namespace scrivel
