#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

class btRigidBody;

namespace engine {

enum class ForceMode {
    Force,           // newtons, for the next physics step (mass matters)
    Acceleration,    // units/s², for the next physics step (mass does not matter)
    Impulse,         // an instant change of momentum (mass matters)
    VelocityChange,  // an instant change of velocity (mass does not matter)
};

// The values the physics world copies from a Rigidbody; it re-reads them when they change.
struct RigidbodyParams {
    float mass = 1.0f;
    bool useGravity = true;
    glm::vec3 constantAcceleration{0.0f};
    bool isKinematic = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool freezePosition[3] = {false, false, false};
    bool freezeRotation[3] = {false, false, false};
    bool operator==(const RigidbodyParams&) const = default;
};

// Puts its object (and the colliders on it and its children) under physics: a dynamic body moved by
// gravity, forces and contacts, or a kinematic one that follows its transform. Code or tweens that
// move the transform of a dynamic body teleport it; its velocity stays.
class Rigidbody : public Component {
public:
    float mass = 1.0f;
    bool useGravity = true;
    // Units/s² the world adds every step, whatever the mass, on top of its gravity when useGravity is
    // on. Unlike AddForce every step it lets a resting body fall asleep; a sleeping body wakes when
    // something touches it, or when a piece near it is moved, placed or taken away.
    glm::vec3 constantAcceleration{0.0f};
    bool isKinematic = false;
    float drag = 0.0f;            // linear damping per second
    float angularDrag = 0.05f;    // angular damping per second
    bool freezeRotation = false;  // all three rotation axes
    bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
    bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
    // A kinematic body that nothing able to meet it can reach for a while may be parked: the world
    // keeps it and its colliders where they stood when it was parked and spends nothing on them
    // each step (contacts and rays see them there). Unparked, it follows its transform again from
    // the next step on: the moves made meanwhile count as one jump, at no speed. Dynamic bodies
    // ignore it.
    bool parked = false;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    // Radians per second, about world axes.
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);
    // Moves the body to a world position / rotation (through its transform, so a kinematic body
    // sweeps there and pushes what is in the way at the next step).
    void MovePosition(const glm::vec3& p);
    void MoveRotation(const glm::quat& q);
    glm::vec3 position() const;
    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    RigidbodyParams params() const;

    void BindFields(FieldBinder& b) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    float EffectiveMass() const;
    // Set by the physics world while the body exists there.
    btRigidBody* body_ = nullptr;
    // What was asked for before the body existed; applied when it is built.
    glm::vec3 pendingVelocity_{0.0f};
    glm::vec3 pendingAngularVelocity_{0.0f};
    glm::vec3 pendingForce_{0.0f};
    bool pendingSleep_ = false;
};

}  // namespace engine
