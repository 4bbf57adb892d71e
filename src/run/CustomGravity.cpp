#include "run/CustomGravity.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "run/RunBridge.h"

namespace scrivel {

float CustomGravity::globalGravity = -9.81f;

void CustomGravity::BindFields(engine::FieldBinder& b) {
    b.Field("gravityScale", gravityScale);
}

void CustomGravity::OnEnable() {
    if (!RunBridge::HasRigidbody(gameObject())) {
        m_rb.reset();
        return;
    }
    m_rb = &gameObject();
    RunBridge::SetUseGravity(gameObject(), false);
}

void CustomGravity::FixedUpdate() {
    if (engine::GameObject* rb = m_rb.get())
        RunBridge::AddAcceleration(*rb, glm::vec3(0.0f, globalGravity * gravityScale, 0.0f));
}

}  // namespace scrivel
