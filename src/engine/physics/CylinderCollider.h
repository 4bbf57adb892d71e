#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder (along the object's y axis) of `radius` and full `height`.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;

    ColliderShapeSpec Describe() const override;
    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
