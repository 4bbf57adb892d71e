#include "run/ScrivelCameraFlow.h"

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace scrivel {

void ScrivelCameraFlow::BindFields(engine::FieldBinder& b) {
    b.Field("target", target);
    b.Field("offset", offset);
    b.Field("flowed", flowed);
}

void ScrivelCameraFlow::StartFlow() {
    startPosition = transform().position();
    if (engine::GameObject* t = target.get()) offset = t->transform().position() - startPosition;
    flowed = true;
}

void ScrivelCameraFlow::LateUpdate() {
    if (!flowed) return;
    engine::GameObject* t = target.get();
    if (!t) return;
    transform().SetPosition(
        glm::vec3(startPosition.x, startPosition.y, t->transform().position().z - offset.z));
}

}  // namespace scrivel
