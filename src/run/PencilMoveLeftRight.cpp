#include "run/PencilMoveLeftRight.h"

#include <cmath>

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"

namespace scrivel {

void PencilMoveLeftRight::BindFields(engine::FieldBinder& b) {
    b.Field("xLimit", xLimit);
    b.Field("moveSpeed", moveSpeed);
}

void PencilMoveLeftRight::Start() {
    if (auto b = engine::MeshRenderer::HierarchyBounds(gameObject())) bounds = *b;
}

void PencilMoveLeftRight::Update() {
    transform().Translate(glm::vec3(moveSpeed * engine::Time::deltaTime(), 0.0f, 0.0f));
    const float x = transform().position().x;
    const float w = bounds.size.x;
    if (x - w / 2.0f < -xLimit)
        moveSpeed = std::fabs(moveSpeed);
    else if (x + w / 2.0f > xLimit)
        moveSpeed = -std::fabs(moveSpeed);
}

}  // namespace scrivel
