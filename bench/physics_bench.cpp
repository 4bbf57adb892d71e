// One physics step of a runner level: 300 pieces (static track boxes, 60 trigger pick-ups,
// 27 movers that move every step, one dynamic capsule running along the track).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace {

constexpr int kTrackBoxes = 212;
constexpr int kTriggers = 60;
constexpr int kMovers = 27;
constexpr float kStep = 0.02f;
constexpr float kPieceLength = 2.0f;
// 212 * 2 = 424. The boxes are centred on multiples of 2, so the surface runs from z = -1 to z =
// 423.
constexpr float kTrackLength = kTrackBoxes * kPieceLength;
constexpr float kRunSpeed = 6.0f;

// Sideways position of mover i, between -1.5 and 1.5. It depends only on the index and the step
// count, so the engine level and the plain Bullet level get the same motion. The index shifts the
// phase by one radian per mover, which keeps them from swinging in unison; a full swing takes
// about 126 steps.
float MoverX(int i, int step) {
    return 1.5f * std::sin(0.05f * static_cast<float>(step) + static_cast<float>(i));
}

// The level through the engine: objects with collider components, the physics system stepping.
class EngineLevel {
public:
    // The flag decides only whether the movers get a kinematic Rigidbody or a collider alone; Step
    // moves them through their transforms in both cases.
    explicit EngineLevel(bool kinematicMovers) {
        engine::EngineOptions o;
        o.headless = true;
        o.openLogFile = false;
        engine_ = std::make_unique<engine::Engine>(o);
        engine::RegisterPhysicsComponents(engine_->registry());
        physics_ = &engine_->AddSystem<engine::PhysicsSystem>();
        engine::World& w = engine_->world();
        engine::GameObject* level = w.CreateGameObject("Level");
        for (int i = 0; i < kTrackBoxes; ++i) {
            engine::GameObject* go = w.CreateGameObject("Wall", &level->transform());
            go->SetTag("Wall");
            // A box 1 high centred at y = -0.5 puts the running surface at y = 0, and neighbours
            // meet edge to edge: box 0 spans z -1 to 1, box 1 spans 1 to 3.
            go->transform().SetPosition({0, -0.5f, static_cast<float>(i) * kPieceLength});
            go->AddComponent<engine::BoxCollider>()->SetSize({4, 1, kPieceLength});
        }
        for (int i = 0; i < kTriggers; ++i) {
            engine::GameObject* go = w.CreateGameObject("Gold", &level->transform());
            go->SetTag("Gold");
            // The pick-ups sit on the pencil's line at x = 0, so the run passes through them; the
            // last is at 5 + 59 * 7 = 418, before the wrap at 420.
            go->transform().SetPosition({0, 0.6f, 5.0f + static_cast<float>(i) * 7.0f});
            auto* c = go->AddComponent<engine::SphereCollider>();
            c->SetRadius(0.3f);
            c->SetTrigger(true);
        }
        for (int i = 0; i < kMovers; ++i) {
            engine::GameObject* go = w.CreateGameObject("Mover", &level->transform());
            go->SetTag("Obstacle");
            go->transform().SetPosition({MoverX(i, 0), 0.5f, 8.0f + static_cast<float>(i) * 15.0f});
            go->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1, 0.5f});
            if (kinematicMovers) go->AddComponent<engine::Rigidbody>()->isKinematic = true;
            movers_.push_back(&go->transform());
        }
        engine::GameObject* pencil = w.CreateGameObject("Pencil");
        // The capsule's centre is 0.6 up and half its height is 0.6, so its lower end starts 0.02
        // above the track and drops onto it while settling.
        pencil->transform().SetPosition({0, 0.02f, 0});
        auto* capsule = pencil->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0, 0.6f, 0});
        capsule->SetRadius(0.2f);
        capsule->SetHeight(1.2f);
        auto* rb = pencil->AddComponent<engine::Rigidbody>();
        rb->freezeRotation = true;
        pencil_ = &pencil->transform();
        for (int i = 0; i < 50; ++i) Step();  // settle: the pencil stands on the track
    }

    // Transforms move first, so the physics step works on this step's positions. Calling FixedStep
    // directly keeps the rest of Engine::Frame out of the timing.
    void Step() {
        MoveOnly();
        physics_->FixedStep(kStep);
    }
    void MoveOnly() {
        ++step_;
        for (int i = 0; i < kMovers; ++i) {
            glm::vec3 p = movers_[static_cast<std::size_t>(i)]->localPosition();
            p.x = MoverX(i, step_);
            movers_[static_cast<std::size_t>(i)]->SetLocalPosition(p);
        }
        // The run moves the pencil forward by code; physics keeps it on the track.
        glm::vec3 p = pencil_->position();
        // 6 * 0.02 moves the pencil 0.12 per step. Past 424 - 4 = 420 it returns to the start,
        // before the surface ends, so a benchmark can run for any number of steps.
        p.z += kRunSpeed * kStep;
        if (p.z > kTrackLength - 4.0f) p.z = 0.0f;
        // Cancels sideways drift, for example from a mover's push; y is left as physics set it.
        p.x = 0.0f;
        pencil_->SetPosition(p);
    }
    engine::PhysicsSystem& physics() { return *physics_; }

private:
    std::unique_ptr<engine::Engine> engine_;
    // Borrowed, like the transforms below: the objects belong to engine_ and must not be used
    // after it is gone.
    engine::PhysicsSystem* physics_ = nullptr;
    std::vector<engine::Transform*> movers_;
    engine::Transform* pencil_ = nullptr;
    int step_ = 0;
};

