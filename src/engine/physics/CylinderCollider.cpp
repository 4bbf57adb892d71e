/*
 * Binds and sets the cylinder's radius and height. Each setter stores first and then calls
 * ShapeChanged, which queues the collider for syncing.
 */
#include "engine/physics/CylinderCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void CylinderCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius_);
    b.Field("height", height_);
}

void CylinderCollider::SetRadius(float v) {
    radius_ = v;
    ShapeChanged();
}

void CylinderCollider::SetHeight(float v) {
    height_ = v;
    ShapeChanged();
}

}  // namespace engine
