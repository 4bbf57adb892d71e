#include "engine/physics/SphereCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void SphereCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("radius", radius);
}

}  // namespace engine
