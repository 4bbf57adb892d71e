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
    m_rb = rb;
    if (rb) rb->useGravity = false;
}

void CustomGravity::OnDisable() {
    if (engine::Rigidbody* rb = m_rb.get()) rb->constantAcceleration = glm::vec3(0.0f);
}

void CustomGravity::Start() {
    reach_.Attach(transform());
}

void CustomGravity::Update() {
    if (reach_.LeftBehind(transform().position().z)) gameObject().SetActive(false);
}

void CustomGravity::FixedUpdate() {
    // Read every step: a changed scale (or global gravity) holds from this step on. The same value
    // again changes nothing, and leaves a sleeping body asleep.
    if (engine::Rigidbody* rb = m_rb.get())
        rb->constantAcceleration = glm::vec3(0.0f, globalGravity * gravityScale, 0.0f);
}

}  // namespace scrivel
