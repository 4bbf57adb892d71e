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
    void Start() override;
    void LateUpdate() override;
    // How far along the track the camera shows anything: the nearer of its far plane and the end of
    // the scene's fog (0 until started, or without a camera).
    float sightDistance = 0.0f;
    // The stretch of track that counts as in sight this frame (see PencilReach); all of it until the
    // camera has started.
    float seenFromZ = -1e30f, seenToZ = 1e30f;
    void StartFlow();
    void StopFlow() { flowed = false; }

private:
    void UpdateSeen();
};

}  // namespace scrivel
