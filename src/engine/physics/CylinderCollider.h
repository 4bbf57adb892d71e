#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder (along the object's y axis) of `radius` and full `height`.
class CylinderCollider : public Collider {
public:
    CylinderCollider() : Collider(ColliderShape::Cylinder) {}

    float radius() const { return radius_; }
    void SetRadius(float v);
    float height() const { return height_; }
    void SetHeight(float v);

    void BindFields(FieldBinder& b) override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace engine
