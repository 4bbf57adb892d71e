#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center`; the largest axis of the object's scale scales it.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ColliderShapeSpec Describe() const override;
    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
