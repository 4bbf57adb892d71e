#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along `direction` (0 = x, 1 = y, 2 = z); `height` includes both rounded ends.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}

    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);
    int direction() const { return direction_; }
    void SetDirection(int v);

    void BindFields(FieldBinder& b) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
