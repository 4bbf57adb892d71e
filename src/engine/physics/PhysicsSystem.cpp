#include "engine/physics/PhysicsSystem.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/PhysicsShapes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {
namespace {

// Broadphase groups. Static pieces never meet each other, kinematic ones meet only what can
// react, so a level full of static boxes and movers costs pairs only near the bodies that matter.
constexpr int kStatic = 1;         // solid, no Rigidbody
constexpr int kKinematic = 2;      // solid, kinematic Rigidbody
constexpr int kDynamic = 4;        // solid, dynamic Rigidbody
constexpr int kStaticTrigger = 8;  // trigger, no Rigidbody
constexpr int kBodyTrigger = 16;   // trigger that belongs to a Rigidbody
constexpr int kRay = 32;           // what rays may hit
constexpr int kAllGroups = kStatic | kKinematic | kDynamic | kStaticTrigger | kBodyTrigger | kRay;

int MaskOf(int group) {
    switch (group) {
        case kStatic:
            return kDynamic | kBodyTrigger | kRay;
        case kStaticTrigger:
            return kDynamic | kKinematic | kBodyTrigger | kRay;
        case kKinematic:
            return kDynamic | kStaticTrigger | kBodyTrigger | kRay;
        case kDynamic:
        case kBodyTrigger:
            return kAllGroups;
        default:
            return 0;
    }
}

// A manifold point closer than this counts as touching: resting contacts hover around zero and
// must not flicker between Enter and Exit.
constexpr float kTouchSlop = 0.01f;
// How near a change must come to a sleeping body's box to wake it.
constexpr float kWakeMargin = 0.05f;

enum UserKind { kColliderObject = 1, kBodyObject = 2 };

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
btTransform Pose(const glm::vec3& p, const glm::quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

std::uint64_t KeyOf(ObjectId id) {
    return (static_cast<std::uint64_t>(id.index) << 32) | id.generation;
}

bool Alive(ObjectId id) {
    return ObjectTable::Instance().Find(id) != nullptr;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

struct PhysicsSystem::ColliderSlot {
    // Read every step, kept together.
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    std::uint64_t version = 0;  // of the transform when last followed
    ColliderShapeDesc desc;
    // Read when something changed.
    ObjectId id;
    std::size_t index = 0;  // in colliders_
    std::unique_ptr<btConvexInternalShape> shape;
    ScaledColliderShape scaled;
    BodySlot* body = nullptr;                   // the Rigidbody it belongs to
    int child = -1;                             // its place in the body's compound shape
    std::unique_ptr<btCollisionObject> object;  // standalone: static, or a trigger of a body
    bool placed = false;
    bool needsPlace = true;
    bool resized = false;  // since the body last pruned contact points (body colliders)
};

struct PhysicsSystem::BodySlot {
    Rigidbody* rb = nullptr;
    ObjectId id;
    Transform* transform = nullptr;
    std::size_t index = 0;  // in bodies_
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps a body without solid colliders valid
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderSlot*> children;  // solid colliders, in compound order
    // One solid collider is the body's shape itself (its centre is the body's centre of mass);
    // several share a compound shape. The body sits at its object's pose times `offset`.
    bool direct = false;
    btTransform offset = btTransform::getIdentity();
    std::vector<ColliderSlot*> members;  // every collider attached (triggers too)
    RigidbodyParams params;
    float paramsDt = 0.0f;
    std::uint64_t version = 0;
    int group = -1;
    bool inWorld = false;
    bool childrenDirty = true;   // the set of children changed: rebuild the compound
    bool childrenMoved = false;  // a child's size or pose changed: update it in place
    bool parked = false;         // kept where it stood (Rigidbody::parked)
};

namespace {

// Keeps pieces of one Rigidbody (its compound and its triggers) from meeting each other.
struct OwnerFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        return Owner(p0) == nullptr || Owner(p0) != Owner(p1);
    }
    static const void* Owner(btBroadphaseProxy* p) {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
        auto* s = static_cast<const PhysicsSystem::ColliderSlot*>(o->getUserPointer());
        return s ? static_cast<const void*>(s->body) : nullptr;
    }
};

// A manifold's points found one after another for the same two colliders: they stay together
// and in order, so the step sorts these runs, not every point.
struct TouchRun {
    std::uint64_t keyA, keyB;
    PhysicsSystem::ColliderSlot* a;
    PhysicsSystem::ColliderSlot* b;
    const btCollisionObject* body0;  // its manifold's objects, in Bullet's order
    const btCollisionObject* body1;
    bool flipped;              // a sits on body1
    std::uint32_t first, end;  // in the step's points: the run's points, in its manifold's order
};

struct TouchPoint {
    glm::vec3 point;
    glm::vec3 normal;  // from b towards a
};

}  // namespace

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms (3.6 MB, every
// page written at start). A runner level has a handful of touching pairs at a time; a pool that
// runs out falls back to the heap, so small pools cost nothing in behaviour.
namespace {
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

// Whether some component of `go` (other than its transform) may want to hear of a trigger contact.
bool HearsTriggers(const GameObject& go) {
    return go.HearsContact(Component::TriggerEnterCall | Component::TriggerStayCall |
                           Component::TriggerExitCall);
}

// Whether anyone would hear of a trigger contact of `o`. A collider placed as its own object: its
// object or its body's object. A body: its object or that of one of its solid colliders.
bool Heard(const btCollisionObject& o) {
    if (o.getUserIndex() == kBodyObject) {
        const auto* b = static_cast<const PhysicsSystem::BodySlot*>(o.getUserPointer());
        if (!b) return true;
        const GameObject& self = b->rb->gameObject();
        if (HearsTriggers(self)) return true;
        for (const PhysicsSystem::ColliderSlot* s : b->children)
            if (HearsTriggers(s->collider->gameObject())) return true;
        return false;
    }
    const auto* s = static_cast<const PhysicsSystem::ColliderSlot*>(o.getUserPointer());
    if (!s) return true;
    const GameObject& self = s->collider->gameObject();
    if (HearsTriggers(self)) return true;
    const GameObject* body = s->body ? &s->body->rb->gameObject() : nullptr;
    return body && body != &self && HearsTriggers(*body);
}

}  // namespace

// Trigger pairs between pieces that only move when code moves them (static pieces, triggers,
// kinematic bodies) are looked at again only when one of the two changed since the last look: the
// narrow phase of an unchanged pair gives the points it already holds. Each object carries (user
// index 2) the number of narrow phases done when it last changed; each pair the number done when
// it was last looked at, plus one (0: never). Pairs with a dynamic body, solid pairs and pairs
// Bullet skips itself (both asleep) go the usual way.
struct RestingDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    int narrowPhases = 0;  // done so far

    static bool MovesOnlyWhenMoved(const btCollisionObject* o) { return o->isStaticOrKinematicObject(); }
    static void Near(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
        auto& self = static_cast<RestingDispatcher&>(d);
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const bool trigger = !(a->hasContactResponse() && b->hasContactResponse());
        if (trigger && !Heard(*a) && !Heard(*b)) {
            // A trigger contact no one on either side would hear of (a slider's trigger passing
            // through the track, a cut piece lying on a piece that wears the pencil) moves nothing:
            // nothing to look for. Once someone could hear, the pair is looked at afresh.
            if (pair.m_algorithm) {
                pair.m_algorithm->~btCollisionAlgorithm();
                d.freeCollisionAlgorithm(pair.m_algorithm);
                pair.m_algorithm = nullptr;
            }
            return;
        }
        const bool resting = MovesOnlyWhenMoved(a) && MovesOnlyWhenMoved(b) && trigger;
        if (!resting) {
            defaultNearCallback(pair, d, info);
            return;
        }
        const int lookedAt = pair.m_internalTmpValue;
        if (pair.m_algorithm && lookedAt > 0 && a->getUserIndex2() < lookedAt &&
            b->getUserIndex2() < lookedAt)
            return;
        if (!d.needsCollision(a, b)) return;
        defaultNearCallback(pair, d, info);
        if (pair.m_algorithm) pair.m_internalTmpValue = self.narrowPhases + 1;
    }
};

namespace {

// Bullet's world as ours uses it. Static pieces are put to sleep when placed and nothing wakes them
// by force, so the only objects whose boxes a step may refresh are bodies and the triggers that
// travel with them: the step looks at those alone, in the world's order, instead of at every piece
// of the level. Kinematic bodies are among the non-static bodies (they are added as kinematic).
class FollowingWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void addCollisionObject(btCollisionObject* o, int group, int mask) override {
        btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
        Note(o);
    }
    void addRigidBody(btRigidBody* body) override {
        btDiscreteDynamicsWorld::addRigidBody(body);
        Note(body);
    }
    void addRigidBody(btRigidBody* body, int group, int mask) override {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        Note(body);
    }
    void removeCollisionObject(btCollisionObject* o) override {
        Forget(o);
        btDiscreteDynamicsWorld::removeCollisionObject(o);
    }
    void removeRigidBody(btRigidBody* body) override {
        Forget(body);
        btDiscreteDynamicsWorld::removeRigidBody(body);
    }
    void updateAabbs() override {
#ifndef NDEBUG
        // What this rests on: no other object is ever awake.
        for (int i = 0; i < m_collisionObjects.size(); ++i)
            assert(!m_collisionObjects[i]->isActive() ||
                   std::find(movers_.begin(), movers_.end(), m_collisionObjects[i]) != movers_.end());
#endif
        std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        for (btCollisionObject* o : movers_)
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
    }
    // A body asleep at rest keeps its speed (nothing to damp) and nothing reads the pose predicted
    // for it: a step that wakes it works its motion out anew. Falling boxes and cut pieces lie
    // asleep all along a level, so only the others are looked at.
    void predictUnconstraintMotion(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject()) continue;
            if (body->getActivationState() == ISLAND_SLEEPING && body->getLinearVelocity().isZero() &&
                body->getAngularVelocity().isZero())
                continue;
            body->applyDamping(dt);
            body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
        }
    }
    void saveKinematicState(btScalar dt) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(dt);
        }
    }

