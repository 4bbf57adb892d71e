/*
 * Slides a piece along x and turns it at the edges of its band. Update parks or wakes the body,
 * then has the reach either store the frame's time or replay the stored frames through Step before
 * the current one.
 */
#include "run/PencilMoveLeftRight.h"

#include <cmath>

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "run/PencilReach.h"

namespace scrivel {

void PencilMoveLeftRight::BindFields(engine::FieldBinder& b) {
    b.Field("xLimit", xLimit);
    b.Field("moveSpeed", moveSpeed);
}

void PencilMoveLeftRight::Start() {
    reach_.Attach(transform());
    if (auto b = engine::MeshRenderer::HierarchyBounds(gameObject())) bounds = *b;
    body_ = gameObject().GetComponent<engine::Rigidbody>();
}

void PencilMoveLeftRight::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Rigidbody* rb = body_.get()) rb->parked = !reach_.PencilNear(bounds.size.z / 2.0f);
    if (!reach_.CatchUp(dt, [this](float missed) { Step(missed); })) return;
    Step(dt);
}

void PencilMoveLeftRight::Step(float dt) {
    transform().Translate(glm::vec3(moveSpeed * dt, 0.0f, 0.0f));
    const float x = transform().position().x;
    const float w = bounds.size.x;
    // The edge passed decides the sign, so a piece still outside after the next step keeps heading
    // inward. With xLimit 1 and width 0.5 it turns beyond x = 0.75.
    if (x - w / 2.0f < -xLimit)
        moveSpeed = std::fabs(moveSpeed);
    else if (x + w / 2.0f > xLimit)
        moveSpeed = -std::fabs(moveSpeed);
}

}  // namespace scrivel
