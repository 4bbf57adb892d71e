#include "ui/Wheel.h"

#include <cmath>

#include "engine/core/Time.h"

namespace scrivel {

void Wheel::InitWith(engine::Transform* t, float itemAngle) {
    target = engine::Ref<engine::Transform>(t);
    wheelItemAngle = itemAngle;
    bCurve[0] = 0.42f;
    bCurve[1] = -0.08f;
    bCurve[2] = 0.58f;
    bCurve[3] = 1.1f;
}

float Wheel::CurrentAngle() const {
    if (!target) return 0.0f;
    const float z = target->localEulerAngles().z;
    const float m = std::fmod(z, 360.0f);
    return m < 0.0f ? m + 360.0f : m;
}

void Wheel::Rotate(float rotationTime, float t, float w, std::function<void()> rollEndCallback) {
    if (_startUpdate) return;
    const float turns = std::floor(t / 360.0f);
    const float rest = std::fmod(t, 360.0f);
    targetRotation = -(turns * 360.0f + 360.0f - rest);
    startRotation = std::fmod(CurrentAngle(), 360.0f);
    currentRotation = startRotation;
    movement = targetRotation - startRotation;
    totalRotationTime = rotationTime;
    elapsedTime = 0.0f;
    wheelItemAngle = w;
    endCallback = std::move(rollEndCallback);
    _startUpdate = true;
}

glm::vec2 Wheel::BseBase(float t, glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

float Wheel::DefaultEasyFunction(float t) const {
    return BseBase(t, {0.0f, 0.0f}, {bCurve[0], bCurve[1]}, {bCurve[2], bCurve[3]}, {1.0f, 1.0f}).y;
}

void Wheel::SetAngle(float angle) {
    currentRotation = angle;
    if (target) target->SetLocalEulerAngles({0.0f, 0.0f, angle});
}

void Wheel::MoveByFrame(float dt) {
    if (!_startUpdate) return;
    elapsedTime += dt;
    const float t = totalRotationTime > 0.0f ? elapsedTime / totalRotationTime : 1.0f;
    const float e = DefaultEasyFunction(t);
    // The curve passes 1 shortly before the end of the spin time; that is where the wheel stops. A
    // frame long enough to jump over that window (the curve falls back below 1 after the end) still
    // ends the spin on the target.
    if (e > 1.0f || t >= 1.0f) {
        SetAngle(targetRotation);
        _startUpdate = false;
        if (auto cb = std::move(endCallback)) {
            endCallback = nullptr;
            cb();
        }
        return;
    }
    SetAngle(startRotation + e * movement);
}

void Wheel::Update() {
    MoveByFrame(engine::Time::deltaTime());
}

}  // namespace scrivel
