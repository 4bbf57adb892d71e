#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder (along the object's y axis) of `radius` and full `height`.
class CylinderCollider : public Collider {
public:
    CylinderCollider() : Collider(ColliderShape::Cylinder) {}
    float radius = 0.5f;
    float height = 2.0f;

    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
