#include "engine/physics/CylinderCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

ColliderShapeSpec CylinderCollider::Describe() const {
    return {ColliderShape::Cylinder, center, {radius, height, 0.0f}, 1, isTrigger};
}

void CylinderCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
    b.Field("height", height);
}

}  // namespace engine
