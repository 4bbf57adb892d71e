#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace scrivel {

// Keeps the camera at its distance behind the target along the track; sideways steering and the
// pencil's height do not move it.
class ScrivelCameraFlow : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;
    glm::vec3 offset{0.0f};
    bool flowed = false;
    glm::vec3 startPosition{0.0f};

    void BindFields(engine::FieldBinder& b) override;
    void LateUpdate() override;
    void StartFlow();
    void StopFlow() { flowed = false; }
};

}  // namespace scrivel