private:
    void Note(btCollisionObject* o) {
        if (o->getWorldArrayIndex() < 0 || (o->isStaticObject() && !btRigidBody::upcast(o))) return;
        if (std::find(movers_.begin(), movers_.end(), o) == movers_.end()) movers_.push_back(o);
    }
    void Forget(btCollisionObject* o) {
        movers_.erase(std::remove(movers_.begin(), movers_.end(), o), movers_.end());
    }
    std::vector<btCollisionObject*> movers_;
};

}  // namespace

struct PhysicsSystem::Bullet {
    btDefaultCollisionConfiguration config{PoolSizes()};
    RestingDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OwnerFilter filter;
    FollowingWorld world{&dispatcher, &broadphase, &solver, &config};
    // By the collider as a component: a changed object's components are looked up without a cast.
    std::unordered_map<const Component*, ColliderSlot*> colliderSlots;
    // By transform: how many colliders sit on it, and the one when there is one (nearly always).
    struct OnTransform {
        int count = 0;
        ColliderSlot* only = nullptr;
    };
    std::unordered_map<const Transform*, OnTransform> colliderTransforms;
    std::unordered_map<const Rigidbody*, BodySlot*> bodySlots;
    std::vector<TouchRun> touchRuns;      // scratch for the step's contacts
    std::vector<TouchPoint> touchPoints;  // their points
    bool placeDirty = false;
    bool bodiesDirty = false;
    // Boxes (min, max, min, max, ...) where something a body could rest on or be held by moved,
    // appeared or went since the last step. Bullet looks only at pairs with an awake side, so a
    // sleeping body there would not notice: it is woken before the step.
    std::vector<btVector3> disturbed;
    std::vector<btRigidBody*> sleepers;  // scratch for the step
    // Something about `o` that the narrow phase reads changed: its pose, shape or contact points.
    void Changed(const btCollisionObject* o) const {
        if (o) const_cast<btCollisionObject*>(o)->setUserIndex2(dispatcher.narrowPhases);
    }
    // `o` is about to move, change, leave or has just come: the box it had in the broadphase and the
    // one its shape has at its pose now.
    void Disturb(const btCollisionObject* o) {
        const btBroadphaseProxy* h = o ? o->getBroadphaseHandle() : nullptr;
        if (!h) return;
        btVector3 lo, hi;
        o->getCollisionShape()->getAabb(o->getWorldTransform(), lo, hi);
        lo.setMin(h->m_aabbMin);
        hi.setMax(h->m_aabbMax);
        disturbed.push_back(lo);
        disturbed.push_back(hi);
    }
};

namespace {

glm::vec3 ReadGravity(const Settings& settings) {
    const glm::vec3 fallback(0.0f, -9.81f, 0.0f);
    const auto* j = settings.Find("physics.gravity");
    if (!j) return fallback;
    glm::vec3 g = fallback;
    bool ok = false;
    if (j->is_array() && j->size() == 3 && (*j)[0].is_number() && (*j)[1].is_number() &&
        (*j)[2].is_number()) {
        g = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>()};
        ok = true;
    } else if (j->is_number()) {
        g = {0.0f, j->get<float>(), 0.0f};
        ok = true;
    }
    if (!ok || !Finite(g)) {
        Log::Warning("setting physics.gravity: expected [x, y, z] numbers, got " + j->dump() +
                     "; using (0, -9.81, 0)");
        return fallback;
    }
    return g;
}

}  // namespace

PhysicsSystem::PhysicsSystem() : bt_(std::make_unique<Bullet>()) {
    bt_->dispatcher.setNearCallback(&RestingDispatcher::Near);
    bt_->world.setForceUpdateAllAabbs(false);
    // Pieces that move every step (sliding, bobbing, spinning obstacles) keep a box stretched one half
    // size ahead of their motion, so the broadphase re-files them every few steps, not every step.
    bt_->broadphase.setVelocityPrediction(1.0f);
    bt_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bt_->filter);
    if (Engine::Exists()) {
        Engine& e = Engine::Get();
        gravity_ = ReadGravity(e.settings());
        stepDt_ = e.timeState().fixedDeltaTime;
        // Whatever was enabled before this system existed.
        for (Rigidbody* rb : e.world().FindObjectsOfType<Rigidbody>())
            if (rb->isActiveAndEnabled()) AddRigidbody(rb);
        for (Collider* c : e.world().FindObjectsOfType<Collider>())
            if (c->isActiveAndEnabled()) AddCollider(c);
    }
    bt_->world.setGravity(ToBt(gravity_));
}

PhysicsSystem::~PhysicsSystem() {
    for (auto& b : bodies_) {
        b->rb->body_ = nullptr;
        if (b->inWorld) bt_->world.removeRigidBody(b->body.get());
    }
    for (auto& s : colliders_)
        if (s->object) bt_->world.removeCollisionObject(s->object.get());
    bodies_.clear();
    colliders_.clear();
}

