#include "engine/physics/CylinderCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void CylinderCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
    b.Field("height", height);
}

}  // namespace engine
