#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

ColliderShapeSpec CapsuleCollider::Describe() const {
    return {ColliderShape::Capsule, center, {radius, height, 0.0f}, direction, isTrigger};
}

void CapsuleCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
    b.Field("height", height);
    b.Field("direction", direction);
}

}  // namespace engine
