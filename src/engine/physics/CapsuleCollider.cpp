#include "engine/physics/CapsuleCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void CapsuleCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
    b.Field("height", height);
    b.Field("direction", direction);
}

}  // namespace engine