// Building and settling the level happen before the loop and are not timed. The counters are read
// once after it, so the touching count is that of the last step.
void RunEngineLevel(benchmark::State& state, bool kinematicMovers) {
    EngineLevel level(kinematicMovers);
    for (auto _ : state) level.Step();
    state.counters["colliders"] = static_cast<double>(level.physics().colliderCount());
    state.counters["touching"] = static_cast<double>(level.physics().touchingPairCount());
}

// The engine's fixed cost per step: looking at 300 colliders of which none changed.
void BM_ScanUnchangedLevel(benchmark::State& state) {
    // Nothing calls Step inside the loop, so the transforms stay where settling left them.
    EngineLevel level(false);
    for (auto _ : state) level.physics().SyncTransforms();
}
BENCHMARK(BM_ScanUnchangedLevel);

void BM_PhysicsStep_KinematicMovers(benchmark::State& state) {
    RunEngineLevel(state, true);
}
BENCHMARK(BM_PhysicsStep_KinematicMovers);

// The movers have colliders but no Rigidbody here, so the difference from the kinematic run shows
// what moving bare colliders costs.
void BM_PhysicsStep_StaticMovers(benchmark::State& state) {
    RunEngineLevel(state, false);
}
BENCHMARK(BM_PhysicsStep_StaticMovers);

// The same level in plain Bullet, as a floor for what the engine layer adds; argument 1 turns on
// the broadphase's velocity prediction the engine uses.
void BM_PlainBulletStep(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    // Bullet then refreshes bounding boxes only for active bodies, so the sleeping track boxes
    // cost nothing there.
    world.setForceUpdateAllAabbs(false);
    if (state.range(0) != 0) broadphase.setVelocityPrediction(1.0f);
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bodies keep raw pointers to their shapes, so the shapes are declared first and destroyed
    // last. Each kind of piece shares one shape.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Mass 0 makes a body static and needs no inertia. The extra flags are added to Bullet's own
    // and set before addRigidBody, which reads them to choose the collision group.
    auto add = [&](btCollisionShape* shape, const btVector3& pos, float mass, int flags) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(pos);
        auto body = std::make_unique<btRigidBody>(info);
        body->setCollisionFlags(body->getCollisionFlags() | flags);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    };
    // Bullet takes half extents: 2, 0.5 and 1 give the same 4 x 1 x 2 box as the engine level.
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(2, 0.5f, kPieceLength / 2)));
    for (int i = 0; i < kTrackBoxes; ++i)
        add(shapes.back().get(), btVector3(0, -0.5f, static_cast<float>(i) * kPieceLength), 0, 0);
    shapes.push_back(std::make_unique<btSphereShape>(0.3f));
    for (int i = 0; i < kTriggers; ++i)
        add(shapes.back().get(), btVector3(0, 0.6f, 5.0f + static_cast<float>(i) * 7.0f), 0,
            btCollisionObject::CF_NO_CONTACT_RESPONSE);
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.25f, 0.5f, 0.25f)));
    std::vector<btRigidBody*> movers;
    for (int i = 0; i < kMovers; ++i) {
        btRigidBody* m =
            add(shapes.back().get(), btVector3(MoverX(i, 0), 0.5f, 8.0f + static_cast<float>(i) * 15.0f), 0,
                btCollisionObject::CF_KINEMATIC_OBJECT);
        // Mass 0 also leaves the static flag on the movers, and addRigidBody puts static bodies to
        // sleep. This keeps them active, so their bounding boxes follow them.
        m->setActivationState(DISABLE_DEACTIVATION);
        movers.push_back(m);
    }
    // Bullet's capsule height leaves out the caps: 0.8 + 2 * 0.2 = 1.2, the engine capsule's
    // height.
    shapes.push_back(std::make_unique<btCapsuleShape>(0.2f, 0.8f));
    // The body's origin is the capsule's centre, so y is 0.02 + 0.6.
    btRigidBody* pencil = add(shapes.back().get(), btVector3(0, 0.62f, 0), 1, 0);
    pencil->setAngularFactor(btVector3(0, 0, 0));
    pencil->setActivationState(DISABLE_DEACTIVATION);
    int step = 0;
    auto doStep = [&] {
        ++step;
        for (int i = 0; i < kMovers; ++i) {
            btTransform t = movers[static_cast<std::size_t>(i)]->getWorldTransform();
            t.getOrigin().setX(MoverX(i, step));
            movers[static_cast<std::size_t>(i)]->setWorldTransform(t);
        }
        btTransform t = pencil->getWorldTransform();
        float z = t.getOrigin().z() + kRunSpeed * kStep;
        if (z > kTrackLength - 4.0f) z = 0.0f;
        t.getOrigin().setZ(z);
        pencil->setWorldTransform(t);
        // With zero substeps Bullet runs exactly one step of the given length, with no leftover
        // time carried over.
        world.stepSimulation(kStep, 0, kStep);
    };
    for (int i = 0; i < 50; ++i) doStep();
    for (auto _ : state) doStep();
    // The bodies are destroyed before the world, which still holds pointers to them, so they have
    // to be taken out first.
    for (auto& b : bodies) world.removeRigidBody(b.get());
}
BENCHMARK(BM_PlainBulletStep)->Arg(0)->Arg(1);

}  // namespace
