#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Bounds.h"
#include "run/PencilReach.h"

namespace engine {
class Rigidbody;
}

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

private:
    // Without a loop count it never stops: out of sight it holds still and, on its first frame back,
    // covers the frames it missed one by one, so it is where it would have been. One with a loop
    // count waits for the pencil anyway and always runs.
    void Step(float dt);
    PencilReach reach_;
    // Its body, parked while the pencil is far (see PencilReach::PencilNear).
    engine::Ref<engine::Rigidbody> body_;
};

}  // namespace scrivel
