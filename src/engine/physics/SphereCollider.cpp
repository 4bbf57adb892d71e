/*
 * Saves the radius with the base collider's fields and announces changes made through SetRadius.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void SphereCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius_);
}

void SphereCollider::SetRadius(float v) {
    radius_ = v;
    ShapeChanged();
}

}  // namespace engine
