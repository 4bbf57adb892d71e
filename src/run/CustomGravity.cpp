#include "run/CustomGravity.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace scrivel {

float CustomGravity::globalGravity = -9.81f;

void CustomGravity::BindFields(engine::FieldBinder& b) {
    b.Field("gravityScale", gravityScale);
}

void CustomGravity::OnEnable() {
    auto* rb = gameObject().GetComponent<engine::Rigidbody>();
    if (!rb) {
        m_rb.reset();
        return;
    }
    m_rb = &gameObject();
    rb->useGravity = false;
}

void CustomGravity::FixedUpdate() {
    if (engine::GameObject* go = m_rb.get())
        if (auto* rb = go->GetComponent<engine::Rigidbody>())
            rb->AddForce(glm::vec3(0.0f, globalGravity * gravityScale, 0.0f),
                         engine::ForceMode::Acceleration);
}

}  // namespace scrivel
