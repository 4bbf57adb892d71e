#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

namespace scrivel {

// A body that falls under its own gravity instead of the world's.
class CustomGravity : public engine::Component {
public:
    float gravityScale = 1.0f;
    static float globalGravity;
    engine::Ref<engine::Rigidbody> m_rb;  // the body it pulls, found when enabled

    void BindFields(engine::FieldBinder& b) override;
    void OnEnable() override;
    void FixedUpdate() override;
};

}  // namespace scrivel
