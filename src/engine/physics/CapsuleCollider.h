#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along `direction` (0 = x, 1 = y, 2 = z); `height` includes both rounded ends.
class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(ColliderShape::Capsule) {}
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;

    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
