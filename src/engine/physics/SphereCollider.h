#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center`; the largest axis of the object's scale scales it.
class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(ColliderShape::Sphere) {}

    float radius() const { return radius_; }
    void SetRadius(float v);

    void BindFields(FieldBinder& b) override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
