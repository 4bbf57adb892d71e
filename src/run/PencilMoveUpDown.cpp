/*
 * Moves a piece up and down through y = 0. Without a loop count, time spent out of sight is stored
 * and replayed through Step; with one, the piece moves only while its count is unmet and, if a
 * distance is set, the pencil is within it.
 */
#include "run/PencilMoveUpDown.h"

#include <cmath>

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "run/PencilReach.h"
#include "run/ScrivelGameView.h"

namespace scrivel {

void PencilMoveUpDown::BindFields(engine::FieldBinder& b) {
    b.Field("moveSpeed", moveSpeed);
    b.Field("loopCount", loopCount);
    b.Field("currentLoopCount", currentLoopCount);
    b.Field("takeEffectDistance", takeEffectDistance);
}

void PencilMoveUpDown::Start() {
    reach_.Attach(transform());
    if (auto b = engine::MeshRenderer::HierarchyBounds(gameObject())) bounds = *b;
    body_ = gameObject().GetComponent<engine::Rigidbody>();
}

void PencilMoveUpDown::Update() {
    const float dt = engine::Time::deltaTime();
    if (engine::Rigidbody* rb = body_.get()) rb->parked = !reach_.PencilNear(bounds.size.z / 2.0f);
    if (loopCount < 1) {
        if (!reach_.CatchUp(dt, [this](float missed) { Step(missed); })) return;
    }
    if (loopCount >= 1) {
        if (currentLoopCount >= loopCount) return;
        if (takeEffectDistance > 0.0f) {
            ScrivelGameView* v = ScrivelGameView::instance;
            engine::GameObject* p = v ? v->player.get() : nullptr;
            // Nothing to wait for without a pencil in the scene.
            if (!p) return;
            // Asked anew each frame and on both sides of the piece, so it halts where it is
            // whenever the pencil is further off than the distance.
            if (std::fabs(p->transform().position().z - transform().position().z) > takeEffectDistance)
                return;
        }
    }
    Step(dt);
}

void PencilMoveUpDown::Step(float dt) {
    transform().Translate(glm::vec3(0.0f, -moveSpeed * dt, 0.0f));
    const float y = transform().position().y;
    // Positive speed sinks, so passing 0 sends the piece down and counts one rise. At height 2 it
    // turns up again below y = -2.
    if (y > 0.0f) {
        moveSpeed = std::fabs(moveSpeed);
        currentLoopCount += 1;
    } else if (y + bounds.size.y < 0.0f) {
        moveSpeed = -std::fabs(moveSpeed);
    }
}

}  // namespace scrivel
