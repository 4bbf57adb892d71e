#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "run/PencilReach.h"

namespace scrivel {

// A body that falls under its own gravity instead of the world's: globalGravity × gravityScale
// along world up every physics step, whatever its mass. The physics world adds it, so a body
// resting on the track falls asleep like any other and wakes when the pencil or a piece reaches it.
// Once the camera has left it behind for good (see PencilReach) it goes out of the world.
class CustomGravity : public engine::Component {
public:
    float gravityScale = 1.0f;
    static float globalGravity;
    engine::Ref<engine::Rigidbody> m_rb;  // the body it pulls, found when enabled

    void BindFields(engine::FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Start() override;
    void Update() override;

private:
    PencilReach reach_;
};

}  // namespace scrivel
