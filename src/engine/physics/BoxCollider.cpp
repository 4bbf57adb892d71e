/*
 * Binds the box's size after the base collider's fields and reports size edits through
 * ShapeChanged.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void BoxCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("size", size_);
}

void BoxCollider::SetSize(const glm::vec3& v) {
    size_ = v;
    ShapeChanged();
}

}  // namespace engine
