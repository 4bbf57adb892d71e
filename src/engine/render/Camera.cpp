/*
 * Looks up the scene's camera afresh on each call and snapshots its pose and lens into a
 * CameraView, which does the projection math.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

namespace engine {

Camera* Camera::main() {
    if (!Engine::Exists()) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : Engine::Get().world().FindObjectsOfType<Camera>()) {
        if (!c->enabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        // Kept only as a fallback: a tagged camera later in the walk still wins.
        if (!first) first = c;
    }
    return first;
}

CameraView Camera::view() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    v.screenSize = UiSystem::CanvasSize();
    return v;
}

}  // namespace engine