PhysicsSystem* PhysicsSystem::Find() {
    return Engine::Exists() ? Engine::Get().GetSystem<PhysicsSystem>() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsSystem::bulletWorld() {
    return bt_->world;
}

void PhysicsSystem::SetGravity(const glm::vec3& g) {
    if (!Finite(g)) return;
    gravity_ = g;
    bt_->world.setGravity(ToBt(g));
    // Bullet only tells bodies that are awake; sleeping ones must fall too when they wake.
    for (auto& b : bodies_) {
        if (!b->body || b->params.isKinematic || !b->params.useGravity) continue;
        b->body->setGravity(BodyGravity(b->params));
        b->body->activate(true);
    }
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsSystem::AddCollider(Collider* c) {
    if (!c || bt_->colliderSlots.count(c)) return;
    auto slot = std::make_unique<ColliderSlot>();
    slot->collider = c;
    slot->id = c->id();
    slot->transform = &c->transform();
    slot->transform->Watch();
    slot->index = colliders_.size();
    bt_->colliderSlots[c] = slot.get();
    Bullet::OnTransform& on = bt_->colliderTransforms[slot->transform];
    on.only = ++on.count == 1 ? slot.get() : nullptr;
    colliders_.push_back(std::move(slot));
    bt_->placeDirty = true;
}

void PhysicsSystem::RemoveCollider(Collider* c) {
    auto it = bt_->colliderSlots.find(c);
    if (it == bt_->colliderSlots.end()) return;
    ColliderSlot* s = it->second;
    EndPairsOf(s->id, c->destroyed());
    Unplace(*s);
    bt_->colliderSlots.erase(it);
    if (auto on = bt_->colliderTransforms.find(s->transform); on != bt_->colliderTransforms.end()) {
        if (--on->second.count == 0)
            bt_->colliderTransforms.erase(on);
        else
            on->second.only = nullptr;  // the one left is found by a walk
    }
    const std::size_t i = s->index;
    if (i + 1 != colliders_.size()) {
        std::swap(colliders_[i], colliders_.back());
        colliders_[i]->index = i;
    }
    colliders_.pop_back();
}

void PhysicsSystem::ReplaceCollider(Collider* c) {
    auto it = bt_->colliderSlots.find(c);
    if (it == bt_->colliderSlots.end()) return;
    it->second->needsPlace = true;
    bt_->placeDirty = true;
}

void PhysicsSystem::AddRigidbody(Rigidbody* rb) {
    if (!rb || bt_->bodySlots.count(rb)) return;
    auto slot = std::make_unique<BodySlot>();
    slot->rb = rb;
    slot->id = rb->id();
    slot->transform = &rb->transform();
    slot->index = bodies_.size();
    bt_->bodySlots[rb] = slot.get();
    bodies_.push_back(std::move(slot));
    bt_->bodiesDirty = true;
    // Colliders already in the world below it now belong to it.
    for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>())
        if (auto cit = bt_->colliderSlots.find(c); cit != bt_->colliderSlots.end())
            cit->second->needsPlace = true;
    bt_->placeDirty = true;
}

void PhysicsSystem::RemoveRigidbody(Rigidbody* rb) {
    auto it = bt_->bodySlots.find(rb);
    if (it == bt_->bodySlots.end()) return;
    BodySlot* b = it->second;
    // Its colliders stay (unless they go too): they become static or join a body further up.
    const auto members = b->members;
    for (ColliderSlot* s : members) {
        Unplace(*s);
        s->needsPlace = true;
    }
    bt_->placeDirty = true;
    if (b->inWorld) {
        bt_->Disturb(b->body.get());
        bt_->world.removeRigidBody(b->body.get());
    }
    rb->body_ = nullptr;
    if (!rb->destroyed() && b->body) {
        // Keep what a re-enabled body should start with.
        rb->pendingVelocity_ = ToGlm(b->body->getLinearVelocity());
        rb->pendingAngularVelocity_ = ToGlm(b->body->getAngularVelocity());
    }
    bt_->bodySlots.erase(it);
    const std::size_t i = b->index;
    if (i + 1 != bodies_.size()) {
        std::swap(bodies_[i], bodies_.back());
        bodies_[i]->index = i;
    }
    bodies_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Structure: which Bullet object carries which collider

PhysicsSystem::BodySlot* PhysicsSystem::FindBodyFor(const ColliderSlot& s) const {
    for (Transform* t = s.transform; t; t = t->parent())
        for (Rigidbody* rb : t->gameObject().GetComponents<Rigidbody>())
            if (auto it = bt_->bodySlots.find(rb); it != bt_->bodySlots.end()) return it->second;
    return nullptr;
}

namespace {

// A transform's world position, rotation and scale from one walk up its parents (each of
// Transform's own getters walks them again).
struct WorldPose {
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 scale;
};

WorldPose PoseOf(const Transform& t) {
    const Transform* chain[32];
    int n = 0;
    for (const Transform* x = &t; x; x = x->parent()) {
        if (n == 32) return {t.position(), t.rotation(), t.lossyScale()};
        chain[n++] = x;
    }
    glm::vec3 p(0.0f), s(1.0f);
    glm::quat r(1, 0, 0, 0);
    bool uniform = true;  // then position, rotation and scale compose exactly without a matrix
    for (int i = n - 1; i >= 0; --i) {
        const Transform* x = chain[i];
        p += r * (s * x->localPosition());
        r = r * x->localRotation();
        s *= x->localScale();
        if (i > 0 && !(s.x == s.y && s.y == s.z)) uniform = false;
    }
    if (!uniform) p = t.position();  // a skewing parent: let the matrices say where it is
    return {p, r, s};
}

// The pose of a collider's shape in world space: its object's position and rotation, moved by the
// scaled centre offset.
btTransform ShapePose(const WorldPose& w, const ScaledColliderShape& sh) {
    return Pose(w.position + w.rotation * sh.center, w.rotation);
}
btTransform ShapePose(const Transform& t, const ScaledColliderShape& sh) {
    return ShapePose(PoseOf(t), sh);
}

btTransform ObjectPose(const Transform& t) {
    const WorldPose w = PoseOf(t);
    return Pose(w.position, w.rotation);
}

// The pose of a collider's shape relative to the body that carries it.
btTransform RelativePose(const Transform& body, const Transform& t, const ScaledColliderShape& sh) {
    if (&body == &t) return Pose(sh.center, glm::quat(1, 0, 0, 0));
    const glm::quat br = body.rotation();
    const glm::quat inv = glm::conjugate(br);
    const glm::quat r = t.rotation();
    const glm::vec3 p = t.position() + r * sh.center;
    return Pose(inv * (p - body.position()), inv * r);
}

}  // namespace

namespace {

// Sizes come from prefab files: say once per collider when they make no sense (the shape is then
// built from what is usable, down to the smallest size).
void CheckDesc(const Collider& c, const ColliderShapeDesc& desc) {
    const bool finite = Finite(desc.center) && Finite(desc.size);
    const bool negative = desc.size.x < 0 || desc.size.y < 0 || desc.size.z < 0;
    const bool badAxis = desc.shape == ColliderShape::Capsule && (desc.direction < 0 || desc.direction > 2);
    if (finite && !negative && !badAxis) return;
    Log::Warning(c.ToString() + ": " +
                 (!finite    ? "size or centre is not a number; using the smallest size"
                  : negative ? "negative size; using its magnitude"
                             : "capsule direction must be 0, 1 or 2; using the nearest"));
}

}  // namespace

void PhysicsSystem::Place(ColliderSlot& s) {
    s.needsPlace = false;
    BodySlot* b = FindBodyFor(s);
    const ColliderShapeDesc desc = s.collider->Describe();
    if (!s.placed && !(desc == s.desc)) CheckDesc(*s.collider, desc);
    const bool standalone = !b || desc.trigger;
    if (s.placed && s.body == b && standalone == (s.object != nullptr) && desc.trigger == s.desc.trigger)
        return;
    Unplace(s);
    s.desc = desc;
    s.scaled = Collider::Scale(desc, s.transform->lossyScale());
    s.version = s.transform->version();
    if (!s.shape)
        s.shape = PhysicsShapes::Make(s.scaled);
    else
        PhysicsShapes::Resize(*s.shape, s.scaled);
    s.body = b;
    if (b) b->members.push_back(&s);
    if (standalone) {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(s.shape.get());
        obj->setUserPointer(&s);
        obj->setUserIndex(kColliderObject);
        int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        const btTransform pose = ShapePose(*s.transform, s.scaled);
        obj->setWorldTransform(pose);
        obj->setInterpolationWorldTransform(pose);
        bt_->Changed(obj.get());
        // Static pieces sleep (their boxes are refreshed only when they move); a body's trigger
        // travels with the body, so it stays awake, unless the body is parked.
        obj->forceActivationState(b && !b->parked ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        const int group = b ? kBodyTrigger : (desc.trigger ? kStaticTrigger : kStatic);
        bt_->world.addCollisionObject(obj.get(), group, MaskOf(group));
        if (!b) bt_->Disturb(obj.get());
        s.object = std::move(obj);
    } else {
        b->children.push_back(&s);
        b->childrenDirty = true;
        bt_->bodiesDirty = true;
    }
    s.placed = true;
}

void PhysicsSystem::Unplace(ColliderSlot& s) {
    if (s.object) {
        if (!s.body) bt_->Disturb(s.object.get());
        bt_->world.removeCollisionObject(s.object.get());
        s.object.reset();
    }
    if (BodySlot* b = s.body) {
        if (b->direct && s.child >= 0) {
            // The body's own shape goes: it takes its placeholder until it is rebuilt.
            ReleaseDirectShape(*b);
            b->children.clear();
            s.child = -1;
        } else if (s.child >= 0) {
            // Out of the compound now: the shape may be freed before the next rebuild.
            const int i = s.child;
            b->compound->removeChildShapeByIndex(i);
            std::swap(b->children[static_cast<std::size_t>(i)], b->children.back());
            b->children.pop_back();
            if (static_cast<std::size_t>(i) < b->children.size())
                b->children[static_cast<std::size_t>(i)]->child = i;
            s.child = -1;
            b->childrenDirty = true;
            bt_->bodiesDirty = true;
        } else {
            // Placed but not yet in the compound.
            auto& ch = b->children;
            ch.erase(std::remove(ch.begin(), ch.end(), &s), ch.end());
        }
        auto& m = b->members;
        m.erase(std::remove(m.begin(), m.end(), &s), m.end());
        s.body = nullptr;
    }
    s.placed = false;
}

btVector3 PhysicsSystem::BodyGravity(const RigidbodyParams& p) const {
    if (p.isKinematic) return btVector3(0, 0, 0);
    const glm::vec3 own = Finite(p.constantAcceleration) ? p.constantAcceleration : glm::vec3(0.0f);
    return ToBt(p.useGravity ? gravity_ + own : own);
}

float PhysicsSystem::DampingFor(float drag) const {
    // Damping of v *= 1 / (1 + drag·dt) per step, in Bullet's form v *= (1 − d)^dt.
    if (!(drag > 0.0f)) return 0.0f;
    const float dt = stepDt_ > 0.0f ? stepDt_ : 0.02f;
    const float perStep = 1.0f / (1.0f + drag * dt);
    return std::clamp(1.0f - std::pow(perStep, 1.0f / dt), 0.0f, 1.0f);
}

void PhysicsSystem::BuildBody(BodySlot& b) {
    if (!(b.rb->mass > 0.0f) || !std::isfinite(b.rb->mass))
        Log::Warning(b.rb->ToString() + ": mass must be above 0; using " +
                     std::to_string(b.rb->EffectiveMass()));
    b.compound = std::make_unique<btCompoundShape>(false);
    b.placeholder = std::make_unique<btSphereShape>(Collider::kMinHalfExtent);
    b.compound->addChildShape(btTransform::getIdentity(), b.placeholder.get());
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, b.compound.get(), btVector3(1, 1, 1));
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b);
    b.body->setUserIndex(kBodyObject);
    bt_->Changed(b.body.get());
    const btTransform pose = ObjectPose(*b.transform);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    b.version = b.transform->version();
    b.params = b.rb->params();
    b.childrenDirty = true;
    ApplyParams(b, true);
    Rigidbody& rb = *b.rb;
    rb.body_ = b.body.get();
    if (!b.params.isKinematic) {
        b.body->setLinearVelocity(ToBt(rb.pendingVelocity_) * b.body->getLinearFactor());
        b.body->setAngularVelocity(ToBt(rb.pendingAngularVelocity_) * b.body->getAngularFactor());
        b.body->applyCentralForce(ToBt(rb.pendingForce_));
    }
    rb.pendingVelocity_ = rb.pendingAngularVelocity_ = rb.pendingForce_ = glm::vec3(0.0f);
    if (rb.pendingSleep_) b.body->setActivationState(ISLAND_SLEEPING);
    rb.pendingSleep_ = false;
}

void PhysicsSystem::ApplyParams(BodySlot& b, bool initial) {
    const RigidbodyParams p = b.rb->params();
    const bool kinematicChanged = !initial && p.isKinematic != b.params.isKinematic;
    b.params = p;
    b.paramsDt = stepDt_;
    btRigidBody& body = *b.body;
    bt_->Changed(&body);
    if (kinematicChanged && b.inWorld) {
        bt_->Disturb(&body);
        bt_->world.removeRigidBody(&body);
        b.inWorld = false;
        b.childrenDirty = true;  // re-enters the world in its new group
        bt_->bodiesDirty = true;
    }
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (p.isKinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        body.setMassProps(b.rb->EffectiveMass(), btVector3(1, 1, 1));
    }
    body.setCollisionFlags(flags);  // setMassProps(0) marks it static; a kinematic body is not
    body.setDamping(DampingFor(p.drag), DampingFor(p.angularDrag));
    body.setLinearFactor(
        btVector3(p.freezePosition[0] ? 0 : 1, p.freezePosition[1] ? 0 : 1, p.freezePosition[2] ? 0 : 1));
    body.setAngularFactor(
        btVector3(p.freezeRotation[0] ? 0 : 1, p.freezeRotation[1] ? 0 : 1, p.freezeRotation[2] ? 0 : 1));
    // A body with gravity of its own keeps it when the world's changes.
    const bool own = p.isKinematic || !p.useGravity || p.constantAcceleration != glm::vec3(0.0f);
    body.setFlags(own ? body.getFlags() | BT_DISABLE_WORLD_GRAVITY
                      : body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(BodyGravity(p));
    UpdateMass(b);
    body.activate(true);
}

void PhysicsSystem::ReleaseDirectShape(BodySlot& b) {
    if (b.inWorld) {
        bt_->Disturb(b.body.get());
        bt_->world.removeRigidBody(b.body.get());
    }
    b.inWorld = false;
    b.body->setCollisionShape(b.compound.get());
    bt_->Changed(b.body.get());
    b.direct = false;
    b.offset = btTransform::getIdentity();
    b.childrenDirty = true;
    bt_->bodiesDirty = true;
}

void PhysicsSystem::UpdateMass(BodySlot& b) {
    if (b.params.isKinematic) return;
    const float m = b.rb->EffectiveMass();
    btVector3 inertia(0, 0, 0);
    b.body->getCollisionShape()->calculateLocalInertia(m, inertia);
    const btScalar least = m * 1e-6f;
    inertia.setMax(btVector3(least, least, least));
    b.body->setMassProps(m, inertia);
    b.body->updateInertiaTensor();
}

void PhysicsSystem::RebuildShape(BodySlot& b) {
    b.childrenDirty = false;
    b.childrenMoved = false;
    bt_->Changed(b.body.get());
    btCompoundShape& c = *b.compound;
    while (c.getNumChildShapes() > 0) c.removeChildShapeByIndex(c.getNumChildShapes() - 1);
    const bool direct = b.children.size() == 1;
    btCollisionShape* shape = &c;
    btTransform offset = btTransform::getIdentity();
    if (direct) {
        ColliderSlot* s = b.children.front();
        s->child = 0;
        shape = s->shape.get();
        offset = RelativePose(*b.transform, *s->transform, s->scaled);
        c.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    } else {
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            ColliderSlot* s = b.children[i];
            s->child = static_cast<int>(i);
            c.addChildShape(RelativePose(*b.transform, *s->transform, s->scaled), s->shape.get());
        }
        if (b.children.empty()) c.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    }
    const int group = b.children.empty() ? 0 : (b.params.isKinematic ? kKinematic : kDynamic);
    if (b.body->getCollisionShape() != shape || group != b.group) {
        // Pairs cached for the old shape must go: leave the world and come back.
        if (b.inWorld) {
            bt_->Disturb(b.body.get());
            bt_->world.removeRigidBody(b.body.get());
        }
        b.inWorld = false;
        b.body->setCollisionShape(shape);
    }
    b.direct = direct;
    b.offset = offset;
    const btTransform pose = ObjectPose(*b.transform) * offset;
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (!b.inWorld) {
        b.group = group;
        bt_->world.addRigidBody(b.body.get(), group, MaskOf(group));
        b.inWorld = true;
        // addRigidBody resets gravity for dynamic bodies; keep the body's own choice.
        b.body->setGravity(BodyGravity(b.params));
    }
    UpdateMass(b);
    b.body->activate(true);
}

void PhysicsSystem::Reconcile() {
    if (structureDirty_) {
        structureDirty_ = false;
        for (auto& s : colliders_) s->needsPlace = true;
        bt_->placeDirty = true;
    }
    if (bt_->bodiesDirty || bt_->placeDirty) {
        for (auto& b : bodies_)
            if (!b->body) BuildBody(*b);
    }
    if (bt_->placeDirty) {
        bt_->placeDirty = false;
        for (std::size_t i = 0; i < colliders_.size(); ++i)
            if (colliders_[i]->needsPlace) Place(*colliders_[i]);
    }
    if (bt_->bodiesDirty) {
        bt_->bodiesDirty = false;
        for (auto& b : bodies_)
            if (b->body && b->childrenDirty) RebuildShape(*b);
    }
}

// ---------------------------------------------------------------------------------------------
// Following transforms

namespace {

// Whether a collider's fields still say what `desc` says: read every step for every collider, so
// straight from the fields, without building a desc.
bool SameDesc(const Collider& c, const ColliderShapeDesc& desc) {
    if (c.isTrigger() != desc.trigger || c.center() != desc.center) return false;
    switch (c.kind()) {
        case ColliderShape::Box:
            return static_cast<const BoxCollider&>(c).size() == desc.size;
        case ColliderShape::Sphere:
            return static_cast<const SphereCollider&>(c).radius() == desc.size.x;
        case ColliderShape::Capsule: {
            const auto& k = static_cast<const CapsuleCollider&>(c);
            return k.radius() == desc.size.x && k.height() == desc.size.y && k.direction() == desc.direction;
        }
        case ColliderShape::Cylinder: {
            const auto& k = static_cast<const CylinderCollider&>(c);
            return k.radius() == desc.size.x && k.height() == desc.size.y;
        }
    }
    return false;
}

}  // namespace

void PhysicsSystem::SyncCollider(ColliderSlot& s) {
    std::uint64_t v = s.transform->version();
    if (!SameDesc(*s.collider, s.desc)) {
        const ColliderShapeDesc desc = s.collider->Describe();
        if (desc.trigger != s.desc.trigger) {
            // A trigger lives in another group (or out of its body's compound): place it anew.
            Unplace(s);
            Place(s);
            return;
        }
        CheckDesc(*s.collider, desc);
        s.desc = desc;
        s.version = v - 1;  // force the size to be re-read below
    }
    if (v == s.version) return;
    s.version = v;
    const ColliderShapeDesc& desc = s.desc;
    // A body's collider needs only its scale; a standalone one its whole pose.
    const WorldPose w = s.object ? PoseOf(*s.transform) : WorldPose{{}, {}, s.transform->lossyScale()};
    const ScaledColliderShape scaled = Collider::Scale(desc, w.scale);
    const bool resized = !(scaled == s.scaled);
    if (resized) {
        s.scaled = scaled;
        PhysicsShapes::Resize(*s.shape, scaled);
        if (s.body) bt_->Changed(s.body->body.get());
        if (s.object) {
            ForgetTriggerPoints(s.object.get());
            PruneStalePoints(s.object.get(), btTransform::getIdentity(), -1, s.scaled.halfExtents);
        } else {
            s.resized = true;  // pruned by the body once it has placed the shape anew
        }
    }
    if (s.object) {
        const btTransform pose = ShapePose(w, s.scaled);
        s.object->setWorldTransform(pose);
        bt_->Changed(s.object.get());
        if (!s.body) {
            // A static piece that code moved: refresh its box now, it is not refreshed in the step.
            bt_->Disturb(s.object.get());
            s.object->setInterpolationWorldTransform(pose);
            bt_->world.updateSingleAabb(s.object.get());
        }
    } else if (s.body && s.child >= 0) {
        if (resized || s.transform != s.body->transform) s.body->childrenMoved = true;
    }
}

void PhysicsSystem::PruneStalePoints(const btCollisionObject* o, const btTransform& shapeFrame, int child,
                                     const glm::vec3& halfExtents) {
    // Manifold points are kept in the object's frame; after a resize some lie where the shape no
    // longer is (a floor shrunk to nothing would still hold the body up). Those go; the step finds
    // the contacts that are really there.
    constexpr float kTolerance = 0.02f;
    bt_->Changed(o);
    const btTransform toShape = shapeFrame.inverse();
    const btVector3 limit(halfExtents.x + kTolerance, halfExtents.y + kTolerance, halfExtents.z + kTolerance);
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const bool a = m->getBody0() == o, b = m->getBody1() == o;
        if (!a && !b) continue;
        for (int j = m->getNumContacts() - 1; j >= 0; --j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (child >= 0 && (a ? pt.m_index0 : pt.m_index1) != child) continue;
            const btVector3 local = toShape * (a ? pt.m_localPointA : pt.m_localPointB);
            if (std::abs(local.x()) > limit.x() || std::abs(local.y()) > limit.y() ||
                std::abs(local.z()) > limit.z())
                m->removeContactPoint(j);
        }
    }
}

