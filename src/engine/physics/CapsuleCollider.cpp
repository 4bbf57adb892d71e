/*
 * Binds and sets the capsule's own fields. Values are stored as given, because Collider::Scale
 * later takes the magnitudes and clamps the direction to 0..2.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void CapsuleCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius_);
    b.Field("height", height_);
    b.Field("direction", direction_);
}

void CapsuleCollider::SetRadius(float v) {
    radius_ = v;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float v) {
    height_ = v;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int v) {
    direction_ = v;
    ShapeChanged();
}

}  // namespace engine
