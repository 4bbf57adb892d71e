#include "engine/physics/BoxCollider.h"

#include "engine/core/FieldBinder.h"

namespace engine {

void BoxCollider::BindFields(FieldBinder& b) {
    Collider::BindFields(b);
    b.Field("size", size);
}

}  // namespace engine
