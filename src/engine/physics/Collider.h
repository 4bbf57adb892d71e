#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Aabb.h"

namespace engine {

class Rigidbody;

enum class ColliderShape { Box, Sphere, Capsule, Cylinder };

// What a collider asks for, in its object's own (unscaled) axes. `size` is the box's full size,
// or (radius, height, 0) for the round shapes (a sphere uses only the radius).
struct ColliderShapeDesc {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    int direction = 1;  // the capsule's long axis: 0 = x, 1 = y, 2 = z
    bool trigger = false;
    bool operator==(const ColliderShapeDesc&) const = default;
};

// A desc with the object's world scale applied: what the physics world builds.
struct ScaledColliderShape {
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};       // offset from the object's origin, scaled, in the object's axes
    glm::vec3 halfExtents{0.5f};  // of the shape's box in the object's axes
    float radius = 0.5f;          // sphere, capsule, cylinder
    float halfHeight = 0.5f;      // capsule: of the straight part between the caps; cylinder: of the whole
    int axis = 1;                 // capsule and cylinder axis (the cylinder always stands on y)
    bool operator==(const ScaledColliderShape&) const = default;
};

// Base of the shapes that take part in physics. Without a Rigidbody on its object or a parent it is
// static (moved along when its transform changes); below a Rigidbody it becomes part of that body.
// A trigger lets everything through and reports OnTriggerEnter/Stay/Exit instead of collisions.
class Collider : public Component {
public:
    // The smallest half size a collider keeps, whatever its scale: a pencil worn to nothing stays a
    // valid (tiny) shape.
    static constexpr float kMinHalfExtent = 0.001f;

    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);

    ColliderShape kind() const { return kind_; }
    // The shape as the fields describe it now.
    ColliderShapeDesc Describe() const;
    static ScaledColliderShape Scale(const ColliderShapeDesc& desc, const glm::vec3& lossyScale);

    // The world-axis box around the collider as it stands now.
    Aabb bounds() const;
    // The Rigidbody this collider belongs to (on its object or the nearest parent), or null.
    Rigidbody* attachedRigidbody() const;

    void BindFields(FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

protected:
    explicit Collider(ColliderShape kind) : kind_(kind) {}
    // The physics world looks at a collider again only when told: every setter of a shape field calls
    // this (it queues the collider's transform as changed).
    void ShapeChanged();

private:
    ColliderShape kind_;
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
};

}  // namespace engine