void PhysicsSystem::ForgetTriggerPoints(const btCollisionObject* o) {
    // Manifold points sit where the shape touched before it was resized; a trigger's contact
    // points must be where it touches now, so they are found afresh in the step. Solid contacts
    // keep theirs: the solver needs them to keep a resting body resting.
    if (!o) return;
    bt_->Changed(o);
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        if (m->getBody0() != o && m->getBody1() != o) continue;
        if (m->getBody0()->hasContactResponse() && m->getBody1()->hasContactResponse()) continue;
        m->clearManifold();
    }
}

void PhysicsSystem::RebaseContactPoints(const btCollisionObject* o, const btTransform& fix) {
    bt_->Changed(o);
    btCollisionDispatcher& d = bt_->dispatcher;
    for (int i = 0, n = d.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const bool a = m->getBody0() == o, b = m->getBody1() == o;
        if (!a && !b) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            btManifoldPoint& pt = m->getContactPoint(j);
            if (a) pt.m_localPointA = fix * pt.m_localPointA;
            if (b) pt.m_localPointB = fix * pt.m_localPointB;
        }
    }
}

void PhysicsSystem::Park(BodySlot& b) {
    b.parked = true;
    // From now on the step does not look at it: it stands where it is, at no speed, and its boxes in
    // the broadphase are brought up to date here.
    btRigidBody& body = *b.body;
    body.setInterpolationWorldTransform(body.getWorldTransform());
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(ISLAND_SLEEPING);
    bt_->world.updateSingleAabb(&body);
    for (ColliderSlot* s : b.members) {
        if (!s->object) continue;
        s->object->forceActivationState(ISLAND_SLEEPING);
        bt_->world.updateSingleAabb(s->object.get());
    }
}

