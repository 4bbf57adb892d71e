#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

ColliderShapeSpec SphereCollider::Describe() const {
    return {ColliderShape::Sphere, center, {radius, 0.0f, 0.0f}, 1, isTrigger};
}

void SphereCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
}

}  // namespace engine
