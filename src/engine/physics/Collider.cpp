/*
 * Turns a collider's fields into a scaled shape and keeps the physics system informed about it.
 * Describe gathers the fields of the concrete type, Scale applies the world scale and clamps the
 * result, and bounds combines both with the transform's pose. Enabling, disabling and reparenting
 * go straight to PhysicsSystem when one exists, while the shape setters just mark the transform as
 * changed, so a new size is picked up at the system's next sync.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Mirrored scales count by magnitude. NaN or infinity becomes 0, which AtLeastMin later lifts to
// the minimum size.
float Safe(float v) {
    v = std::abs(v);
    return std::isfinite(v) ? v : 0.0f;
}

// The finite test is needed because std::max(v, minimum) would return v itself when v is NaN.
float AtLeastMin(float v) {
    return std::isfinite(v) ? std::max(v, Collider::kMinHalfExtent) : Collider::kMinHalfExtent;
}

}  // namespace

ScaledColliderShape Collider::Scale(const ColliderShapeDesc& desc, const glm::vec3& lossyScale) {
    const glm::vec3 s(Safe(lossyScale.x), Safe(lossyScale.y), Safe(lossyScale.z));
    ScaledColliderShape out;
    out.shape = desc.shape;
    // Uses the signed scale, not s, so mirroring moves the centre to the other side: x = 1 under
    // scale -2 gives -2.
    out.center = desc.center * lossyScale;
    if (!std::isfinite(out.center.x) || !std::isfinite(out.center.y) || !std::isfinite(out.center.z))
        out.center = glm::vec3(0.0f);
    switch (desc.shape) {
        case ColliderShape::Box: {
            const glm::vec3 h = glm::abs(desc.size) * s * 0.5f;
            out.halfExtents = {AtLeastMin(h.x), AtLeastMin(h.y), AtLeastMin(h.z)};
            out.radius = std::min({out.halfExtents.x, out.halfExtents.y, out.halfExtents.z});
            out.halfHeight = out.halfExtents.y;
            break;
        }
        case ColliderShape::Sphere: {
            // A sphere can't stretch, so the largest axis scale wins: radius 0.5 under scale (1,
            // 3, 2) gives 1.5.
            out.radius = AtLeastMin(std::abs(desc.size.x) * std::max({s.x, s.y, s.z}));
            out.halfHeight = 0.0f;
            out.halfExtents = glm::vec3(out.radius);
            break;
        }
        case ColliderShape::Capsule: {
            const int a = std::clamp(desc.direction, 0, 2);
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            out.axis = a;
            out.radius = AtLeastMin(std::abs(desc.size.x) * std::max(s[b], s[c]));
            // Height includes the caps, so the straight half is what the radius leaves over:
            // radius 0.5 and height 2 at scale 1 give 1 - 0.5 = 0.5. If the caps need more than
            // the height, it stops at 0 and the shape is a sphere.
            const float half = std::abs(desc.size.y) * s[a] * 0.5f;
            out.halfHeight = std::isfinite(half) ? std::max(half - out.radius, 0.0f) : 0.0f;
            out.halfExtents = glm::vec3(out.radius);
            out.halfExtents[a] = out.radius + out.halfHeight;
            break;
        }
        case ColliderShape::Cylinder: {
            out.axis = 1;
            out.radius = AtLeastMin(std::abs(desc.size.x) * std::max(s.x, s.z));
            out.halfHeight = AtLeastMin(std::abs(desc.size.y) * s.y * 0.5f);
            out.halfExtents = {out.radius, out.halfHeight, out.radius};
            break;
        }
    }
    return out;
}

// The static_casts rely on kind_ naming the real class, so a subclass must pass its own shape to
// the constructor.
ColliderShapeDesc Collider::Describe() const {
    // Not virtual: the physics world reads every collider every step.
    switch (kind_) {
        case ColliderShape::Box:
            return {kind_, center_, static_cast<const BoxCollider*>(this)->size(), 1, isTrigger_};
        case ColliderShape::Sphere:
            return {kind_,
                    center_,
                    {static_cast<const SphereCollider*>(this)->radius(), 0.0f, 0.0f},
                    1,
                    isTrigger_};
        case ColliderShape::Capsule: {
            const auto* c = static_cast<const CapsuleCollider*>(this);
            return {kind_, center_, {c->radius(), c->height(), 0.0f}, c->direction(), isTrigger_};
        }
        case ColliderShape::Cylinder: {
            const auto* c = static_cast<const CylinderCollider*>(this);
            return {kind_, center_, {c->radius(), c->height(), 0.0f}, 1, isTrigger_};
        }
    }
    return {};
}

Aabb Collider::bounds() const {
    const Transform& t = transform();
    const ScaledColliderShape sh = Scale(Describe(), t.lossyScale());
    const glm::quat r = t.rotation();
    const glm::vec3 c = t.position() + r * sh.center;
    const glm::mat3 m = glm::mat3_cast(r);
    glm::vec3 e(0.0f);
    // Each column of m is one object axis in world space. Summing the absolute columns weighted by
    // the half extents encloses the rotated box: (1, 1, 1) turned 45 degrees about y gives about
    // (1.41, 1, 1.41).
    for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * sh.halfExtents[col];
    return Aabb::FromCenterExtents(c, e);
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

void Collider::BindFields(FieldBinder& b) {
    b.Field("center", center_);
    b.Field("isTrigger", isTrigger_);
}

void Collider::ShapeChanged() {
    transform().NoteChanged();
}

void Collider::SetCenter(const glm::vec3& c) {
    center_ = c;
    ShapeChanged();
}

void Collider::SetTrigger(bool trigger) {
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::OnEnable() {
    if (auto* p = PhysicsSystem::Find()) p->AddCollider(this);
}

void Collider::OnDisable() {
    if (auto* p = PhysicsSystem::Find()) p->RemoveCollider(this);
}

void Collider::OnTransformParentChanged() {
    // It may now belong to another Rigidbody (or to none).
    if (auto* p = PhysicsSystem::Find()) p->ReplaceCollider(this);
}

}  // namespace engine