void PhysicsSystem::Unpark(BodySlot& b) {
    b.parked = false;
    b.body->activate(true);
    // Its colliders catch up with what changed meanwhile (over a copy: one that turned trigger or
    // solid is placed anew).
    const std::vector<ColliderSlot*> members = b.members;
    for (ColliderSlot* s : members) {
        if (s->object) s->object->forceActivationState(DISABLE_DEACTIVATION);
        SyncCollider(*s);
    }
    Reconcile();
}

void PhysicsSystem::SyncBody(BodySlot& b) {
    if (!b.body) return;
    const RigidbodyParams p = b.rb->params();
    const bool park = b.rb->parked && p.isKinematic && b.inWorld;
    const bool unparked = b.parked && !park;
    if (b.parked) {
        if (park) return;
        Unpark(b);
    }
    if (!(p == b.params) || b.paramsDt != stepDt_) ApplyParams(b, false);
    const std::uint64_t v = b.transform->version();
    bool moved = false;
    if (b.childrenMoved && !b.childrenDirty) {
        b.childrenMoved = false;
        bt_->Changed(b.body.get());
        if (b.direct) {
            const ColliderSlot* s = b.children.front();
            const btTransform offset = RelativePose(*b.transform, *s->transform, s->scaled);
            // The body's frame moves within its object (a resized pencil's centre sinks): contact
            // points stay where they were on the object, or the floor would seem to sink into it.
            RebaseContactPoints(b.body.get(), offset.inverse() * b.offset);
            b.offset = offset;
            moved = true;
        } else {
            btCompoundShape& c = *b.compound;
            for (std::size_t i = 0; i < b.children.size(); ++i) {
                const ColliderSlot* s = b.children[i];
                c.updateChildTransform(static_cast<int>(i),
                                       RelativePose(*b.transform, *s->transform, s->scaled), false);
            }
            c.recalculateLocalAabb();
        }
        // Contacts of a resized collider that now lie outside it are gone.
        for (ColliderSlot* s : b.children) {
            if (!s->resized) continue;
            s->resized = false;
            ForgetTriggerPoints(b.body.get());
            const btTransform frame =
                b.direct ? btTransform::getIdentity() : b.compound->getChildTransform(s->child);
            PruneStalePoints(b.body.get(), frame, b.direct ? -1 : s->child, s->scaled.halfExtents);
        }
        UpdateMass(b);
        b.body->activate(true);
    }
    if (v != b.version || moved) {
        b.version = v;
        const btTransform pose = ObjectPose(*b.transform) * b.offset;
        b.body->setWorldTransform(pose);
        bt_->Changed(b.body.get());
        // A kinematic body keeps its previous pose here so the step knows how fast it moved (one
        // back from parking has no previous pose: it jumps, at no speed).
        if (!b.params.isKinematic || unparked) b.body->setInterpolationWorldTransform(pose);
        if (b.params.isKinematic) bt_->Disturb(b.body.get());
        b.body->activate(true);
    }
    if (park) Park(b);
}

