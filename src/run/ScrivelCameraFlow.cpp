/*
 * Moves the camera along z with its target and works out the stretch of track in sight. StartFlow
 * records where both stand, and LateUpdate then holds that z distance until flowed is cleared.
 */
#include "run/ScrivelCameraFlow.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "run/PencilReach.h"

namespace scrivel {

void ScrivelCameraFlow::BindFields(engine::FieldBinder& b) {
    b.Field("target", target);
    b.Field("offset", offset);
    b.Field("flowed", flowed);
}

void ScrivelCameraFlow::Start() {
    const auto* cam = gameObject().GetComponent<engine::Camera>();
    if (!cam) return;
    sightDistance = cam->farClipPlane;
    if (const auto* light = engine::Engine::Get().world().FindObjectOfType<engine::Light>())
        sightDistance = std::min(sightDistance, light->settings.fogEnd);
    UpdateSeen();
}

void ScrivelCameraFlow::UpdateSeen() {
    // Without a sight distance the range keeps its wide initial values, so everything counts as
    // seen.
    if (sightDistance <= 0.0f) return;
    const float z = transform().position().z;
    seenFromZ = z - PencilReach::kBehind;
    seenToZ = z + sightDistance + PencilReach::kMargin;
}

void ScrivelCameraFlow::StartFlow() {
    startPosition = transform().position();
    // With the camera at z -8 and the target at 0, offset.z is 8; once the target reaches 30, the
    // camera goes to 22.
    if (engine::GameObject* t = target.get()) offset = t->transform().position() - startPosition;
    flowed = true;
}

void ScrivelCameraFlow::LateUpdate() {
    UpdateSeen();
    if (!flowed) return;
    engine::GameObject* t = target.get();
    if (!t) return;
    transform().SetPosition(
        glm::vec3(startPosition.x, startPosition.y, t->transform().position().z - offset.z));
}

}  // namespace scrivel
