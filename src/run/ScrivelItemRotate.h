#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "run/PencilReach.h"

namespace scrivel {

// Spins about its own axes, in degrees per second. Out of sight (see PencilReach) it holds still;
// on its first frame back it turns through the frames it missed one by one, so it stands exactly
// as it would have.
class ScrivelItemRotate : public engine::Component {
public:
    glm::vec3 RotateSpeed{0.0f, 40.0f, 0.0f};

    void BindFields(engine::FieldBinder& b) override;
    void Start() override;
    void Update() override;

private:
    // One frame's turn of `dt` seconds, as Transform::Rotate would apply it.
    const glm::quat& TurnFor(float dt) {
        const glm::vec3 angles = RotateSpeed * dt;
        if (angles != turnAngles_) Retune(angles);
        return turn_;
    }
    void Retune(const glm::vec3& angles);
    PencilReach reach_;
    // The last frame's turn: frames mostly take the same time, and working a turn out from angles
    // costs three sines and cosines, so it is kept for the angles it was made from.
    glm::vec3 turnAngles_{0.0f};
    glm::quat turn_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace scrivel