void PhysicsSystem::SyncTransforms() {
    Reconcile();
    // Destroyed objects leave at once, without Exit calls; their memory lives until the end of the
    // frame, so reading the flag here is safe.
    for (std::size_t i = 0; i < bodies_.size();) {
        if (bodies_[i]->rb->destroyed()) {
            RemoveRigidbody(bodies_[i]->rb);
            continue;
        }
        ++i;
    }
    Reconcile();  // colliders of a removed body find their new place
    // Only colliders whose transform (or an ancestor) moved, whose shape fields changed or whose
    // object was destroyed are looked at: their transforms queue themselves on the world's list.
    Engine::Get().world().TakeChanged(changed_);
    auto follow = [this](ColliderSlot& s) {
        if (s.collider->destroyed())
            RemoveCollider(s.collider);
        else if (!(s.body && s.body->parked))  // those of a parked body catch up when it is unparked
            SyncCollider(s);
    };
    for (Transform* t : changed_) {
        const auto on = bt_->colliderTransforms.find(t);
        if (on == bt_->colliderTransforms.end()) continue;
        if (on->second.only) {
            follow(*on->second.only);
            continue;
        }
        for (const auto& c : t->gameObject().components())  // several: in the order of its components
            if (auto it = bt_->colliderSlots.find(c.get()); it != bt_->colliderSlots.end())
                follow(*it->second);
    }
    Reconcile();  // triggers that changed kind, compounds that lost a child
    for (auto& b : bodies_) {
        // A parked body that stays parked is not looked at (most movers of a level, most of the time).
        const Rigidbody& rb = *b->rb;
        if (b->parked && rb.parked && rb.isKinematic && b->inWorld && b->body) continue;
        SyncBody(*b);
    }
}

void PhysicsSystem::WriteBack() {
    sleepingAfterStep_ = 0;
    for (auto& bp : bodies_) {
        BodySlot& b = *bp;
        if (!b.body || b.params.isKinematic) continue;
        if (!b.body->isActive()) {
            ++sleepingAfterStep_;
            continue;
        }
        const btTransform t = b.body->getWorldTransform() * b.offset.inverse();
        Transform& tr = *b.transform;
        tr.SetPosition(ToGlm(t.getOrigin()));
        tr.SetRotation(ToGlm(t.getRotation()));
        b.version = tr.version();
        // Children of the body moved with it; that is not a change to follow next step.
        for (ColliderSlot* s : b.children) s->version = s->transform->version();
    }
}

// ---------------------------------------------------------------------------------------------
// Stepping and contacts

void PhysicsSystem::WakeDisturbedSleepers(float dt) {
    std::vector<btVector3>& d = bt_->disturbed;
    // Bodies fall asleep only in a step (or when code asks, and they are then left to the next step's
    // count): with none asleep after the last step and nothing disturbed there is nothing to wake.
    if (d.empty() && sleepingAfterStep_ == 0) return;
    std::vector<btRigidBody*>& sleepers = bt_->sleepers;
    sleepers.clear();
    // One walk over the bodies finds the sleepers, and the awake ones that may reach a sleeper within
    // this step: those wake it now rather than in the middle of the step, where Bullet would wake it
    // after its gravity was handed out (the step that touches it pulls it as it would have pulled it
    // awake).
    for (auto& b : bodies_) {
        btRigidBody* body = b->body.get();
        if (!body || !b->inWorld || b->params.isKinematic) continue;
        if (body->getActivationState() == ISLAND_SLEEPING) {
            sleepers.push_back(body);
            continue;
        }
        if (!body->isActive()) continue;
        const btBroadphaseProxy* h = body->getBroadphaseHandle();
        if (!h) continue;
        const btVector3 reach = body->getLinearVelocity().absolute() * (2.0f * dt);
        d.push_back(h->m_aabbMin - reach);
        d.push_back(h->m_aabbMax + reach);
    }
    if (sleepers.empty()) {
        d.clear();
        return;
    }
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    for (btRigidBody* body : sleepers) {
        const btBroadphaseProxy* h = body->getBroadphaseHandle();
        if (!h) continue;
        const btVector3 lo = h->m_aabbMin - margin, hi = h->m_aabbMax + margin;
        for (std::size_t i = 0; i + 1 < d.size(); i += 2) {
            if (TestAabbAgainstAabb2(lo, hi, d[i], d[i + 1])) {
                body->activate(true);
                break;
            }
        }
    }
    d.clear();
}

