#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's axes.
class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(ColliderShape::Box) {}

    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& v);

    void BindFields(FieldBinder& b) override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
