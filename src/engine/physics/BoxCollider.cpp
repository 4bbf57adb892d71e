#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

ColliderShapeSpec BoxCollider::Describe() const {
    return {ColliderShape::Box, center, size, 1, isTrigger};
}

void BoxCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("size", size);
}

}  // namespace engine