void PhysicsSystem::FixedStep(float dt) {
    if (!(dt > 0.0f)) return;
    stepDt_ = dt;
    SyncTransforms();
    WakeDisturbedSleepers(dt);
    bt_->world.stepSimulation(dt, 0, dt);
    ++bt_->dispatcher.narrowPhases;
    WriteBack();
    CollectContacts();
    Deliver();
}

namespace {

PhysicsSystem::ColliderSlot* SlotOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<PhysicsSystem::ColliderSlot*>(o->getUserPointer());
    auto* b = static_cast<PhysicsSystem::BodySlot*>(o->getUserPointer());
    if (b && b->direct) return b->children.front();
    if (!b || childIndex < 0 || static_cast<std::size_t>(childIndex) >= b->children.size()) return nullptr;
    return b->children[static_cast<std::size_t>(childIndex)];
}

// The collider behind every point of `o`, when that does not hang on the point (all but bodies
// of several solid colliders).
PhysicsSystem::ColliderSlot* OnlySlotOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<PhysicsSystem::ColliderSlot*>(o->getUserPointer());
    auto* b = static_cast<PhysicsSystem::BodySlot*>(o->getUserPointer());
    return b && b->direct ? b->children.front() : nullptr;
}

glm::vec3 VelocityAt(const btCollisionObject* o, const btVector3& worldPoint) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) return glm::vec3(0.0f);
    return ToGlm(rb->getVelocityInLocalPoint(worldPoint - rb->getCenterOfMassPosition()));
}

}  // namespace

void PhysicsSystem::CollectContacts() {
    std::vector<TouchRun>& runs = bt_->touchRuns;
    std::vector<TouchPoint>& pts = bt_->touchPoints;
    runs.clear();
    pts.clear();
    btCollisionDispatcher& d = bt_->dispatcher;
    const int n = d.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = d.getManifoldByIndexInternal(i);
        const int np = m->getNumContacts();
        if (np == 0) continue;
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        ColliderSlot* onlyA = OnlySlotOf(oa);
        ColliderSlot* onlyB = OnlySlotOf(ob);
        if (onlyA && onlyB) {
            // One collider on each side (nearly every manifold): its points make one run.
            if (onlyA == onlyB) continue;
            const bool flipped = KeyOf(onlyB->id) < KeyOf(onlyA->id);
            if (flipped) std::swap(onlyA, onlyB);
            const auto start = static_cast<std::uint32_t>(pts.size());
            for (int j = 0; j < np; ++j) {
                const btManifoldPoint& pt = m->getContactPoint(j);
                if (pt.getDistance() > kTouchSlop) continue;
                const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
                const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
                pts.push_back({ToGlm(mid), flipped ? -normal : normal});
            }
            const auto end = static_cast<std::uint32_t>(pts.size());
            if (end > start)
                runs.push_back(
                    {KeyOf(onlyA->id), KeyOf(onlyB->id), onlyA, onlyB, oa, ob, flipped, start, end});
            continue;
        }
        const std::size_t manifoldRuns = runs.size();
        for (int j = 0; j < np; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > kTouchSlop) continue;
            ColliderSlot* a = SlotOf(oa, pt.m_index0);
            ColliderSlot* b = SlotOf(ob, pt.m_index1);
            if (!a || !b || a == b) continue;
            const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
            const bool flipped = KeyOf(b->id) < KeyOf(a->id);
            if (flipped) {
                std::swap(a, b);
                normal = -normal;
            }
            const auto at = static_cast<std::uint32_t>(pts.size());
            pts.push_back({ToGlm(mid), normal});
            if (runs.size() > manifoldRuns && runs.back().a == a && runs.back().b == b) {
                runs.back().end = at + 1;
                continue;
            }
            runs.push_back({KeyOf(a->id), KeyOf(b->id), a, b, oa, ob, flipped, at, at + 1});
        }
    }
    // By pair, and within a pair in the order its manifold holds them: what a receiver reads first
    // (a cut's height) must not hang on how many other contacts the step found.
    std::sort(runs.begin(), runs.end(), [](const TouchRun& x, const TouchRun& y) {
        if (x.keyA != y.keyA) return x.keyA < y.keyA;
        if (x.keyB != y.keyB) return x.keyB < y.keyB;
        return x.first < y.first;
    });

    // The step's pairs go into the scratch list, whose vectors keep their room from step to step.
    current_.pairs.clear();
    current_.points.clear();
    for (std::size_t i = 0; i < runs.size();) {
        const TouchRun& first = runs[i];
        Pair p;
        p.keyA = first.keyA;
        p.keyB = first.keyB;
        p.colliderA = first.a->id;
        p.colliderB = first.b->id;
        p.objectA = first.a->collider->gameObject().id();
        p.objectB = first.b->collider->gameObject().id();
        if (first.a->body && first.a->body->transform != first.a->transform)
            p.bodyObjectA = first.a->body->rb->gameObject().id();
        if (first.b->body && first.b->body->transform != first.b->transform)
            p.bodyObjectB = first.b->body->rb->gameObject().id();
        p.trigger = first.a->desc.trigger || first.b->desc.trigger;
        // At the pair's first point.
        const btVector3 at = ToBt(pts[first.first].point);
        const glm::vec3 rel = VelocityAt(first.body0, at) - VelocityAt(first.body1, at);
        p.relativeVelocity = first.flipped ? -rel : rel;
        p.firstPoint = static_cast<std::uint32_t>(current_.points.size());
        glm::vec3 nsum(0.0f);
        for (; i < runs.size() && runs[i].keyA == p.keyA && runs[i].keyB == p.keyB; ++i) {
            for (std::uint32_t k = runs[i].first; k < runs[i].end; ++k) {
                current_.points.push_back(pts[k].point);
                nsum += pts[k].normal;
            }
        }
        p.pointCount = static_cast<std::uint32_t>(current_.points.size()) - p.firstPoint;
        const float len = glm::length(nsum);
        p.normal = len > 1e-6f ? nsum / len : glm::vec3(0, 1, 0);
        current_.pairs.push_back(p);
    }

    // Compare with what touched last step: both lists are sorted by key. Pairs ended by a removal
    // since then are gone already (their Exit, if any, is queued).
    events_.clear();
    const std::vector<Pair>& before = pairs_.pairs;
    std::vector<Pair>& now = current_.pairs;
    std::size_t i = 0, j = 0;
    auto less = [](const Pair& x, const Pair& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    };
    auto index = [](std::size_t k) { return static_cast<std::uint32_t>(k); };
    for (;;) {
        while (i < before.size() && before[i].ended) ++i;
        if (i == before.size() && j == now.size()) break;
        if (j == now.size() || (i < before.size() && less(before[i], now[j]))) {
            if (before[i].announced) events_.push_back({EventKind::Exit, index(i)});
            ++i;
        } else if (i == before.size() || less(now[j], before[i])) {
            events_.push_back({EventKind::Enter, index(j)});
            ++j;
        } else {
            now[j].announced = before[i].announced;
            events_.push_back({now[j].announced ? EventKind::Stay : EventKind::Enter, index(j)});
            ++i;
            ++j;
        }
    }
    std::swap(pairs_, current_);
}

