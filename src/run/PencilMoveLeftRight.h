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

// Slides sideways between the two edges of the band [-xLimit, xLimit], its own width included.
class PencilMoveLeftRight : public engine::Component {
public:
    float xLimit = 1.0f;
    float moveSpeed = 2.0f;
    engine::Bounds bounds;

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;

private:
    // Out of sight it holds still; on its first frame back it covers the frames it missed, bounce
    // for bounce, so it is where it would have been.
    void Step(float dt);
    PencilReach reach_;
    // Its body, parked while the pencil is far (see PencilReach::PencilNear).
    engine::Ref<engine::Rigidbody> body_;
};

}  // namespace scrivel
