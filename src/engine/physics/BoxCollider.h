#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's axes.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}
    glm::vec3 size{1.0f};

    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
