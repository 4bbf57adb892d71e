#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"

class btCollisionObject;
class btDiscreteDynamicsWorld;
class btTransform;
class btVector3;

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
struct RigidbodyParams;
class Transform;

struct RaycastHit {
    Ref<GameObject> gameObject;
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

// The physics world on Bullet. Each fixed step: bodies that code or tweens moved (or scaled) follow
// their transforms, the world steps once, dynamic bodies write their pose back, and contacts are
// delivered from a snapshot to the components of both objects (and of the Rigidbody's object when a
// collider sits on a child). Callbacks may destroy, deactivate or move anything:
// - a destroyed object gets no more calls and its contacts end without OnCollisionExit/OnTriggerExit;
// - a collider that is disabled or whose object goes inactive leaves the world, and the other side of
//   each of its contacts gets the Exit.
// What a receiver's Contact holds: `other` and `otherCollider` name the other side; `points` are world
// points midway between the two surfaces; `normal` points from the other side towards the receiver;
// `relativeVelocity` is the receiver's velocity minus the other's at the contact. A pair touches while
// the two shapes are within 1 cm; Stay comes every step while they touch (also while both sleep).
// Collisions need a dynamic body on one side; triggers need a Rigidbody (any kind) on one side, or a
// static trigger meeting a kinematic body. Static pieces never meet each other.
// Colliders and rigid bodies add themselves when enabled; those enabled before this system existed
// are picked up when it is created.
class PhysicsSystem : public EngineSystem {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The running engine's physics system, or null.
    static PhysicsSystem* Find();

    void FixedStep(float dt) override;

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g);

    // The nearest collider along a ray (dir need not be unit length) within maxDistance.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
                                      bool hitTriggers = true);
    // Makes the world follow every transform now (each step does it first anyway).
    void SyncTransforms();

    // Called by colliders and rigid bodies.
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddRigidbody(Rigidbody* rb);
    void RemoveRigidbody(Rigidbody* rb);
    // Looks again at which body a collider belongs to (its object was moved to another parent).
    void ReplaceCollider(Collider* c);
    // Looks again at every collider.
    void MarkStructureDirty() { structureDirty_ = true; }

    // What the world holds (tests, diagnostics).
    std::size_t colliderCount() const { return colliders_.size(); }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t touchingPairCount() const;
    btDiscreteDynamicsWorld& bulletWorld();

    struct ColliderSlot;
    struct BodySlot;

private:
    enum class EventKind : std::uint8_t { Enter, Stay, Exit };
    struct Pair {
        std::uint64_t keyA = 0, keyB = 0;  // collider ids, keyA < keyB
        ObjectId colliderA, colliderB;
        ObjectId objectA, objectB;
        ObjectId bodyObjectA, bodyObjectB;  // the Rigidbody's object, when it is another one
        bool trigger = false;
        bool announced = false;                        // its Enter went out
        bool ended = false;                            // a side left the world since the step found it
        bool exitToA = true, exitToB = true;           // for pairs ended by a removal: who hears the Exit
        std::uint32_t firstPoint = 0, pointCount = 0;  // in the points of its list
        glm::vec3 normal{0.0f, 1.0f, 0.0f};            // from B towards A
        glm::vec3 relativeVelocity{0.0f};              // of A relative to B
    };
    // The touching pairs of one step, sorted by key, and their points.
    struct PairList {
        std::vector<Pair> pairs;
        std::vector<glm::vec3> points;
    };
    // A pair ended by a removal, kept with its own points until it is delivered.
    struct PendingExit {
        Pair pair;
        std::vector<glm::vec3> points;
    };
    struct Event {
        EventKind kind;
        std::uint32_t index;  // Exit: in last step's list; Enter and Stay: in this step's
    };
    void Reconcile();
    void Place(ColliderSlot& s);
    void Unplace(ColliderSlot& s);
    void BuildBody(BodySlot& b);
    void RebuildShape(BodySlot& b);
    void ReleaseDirectShape(BodySlot& b);
    void UpdateMass(BodySlot& b);
    void ForgetTriggerPoints(const btCollisionObject* o);
    void PruneStalePoints(const btCollisionObject* o, const btTransform& shapeFrame, int child,
                          const glm::vec3& halfExtents);
    void RebaseContactPoints(const btCollisionObject* o, const btTransform& fix);
    void ApplyParams(BodySlot& b, bool initial);
    void SyncCollider(ColliderSlot& s);
    void SyncBody(BodySlot& b);
    void Park(BodySlot& b);
    void Unpark(BodySlot& b);
    void WriteBack();
    void CollectContacts();
    void Deliver();
    void DeliverOne(EventKind kind, const Pair& p, const glm::vec3* points, std::size_t pointCount, bool toA,
                    bool toB);
    void EndPairsOf(ObjectId collider, bool silent);
    BodySlot* FindBodyFor(const ColliderSlot& s) const;
    float DampingFor(float drag) const;
    // What Bullet pulls the body by: the world's gravity, its own constant acceleration, both or none.
    btVector3 BodyGravity(const RigidbodyParams& p) const;
    void WakeDisturbedSleepers(float dt);

    struct Bullet;
    std::unique_ptr<Bullet> bt_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    float stepDt_ = 0.02f;
    bool structureDirty_ = false;
    std::size_t sleepingAfterStep_ = 0;  // dynamic bodies asleep when the last step ended
    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    PairList pairs_;                   // touching now
    PairList current_;                 // scratch for the step's contacts; last step's list while delivering
    std::vector<PendingExit> exits_;   // pairs ended by removal, waiting for delivery
    std::vector<Transform*> changed_;  // scratch: the world's changed transforms of this step
    std::vector<Event> events_;
    std::vector<ObjectId> targets_;  // scratch: the components of one receiver that want a call
};

}  // namespace engine