std::size_t PhysicsSystem::touchingPairCount() const {
    return static_cast<std::size_t>(
        std::count_if(pairs_.pairs.begin(), pairs_.pairs.end(), [](const Pair& p) { return !p.ended; }));
}

void PhysicsSystem::EndPairsOf(ObjectId collider, bool silent) {
    // Marked, not erased: this step's events still name the pairs by their place in the list.
    for (Pair& p : pairs_.pairs) {
        if (p.ended || (p.colliderA != collider && p.colliderB != collider)) continue;
        if (!silent && p.announced) {
            PendingExit e{p, {}};
            e.pair.exitToA = p.colliderA != collider;
            e.pair.exitToB = p.colliderB != collider;
            const auto from = pairs_.points.begin() + p.firstPoint;
            e.points.assign(from, from + p.pointCount);
            exits_.push_back(std::move(e));
        }
        p.ended = true;
    }
}

void PhysicsSystem::Deliver() {
    auto flushExits = [this] {
        while (!exits_.empty()) {
            std::vector<PendingExit> batch;
            batch.swap(exits_);
            for (const PendingExit& e : batch)
                DeliverOne(EventKind::Exit, e.pair, e.points.data(), e.points.size(), e.pair.exitToA,
                           e.pair.exitToB);
        }
    };
    flushExits();  // colliders that left since the last step
    // Walk by index: callbacks never touch events_ or move the lists' pairs, but may end pairs
    // (which marks them and queues exits_). A pair is handed over as the step found it.
    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event ev = events_[k];
        PairList& list = ev.kind == EventKind::Exit ? current_ : pairs_;
        Pair& pair = list.pairs[ev.index];
        // Announced before the calls, so a callback that removes a side still sends the Exit.
        if (ev.kind == EventKind::Enter && !pair.ended) pair.announced = true;
        DeliverOne(ev.kind, pair, list.points.data() + pair.firstPoint, pair.pointCount, true, true);
    }
    flushExits();  // colliders removed by the callbacks
}

void PhysicsSystem::DeliverOne(EventKind kind, const Pair& p, const glm::vec3* points, std::size_t pointCount,
                               bool toA, bool toB) {
    ObjectTable& table = ObjectTable::Instance();
    static constexpr Component::ContactCall kCalls[2][3] = {
        {Component::CollisionEnterCall, Component::CollisionStayCall, Component::CollisionExitCall},
        {Component::TriggerEnterCall, Component::TriggerStayCall, Component::TriggerExitCall}};
    const Component::ContactCall call = kCalls[p.trigger ? 1 : 0][static_cast<int>(kind)];
    // Most pairs near the pencil are pieces resting on the track, which no one listens to: when no
    // receiver has a component that takes the call, there is nothing to check.
    auto hears = [&](ObjectId id) {
        const auto* go = id.valid() ? static_cast<const GameObject*>(table.Find(id)) : nullptr;
        return go && go->HearsContact(call);
    };
    if (!(toA && (hears(p.objectA) || hears(p.bodyObjectA))) &&
        !(toB && (hears(p.objectB) || hears(p.bodyObjectB))))
        return;
    auto bothAlive = [&] {
        return Alive(p.colliderA) && Alive(p.colliderB) && Alive(p.objectA) && Alive(p.objectB);
    };
    if (!bothAlive()) return;  // a destroyed side: the contact ends without a word
    if (kind != EventKind::Exit) {
        auto* ca = static_cast<Collider*>(table.Find(p.colliderA));
        auto* cb = static_cast<Collider*>(table.Find(p.colliderB));
        if (!ca->isActiveAndEnabled() || !cb->isActiveAndEnabled()) return;
    }
    // What was checked holds until a callback runs; from then on it is checked before each call.
    bool called = false;
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && !toA) || (side == 1 && !toB)) continue;
        if (called && !bothAlive()) return;
        const ObjectId self = side == 0 ? p.objectA : p.objectB;
        const ObjectId bodyObject = side == 0 ? p.bodyObjectA : p.bodyObjectB;
        const ObjectId otherObject = side == 0 ? p.objectB : p.objectA;
        const ObjectId otherCollider = side == 0 ? p.colliderB : p.colliderA;
        std::optional<Contact> contact;  // built for the first component that wants the call
        ObjectId receivers[2] = {self, bodyObject};
        for (ObjectId rid : receivers) {
            if (!rid.valid()) continue;
            auto* go = static_cast<GameObject*>(table.Find(rid));
            if (!go || !go->activeInHierarchy()) continue;
            targets_.clear();
            for (const auto& c : go->components())
                if (c.get() != &go->transform() && c->HandlesContact(call)) targets_.push_back(c->id());
            for (ObjectId cid : targets_) {
                // Any earlier call may have destroyed this component, its object or the other side.
                if (called && (!bothAlive() || !Alive(rid) || !go->activeInHierarchy())) break;
                auto* c = static_cast<Component*>(table.Find(cid));
                if (!c || !c->enabled()) continue;
                if (!contact) {
                    contact.emplace();
                    contact->other = Ref<GameObject>(static_cast<GameObject*>(table.Find(otherObject)));
                    contact->otherCollider =
                        Ref<Component>(static_cast<Component*>(table.Find(otherCollider)));
                    contact->points.assign(points, points + pointCount);
                    contact->normal = side == 0 ? p.normal : -p.normal;
                    contact->relativeVelocity = side == 0 ? p.relativeVelocity : -p.relativeVelocity;
                }
                switch (call) {
                    case Component::CollisionEnterCall:
                        c->OnCollisionEnter(*contact);
                        break;
                    case Component::CollisionStayCall:
                        c->OnCollisionStay(*contact);
                        break;
                    case Component::CollisionExitCall:
                        c->OnCollisionExit(*contact);
                        break;
                    case Component::TriggerEnterCall:
                        c->OnTriggerEnter(*contact);
                        break;
                    case Component::TriggerStayCall:
                        c->OnTriggerStay(*contact);
                        break;
                    case Component::TriggerExitCall:
                        c->OnTriggerExit(*contact);
                        break;
                }
                called = true;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

namespace {

struct ClosestHit : btCollisionWorld::ClosestRayResultCallback {
    ClosestHit(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), hitTriggers(triggers) {
        m_collisionFilterGroup = kRay;
        m_collisionFilterMask = kAllGroups;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(proxy->m_collisionFilterMask & kRay)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= m_closestHitFraction)
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    bool hitTriggers;
    int child = -1;
};

}  // namespace

std::optional<RaycastHit> PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& dir,
                                                 float maxDistance, bool hitTriggers) {
    const float len = glm::length(dir);
    if (!(len > 1e-8f) || !(maxDistance > 0.0f) || !Finite(origin) || !std::isfinite(len))
        return std::nullopt;
    SyncTransforms();
    bt_->world.updateAabbs();
    const glm::vec3 unit = dir / len;
    const float reach = std::min(maxDistance, 1e6f);
    const btVector3 from = ToBt(origin), to = ToBt(origin + unit * reach);
    ClosestHit cb(from, to, hitTriggers);
    bt_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    ColliderSlot* s = SlotOf(cb.m_collisionObject, cb.child);
    if (!s) return std::nullopt;
    RaycastHit hit;
    hit.collider = Ref<Collider>(s->collider);
    hit.gameObject = Ref<GameObject>(&s->collider->gameObject());
    hit.point = ToGlm(cb.m_hitPointWorld);
    hit.normal = glm::normalize(ToGlm(cb.m_hitNormalWorld));
    hit.distance = cb.m_closestHitFraction * reach;
    return hit;
}

}  // namespace engine
