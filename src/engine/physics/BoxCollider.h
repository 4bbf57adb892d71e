#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's axes.
class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

    ColliderShapeSpec Describe() const override;
    void BindFields(FieldBinder& b) override;
};

}  // namespace engine
