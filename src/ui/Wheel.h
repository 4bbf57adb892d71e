#pragma once
#include <functional>
#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace scrivel {

// Turns a wheel picture about the axis facing the viewer: an eased spin of several turns that comes
// to rest exactly on a given angle. Angles are degrees, positive counter-clockwise.
class Wheel : public engine::Component {
public:
    engine::Ref<engine::Transform> target;
    // The inner control points (x, y) of the easing curve from (0, 0) to (1, 1); only the y values
    // shape the spin.
    float bCurve[4] = {0.42f, -0.08f, 0.58f, 1.1f};
    float elapsedTime = 0.0f;
    float totalRotationTime = 0.0f;
    float startRotation = 0.0f;
    float movement = 0.0f;
    float targetRotation = 0.0f;
    float wheelItemAngle = 0.0f;
    std::function<void()> endCallback;
    bool _startUpdate = false;
    // The angle last set, without folding into 0 … 360 (for counting the sectors that pass).
    float currentRotation = 0.0f;

    void InitWith(engine::Transform* t, float itemAngle);
    // Spins for `rotationTime` seconds, clockwise, to come to rest at -`t` modulo 360 beyond at
    // least three whole turns, then calls `rollEndCallback`. Ignored while a spin runs.
    void Rotate(float rotationTime, float t, float w, std::function<void()> rollEndCallback);
    bool IsRotating() const { return _startUpdate; }
    float GetTargetRotation() const { return targetRotation; }
    // The wheel's angle now, 0 … 360.
    float CurrentAngle() const;

    // The eased share of the turn done at `t` (0 … 1 of the spin time).
    float DefaultEasyFunction(float t) const;
    static glm::vec2 BseBase(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3);

    // One frame of the spin.
    void MoveByFrame(float dt);
    void Update() override;

private:
    void SetAngle(float angle);
};

}  // namespace scrivel
