/*
 * Holds a rigid body's settings and passes motion requests on to its Bullet body. While `body_` is
 * null, velocity, force and sleep requests collect in the pending fields, and the getters for
 * velocity and sleep answer from those fields. Once a body exists, the same calls act on it
 * directly. Position and rotation take another path: they go through the transform, which the
 * physics system syncs with the body around each step.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/FieldBinder.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {
namespace {

glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

}  // namespace

// Keeps divisions by mass finite: zero or a negative mass becomes 0.0001, and NaN or infinity
// becomes 1.
float Rigidbody::EffectiveMass() const {
    return std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.0f;
}

RigidbodyParams Rigidbody::params() const {
    RigidbodyParams p;
    p.mass = mass;
    p.useGravity = useGravity;
    p.constantAcceleration = constantAcceleration;
    p.isKinematic = isKinematic;
    p.drag = drag;
    p.angularDrag = angularDrag;
    p.freezePosition[0] = freezePositionX;
    p.freezePosition[1] = freezePositionY;
    p.freezePosition[2] = freezePositionZ;
    // The overall flag wins over the per-axis ones, so clearing one axis has no effect while
    // `freezeRotation` is set.
    p.freezeRotation[0] = freezeRotation || freezeRotationX;
    p.freezeRotation[1] = freezeRotation || freezeRotationY;
    p.freezeRotation[2] = freezeRotation || freezeRotationZ;
    return p;
}

glm::vec3 Rigidbody::velocity() const {
    return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (body_) {
        if (body_->isKinematicObject()) return;
        // Bullet's setter ignores the linear factor, so it is multiplied in here; a frozen axis
        // has factor 0 and gets no speed.
        body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
        // Setting zero leaves a sleeping body asleep.
        if (glm::dot(v, v) > 0.0f) body_->activate(true);
    } else {
        pendingVelocity_ = v;
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (body_) {
        if (body_->isKinematicObject()) return;
        body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
        if (glm::dot(w, w) > 0.0f) body_->activate(true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
    // The field covers the time before a body exists; the body's own flag covers a field that was
    // changed but not yet applied.
    if (isKinematic || (body_ && body_->isKinematicObject())) return;
    const float m = EffectiveMass();
    if (!body_) {
        switch (mode) {
            case ForceMode::Force:
                pendingForce_ += f;
                break;
            case ForceMode::Acceleration:
                // Stored as a force, so mass matters: acceleration 3 at mass 2 adds 6. An impulse
                // of 6 adds velocity 3.
                pendingForce_ += f * m;
                break;
            case ForceMode::Impulse:
                pendingVelocity_ += f / m;
                break;
            case ForceMode::VelocityChange:
                pendingVelocity_ += f;
                break;
        }
        return;
    }
    const btVector3 v = ToBt(f);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(v);
            break;
        case ForceMode::Acceleration:
            // The body's own mass, so the acceleration is exact whatever mass it was built with.
            body_->applyCentralForce(body_->getInvMass() > 0 ? v / body_->getInvMass() : v);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(v);
            break;
        case ForceMode::VelocityChange:
            // Unlike the force and impulse calls, which apply the linear factor themselves, this
            // one needs it by hand.
            body_->setLinearVelocity(body_->getLinearVelocity() + v * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    // Only the transform changes here; the body follows at the next sync, while `position()`
    // returns the new value at once.
    transform().SetPosition(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
    transform().SetRotation(q);
}

glm::vec3 Rigidbody::position() const {
    return transform().position();  // the step writes the body's pose back there
}

void Rigidbody::Sleep() {
    if (body_) {
        // Velocities are cleared first so that old motion does not resume on waking.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
        body_->setActivationState(ISLAND_SLEEPING);
    } else {
        pendingSleep_ = true;
    }
}

void Rigidbody::WakeUp() {
    // Cleared even when a body exists, so an earlier sleep request cannot linger.
    pendingSleep_ = false;
    if (body_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return body_ ? !body_->isActive() : pendingSleep_;
}

void Rigidbody::BindFields(FieldBinder& b) {
    b.Field("mass", mass);
    b.Field("useGravity", useGravity);
    b.Field("isKinematic", isKinematic);
    b.Field("drag", drag);
    b.Field("angularDrag", angularDrag);
    b.Field("freezeRotation", freezeRotation);
    b.Field("freezePositionX", freezePositionX);
    b.Field("freezePositionY", freezePositionY);
    b.Field("freezePositionZ", freezePositionZ);
    b.Field("freezeRotationX", freezeRotationX);
    b.Field("freezeRotationY", freezeRotationY);
    b.Field("freezeRotationZ", freezeRotationZ);
}

void Rigidbody::OnEnable() {
    if (auto* p = PhysicsSystem::Find()) p->AddRigidbody(this);
}

void Rigidbody::OnDisable() {
    if (auto* p = PhysicsSystem::Find()) p->RemoveRigidbody(this);
}

}  // namespace engine
