/*
 * Tests of how rigid bodies, colliders and raycasts behave when a running world changes under
 * them. A typical test builds a small scene, runs fixed steps of 0.02 s, changes a transform,
 * collider or body setting, then steps again and checks positions, velocities, raycast hits and
 * the enter and exit counts kept by a ContactLog. Most use a shared fixture that owns the world
 * and physics system; those about start-up or settings build an engine themselves, because the
 * order in which the system is added matters there. Parameterised suites run one body of checks
 * over a table of cases. Expected numbers follow from the box sizes and step counts, so changing a
 * scene means recomputing them.
 */
#include <cmath>
#include <glm/geometric.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CylinderCollider.h"

using namespace engine;
using physics_test::ContactLog;

namespace {

// Gives the unparameterised tests their own suite name; googletest builds a new fixture for each
// test, so no objects carry over between them.
class Bodies : public physics_test::PhysicsTest {};

// False if any component is NaN or infinite, which is how a shape scaled to almost nothing could
// spoil bounds, positions or velocities.
bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A collider worn (scaled) to nearly nothing stays a valid shape; scaled back it collides again.
struct ShrinkCase {
    // Becomes the last part of the generated test name, so it must be unique in the suite and hold
    // only letters, digits or underscores.
    const char* name;
    bool shrinkFloor;  // else the falling body's own (child) collider shrinks
};

class ShrinkToNothing : public physics_test::PhysicsTest, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(ShrinkToNothing, StaysValidAndCollidesAgainWhenScaledBack) {
    // Centre -0.5 plus half the height of 1 puts the top of the floor at y 0, so resting heights
    // below read directly as distance from the floor.
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* pencil = world().CreateGameObject("Pencil");
    pencil->transform().SetPosition({0, 0.05f, 0});
    auto* rb = pencil->AddComponent<Rigidbody>();
    rb->freezeRotation = true;
    // The collider sits on a child while the Rigidbody is on the parent, so contacts are logged
    // under "Body" although it is the pencil that moves.
    GameObject* body = world().CreateGameObject("Body", &pencil->transform());
    auto* capsule = body->AddComponent<CapsuleCollider>();
    // A capsule 2 tall centred at 1 reaches from 0 to 2, so the pencil's origin is at its foot and
    // a standing pencil has y near 0.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.3f);
    capsule->SetHeight(2);
    Steps(40);
    // Fatal on purpose: without a first contact and a settled pencil, the checks after shrinking
    // would mean nothing.
    ASSERT_EQ(floorLog->Count("CollisionEnter", "Body"), 1);
    ASSERT_NEAR(pencil->transform().position().y, 0.0f, 0.03f) << "stands on the floor";

    // Only one side shrinks per case. In the second case it is the child that is scaled, so the
    // pencil's own transform stays at scale 1.
    Transform& shrunk = GetParam().shrinkFloor ? floor->transform() : body->transform();
    shrunk.SetLocalScale(glm::vec3(0.0001f));
    Steps(3);
    // Read while still shrunk. At this scale the capsule's radius of 0.3 would be 0.00003.
    const Aabb b =
        (GetParam().shrinkFloor ? floor->GetComponent<Collider>() : static_cast<Collider*>(capsule))
            ->bounds();
    EXPECT_TRUE(Finite(b.min) && Finite(b.max));
    // The bounds keep a minimum width of two half extents however small the scale; the 1e-6 only
    // allows for float rounding.
    EXPECT_GE(b.size().x, 2 * Collider::kMinHalfExtent - 1e-6f);
    EXPECT_TRUE(Finite(pencil->transform().position()));
    EXPECT_TRUE(Finite(rb->velocity()));
    // The floor shrinks about its centre at y -0.5, so its top drops away from the pencil's foot.
    // Three steps of free fall are about 2 cm, enough to pass the 1 cm limit.
    if (GetParam().shrinkFloor) {
        EXPECT_EQ(floorLog->Count("CollisionExit", "Body"), 1) << "nothing left to stand on";
        EXPECT_LT(pencil->transform().position().y, -0.01f);
    }

    shrunk.SetLocalScale(glm::vec3(1.0f));
    // Lifted clear of the floor and stopped first, so that the second landing starts from a known
    // state and not from wherever the shrunken phase left the pencil.
    pencil->transform().SetPosition({0, 0.5f, 0});
    rb->SetVelocity({0, 0, 0});
    // Taken as a baseline because the shrunken phase may already have added contacts, and their
    // number is not fixed for both cases.
    const int entersBefore = floorLog->Count("CollisionEnter", "Body");
    Steps(60);
    EXPECT_GT(floorLog->Count("CollisionEnter", "Body"), entersBefore) << "lands on the floor again";
    // One more enter than exit means exactly one contact is open at the end, however often the
    // body touched and left on the way.
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Body"), floorLog->Count("CollisionExit", "Body") + 1);
    EXPECT_NEAR(pencil->transform().position().y, 0.0f, 0.03f) << "stands on the floor again";
    // The full height of 2 comes back, so the tiny scale has not been baked into the capsule's
    // stored size.
    EXPECT_NEAR(capsule->bounds().size().y, 2.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShrinkToNothing,
                         ::testing::Values(ShrinkCase{"Floor", true}, ShrinkCase{"BodysOwnCollider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ScaleChangesResizeTheShapeWhileTouching) {
    // The pencil wears down while it stands: its collider follows every scale change without
    // losing the floor contact.
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
    // Logs from the floor's side; the lid has its own log, so losing the floor and leaving the lid
    // are counted apart.
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* pencil = StaticBox("Pencil", {0, 0, 0}, {0.3f, 1, 0.3f});
    // Moves the box up by half its height so that the origin is at the foot. Scaling in y then
    // moves only the top, and the foot stays on the floor at y 0.
    pencil->GetComponent<BoxCollider>()->SetCenter({0, 0.5f, 0});
    pencil->AddComponent<Rigidbody>()->freezeRotation = true;
    // The underside is at 1.6 - 0.1 = 1.5. As a trigger it reports the overlap without pressing on
    // the pencil.
    GameObject* lid = StaticBox("Lid", {0, 1.6f, 0}, {1, 0.2f, 1}, true);
    auto* lidLog = lid->AddComponent<ContactLog>();
    pencil->transform().SetLocalScale({1, 2, 1});  // 2 tall: reaches the lid
    Steps(10);
    EXPECT_EQ(lidLog->Count("TriggerEnter", "Pencil"), 1);
    for (int i = 0; i < 50; ++i) {  // worn from 2 to 1 tall
        // Heights run from 1.98 at i = 0 to 1.0 at i = 49 and pass the lid's underside at 1.5
        // around i = 24, so the exit falls well inside the loop.
        pencil->transform().SetLocalScale({1, 2.0f - 0.02f * static_cast<float>(i + 1), 1});
        Steps(1);
    }
    EXPECT_EQ(lidLog->Count("TriggerExit", "Pencil"), 1) << "its top left the lid as it shrank";
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Pencil"), 1);
    // No exit over 50 resizes shows that a new scale does not break and remake the standing
    // contact.
    EXPECT_EQ(floorLog->Count("CollisionExit", "Pencil"), 0);
    EXPECT_NEAR(pencil->transform().position().y, 0.0f, 0.03f);
}

// Locks hold whatever hits the body.
struct LockCase {
    const char* name;
    // The locks can be combined: freezeAll goes to freezeRotation, which covers all three rotation
    // axes, while freezeRotY and freezePosX each hold a single axis.
    bool freezeAll, freezeRotY, freezePosX;
};

class Locks : public physics_test::PhysicsTest, public ::testing::WithParamInterface<LockCase> {};

// Spins the crate, pushes it along x and drops it on a tilted box, so that the locks have to hold
// against a starting velocity, a steady force and contact impulses at once.
TEST_P(Locks, HoldAgainstSpinForcesAndASlope) {
    const LockCase& tc = GetParam();
    GameObject* slope = StaticBox("Slope", {0, -1, 0}, {6, 1, 6});
    slope->transform().SetEulerAngles({0, 0, 25});
    GameObject* box = StaticBox("Crate", {0.3f, 1.5f, 0.2f}, {0.6f, 0.6f, 0.6f});
    auto* rb = box->AddComponent<Rigidbody>();
    rb->freezeRotation = tc.freezeAll;
    rb->freezeRotationY = tc.freezeRotY;
    rb->freezePositionX = tc.freezePosX;
    // Kept as a quaternion so that the total turn can be measured as one angle, whatever axes it
    // happened about.
    const glm::quat start = box->transform().rotation();
    rb->SetAngularVelocity({4, 4, 4});
    for (int i = 0; i < 60; ++i) {
        // A force lasts for one step, so a steady push has to be added again before each one.
        rb->AddForce({20, 0, 0});
        Steps(1);
    }
    const glm::quat end = box->transform().rotation();
    // The angle between two rotations is twice the arc cosine of their dot product: a dot of
    // 0.99905 gives 2 * 2.5 = 5 degrees. The abs is needed because q and -q are the same rotation,
    // and the min keeps a dot rounded just above 1 from turning acos into NaN.
    const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(start, end)))));
    if (tc.freezeAll) {
        EXPECT_LT(turned, 0.01f);
        EXPECT_LT(glm::length(rb->angularVelocity()), 1e-5f);
    } else {
        // Reached only by the RotationY case, where x and z are still free; it shows that locking
        // one axis does not lock the others.
        EXPECT_GT(turned, 5.0f) << "free axes do turn";
    }
    if (tc.freezeRotY) {
        EXPECT_NEAR(rb->angularVelocity().y, 0.0f, 1e-5f);
    }
    // The crate starts at x 0.3. With x locked it must still be there after 60 pushes; in the
    // other cases the same pushes carry it beyond 1.0.
    if (tc.freezePosX) {
        EXPECT_NEAR(box->transform().position().x, 0.3f, 1e-4f);
    } else {
        EXPECT_GT(box->transform().position().x, 1.0f);
    }
    // Checked in every case, as none of them locks y: a lock must not stop the body as a whole.
    EXPECT_LT(box->transform().position().y, 1.0f) << "still falls";
}

INSTANTIATE_TEST_SUITE_P(Cases, Locks,
                         ::testing::Values(LockCase{"AllRotation", true, false, false},
                                           LockCase{"RotationY", false, true, false},
                                           LockCase{"PositionX", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, InactiveObjectIsNotSimulatedUntilActivated) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
    // Built from prefab data because the object has to be inactive from the start, before its
    // collider and body could enter the world.
    GameObject* ghost = Build(R"({"name": "Ghost", "active": false, "transform": {"position": [0, 3, 0]},
      "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody"}, {"type": "ContactLog"}]})");
    ASSERT_NE(ghost, nullptr);
    Steps(30);
    EXPECT_FLOAT_EQ(ghost->transform().position().y, 3.0f) << "an inactive body does not fall";
    EXPECT_EQ(physics->colliderCount(), 1u) << "only the floor is in the world";
    EXPECT_FALSE(physics->Raycast({0, 10, 0}, {0, -1, 0}, 20)->gameObject.get() == ghost);

    // Activation brings collider and body in together. The fall of 2.5 m takes about 0.7 s, or 36
    // steps, so 60 leave time to settle at the sphere's radius of 0.5.
    ghost->SetActive(true);
    Steps(60);
    EXPECT_NEAR(ghost->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(ghost->GetComponent<ContactLog>()->Count("CollisionEnter", "Floor"), 1);
    (void)floor;

    // Goes the other way too: once deactivated, the object can be placed by its transform and
    // stays exactly there, with no leftover motion from its earlier fall.
    ghost->SetActive(false);
    ghost->transform().SetPosition({0, 3, 0});
    Steps(10);
    EXPECT_FLOAT_EQ(ghost->transform().position().y, 3.0f);
}

// Gravity off per body plus an acceleration every step: what a body with its own gravity does.
struct GravityCase {
    const char* name;
    float mass;
    // Multiplies 9.81 to give the pull, so 0.5 means a body under half of normal gravity.
    float scale;
};

class OwnGravity : public physics_test::PhysicsTest, public ::testing::WithParamInterface<GravityCase> {};

// Pulls its body down by `g` every physics step, whatever the body's mass.
class Pull : public Component {
public:
    // Signed acceleration along y in metres per second squared; negative pulls down.
    float g = -9.81f;
    // Needs a Rigidbody on the same object. It adds the pull again on every step because an added
    // acceleration acts for one step only.
    void FixedUpdate() override {
        gameObject().GetComponent<Rigidbody>()->AddForce({0, g, 0}, ForceMode::Acceleration);
    }
};

TEST_P(OwnGravity, AccelerationIgnoresMassAndEngineGravityIsOff) {
    // A control body with gravity off and no Pull: if the engine's gravity still reached such
    // bodies, this one would sink from y 0.
    GameObject* still = Ball("Still", {5, 0, 0});
    still->GetComponent<Rigidbody>()->useGravity = false;
    GameObject* ball = Ball("Ball", {0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->mass = GetParam().mass;
    rb->useGravity = false;
    ball->AddComponent<Pull>()->g = -9.81f * GetParam().scale;
    Steps(1);  // FixedUpdate starts after the component's Start, in the second frame
    const float v0 = rb->velocity().y;
    Steps(50);  // 1 s
    // Measuring the difference from v0 covers exactly 50 pulls, whatever happened in the first
    // step. For HalfScale that is 50 * 0.02 * -4.905 = -4.905, with mass 3 playing no part.
    EXPECT_NEAR(rb->velocity().y - v0, -9.81f * GetParam().scale, 0.01f);
    EXPECT_NEAR(still->transform().position().y, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnGravity,
                         ::testing::Values(GravityCase{"Light", 1, 1}, GravityCase{"Heavy", 40, 1},
                                           GravityCase{"HalfScale", 3, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Bodies, ForceModesChangeVelocityByTheirRules) {
    // Force and Impulse are divided by the mass, and Force and Acceleration are multiplied by the
    // step time. For a push of 4 on mass 2 that gives 0.04, 0.08, 2 and 4.
    struct Row {
        ForceMode mode;
        float expectedVx;  // after one step, mass 2, force (4, 0, 0)
    } rows[] = {{ForceMode::Force, 4.0f / 2 * 0.02f},
                {ForceMode::Acceleration, 4.0f * 0.02f},
                {ForceMode::Impulse, 4.0f / 2},
                {ForceMode::VelocityChange, 4.0f}};
    int i = 0;
    for (const Row& r : rows) {
        // Balls from earlier rows stay in the world, so each new one starts 3 further along x to
        // keep clear of them.
        GameObject* go = Ball(std::string("B").append(std::to_string(i)), {static_cast<float>(i) * 3, 0, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->mass = 2;
        rb->useGravity = false;
        rb->AddForce({4, 0, 0}, r.mode);  // before the body is built: kept and applied
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, r.expectedVx, 1e-4f) << "mode " << static_cast<int>(r.mode);
        rb->AddForce({4, 0, 0}, r.mode);  // on the built body
        Steps(1);
        // Exactly double means the first push was used up by its own step. Had a Force lingered,
        // the second step would have added it again and given 0.12 instead of 0.08.
        EXPECT_NEAR(rb->velocity().x, 2 * r.expectedVx, 1e-4f) << "mode " << static_cast<int>(r.mode);
        ++i;
    }
}

TEST_F(Bodies, RaycastFindsTheNearestColliderAndCanSkipTriggers) {
    // Targets along the ray at x 0: the ground's top at y 0 and above it the trigger Gem, whose
    // top is at 2.5.
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, "Wall");
    StaticBox("Gem", {0, 2, 0}, {1, 1, 1}, true, "Gold");
    // The player stands aside at x 4, still over the ground. Its capsule belongs to a child and
    // tops out at 1 + 0.5 = 1.5.
    GameObject* player = Build(R"({"name": "Player", "transform": {"position": [4, 0, 0]},
      "components": [{"type": "Rigidbody", "isKinematic": true}],
      "children": [{"name": "Body", "transform": {"position": [0, 1, 0]},
                    "components": [{"type": "CapsuleCollider", "radius": 0.25, "height": 1}]}]})");
    ASSERT_NE(player, nullptr);

    // The direction has length 2 on purpose. The distance must still be 10 - 2.5 = 7.5 in world
    // units, not 3.75 lengths of the direction vector.
    auto hit = physics->Raycast({0, 10, 0}, {0, -2, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Gem");
    EXPECT_NEAR(hit->distance, 7.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);

    // The last argument leaves triggers out, so the ray passes through the Gem and reaches the
    // ground; the call above, without it, stops at the trigger.
    hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100, false);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Ground");
    EXPECT_NEAR(hit->point.y, 0.0f, 1e-3f);

    // The nearest surface is 7.5 away, so a reach of 5 ends in the air. A zero direction likewise
    // gives an empty result.
    EXPECT_FALSE(physics->Raycast({0, 10, 0}, {0, -1, 0}, 5)) << "out of reach";
    EXPECT_FALSE(physics->Raycast({0, 10, 0}, {0, 0, 0}, 5)) << "no direction";

    hit = physics->Raycast({4, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Body") << "a body's child collider names its own object";
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);

    // A moved piece is found where it is now, without waiting for a step.
    world().Find("Gem")->transform().SetPosition({0, 2, 5});
    hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Ground");
}

// The world follows only pieces that report a change; every way a static piece can change after it
// was placed has to reach it: the ray straight down finds the piece's new top, or the ground.
TEST_F(Bodies, EveryChangeToAPlacedStaticPieceReachesTheWorld) {
    // Holder is an empty parent at the origin and piece a unit box below it at y 2, so the piece's
    // top starts at 2.5 and each expected top is worked out from there.
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& piece)> change;
        float top;  // where the ray meets something; 0 is the ground
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, 2.5f},
        {"moved itself",
         [](GameObject&, GameObject& p) {
             // New centre 3 plus half the height, 0.5, gives 3.5.
             p.transform().SetLocalPosition({0, 3, 0});
         },
         3.5f},
        {"moved by its parent",
         [](GameObject& h, GameObject&) {
             // The piece itself reports nothing here; its world position goes from 2 to 3 only
             // because its parent moved.
             h.transform().SetPosition({0, 1, 0});
         },
         3.5f},
        {"scaled by its parent",
         [](GameObject& h, GameObject&) {
             // Doubling y in the parent doubles both the offset and the size: centre 4 plus half
             // height 1 gives 5.
             h.transform().SetLocalScale({1, 2, 1});
         },
         5.0f},
        {"resized",
         [](GameObject&, GameObject& p) {
             // Grows about the centre, so the top is 2 + 1.5 = 3.5 although the transform did not
             // change.
             p.GetComponent<BoxCollider>()->SetSize({1, 3, 1});
         },
         3.5f},
        {"centre moved",
         [](GameObject&, GameObject& p) {
             p.GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
         },
         3.5f},
        {"made a trigger",
         [](GameObject&, GameObject& p) { p.GetComponent<BoxCollider>()->SetTrigger(true); }, 0.0f},
        {"moved with a second collider on it",
         [this](GameObject&, GameObject& p) {
             // The second box sits 1 higher than the first, so after the move the top is 3 + 1 +
             // 0.5 = 4.5. A hit at 3.5 would mean that only the first collider followed.
             p.AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
             Steps(1);
             p.transform().SetLocalPosition({0, 3, 0});
         },
         4.5f},
        {"moved after one of its two colliders went",
         [this](GameObject&, GameObject& p) {
             // Fetched before the second collider is added, so it is certain which one gets
             // destroyed. The steps between let the world take in each change before the next.
             auto* first = p.GetComponent<BoxCollider>();
             p.AddComponent<BoxCollider>()->SetCenter({0, 1, 0});
             Steps(1);
             world().Destroy(first);
             Steps(1);
             // The surviving collider is the upper one, so the top is again 4.5; removing its
             // neighbour must not stop it from following the transform.
             p.transform().SetLocalPosition({0, 3, 0});
         },
         4.5f},
        {"destroyed", [this](GameObject&, GameObject& p) { world().Destroy(&p); }, 0.0f},
        {"collider destroyed",
         [this](GameObject&, GameObject& p) { world().Destroy(p.GetComponent<BoxCollider>()); }, 0.0f},
        {"holder destroyed", [this](GameObject& h, GameObject&) { world().Destroy(&h); }, 0.0f},
    };
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, "Wall");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = world().CreateGameObject("Holder");
        // Some cases destroy the holder, so the clean-up cannot rely on the raw pointer; the Ref
        // tells whether the object is still there.
        const Ref<GameObject> held(holder);
        GameObject* piece = StaticBox("Piece", {0, 2, 0}, {1, 1, 1}, false, "Wall");
        piece->transform().SetParent(&holder->transform());
        Steps(2);  // placed and stepped over
        c.change(*holder, *piece);
        // Both right away (a query) and after the next step.
        for (int look = 0; look < 2; ++look) {
            // Triggers are left out, which is why the piece made into a trigger counts as gone and
            // the ray ends on the ground at 0.
            const auto hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100, false);
            ASSERT_TRUE(hit);
            EXPECT_NEAR(hit->point.y, c.top, 1e-3f) << (look ? "after a step" : "at once");
            Steps(1);
        }
        // Takes the child piece along if it still exists; otherwise it would stand in the ray's
        // way in the next case.
        if (held) world().Destroy(held.get());
        Steps(1);
    }
}

TEST_F(Bodies, ReparentedColliderJoinsOrLeavesABody) {
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = StaticBox("Crate", {0, 3, 0}, {1, 1, 1});
    // With the tag attached 3 units to one side the crate would be off balance; the lock keeps it
    // level so that the heights can be compared.
    crate->AddComponent<Rigidbody>()->freezeRotation = true;
    GameObject* tag = StaticBox("Tag", {3, 3, 0}, {0.2f, 0.2f, 0.2f});
    Steps(2);
    // Keeps its world position, so it hangs beside the crate. Its underside ends near 0.4, above
    // the floor, so only the crate can be holding it there.
    tag->transform().SetParent(&crate->transform());  // now a part of the falling crate
    Steps(80);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(tag->transform().position().y, 0.5f, 0.03f) << "fell with the crate";
    EXPECT_NEAR(tag->transform().position().x, 3.0f, 1e-3f);

    // The crate is then lifted back to 3; a tag that was still part of its body would be carried
    // up with it.
    tag->transform().SetParent(nullptr);  // cut loose: static where it is
    crate->transform().SetPosition({0, 3, 0});
    Steps(10);
    EXPECT_NEAR(tag->transform().position().y, 0.5f, 0.03f);
    // Checks that the collider itself is where the transform says, not just that the transform
    // stayed put.
    auto hit = physics->Raycast({3, 5, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), "Tag");
}

TEST_F(Bodies, RigidbodyAddedLaterTakesOverItsCollidersAndRemovedLeavesThemStatic) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {4, 1, 4});
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* crate = StaticBox("Crate", {0, 2, 0}, {1, 1, 1});
    Steps(10);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 2.0f) << "a collider alone is static";
    // The existing collider passes to the new body without being added again, and the crate starts
    // to fall.
    auto* rb = crate->AddComponent<Rigidbody>();
    Steps(60);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Crate"), 1);
    // Removes only the body. The collider stays behind as a static piece, so the crate hangs at y
    // 3 and no longer counts in bodyCount.
    world().Destroy(rb);
    crate->transform().SetPosition({0, 3, 0});
    Steps(10);
    EXPECT_FLOAT_EQ(crate->transform().position().y, 3.0f);
    EXPECT_EQ(floorLog->Count("CollisionExit", "Crate"), 1) << "a static crate does not touch a static floor";
    EXPECT_EQ(physics->bodyCount(), 0u);
}

// Adds the physics system last, after the objects are already active, so it has to find them
// itself instead of hearing about them as they are enabled.
TEST(PhysicsLateStart, PicksUpObjectsEnabledBeforeTheSystemExisted) {
    testing_support::EngineFixture fx;
    RegisterPhysicsComponents(fx.engine().registry());
    GameObject* crate = fx.engine().world().CreateGameObject("Crate");
    crate->transform().SetPosition({0, 2, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>();
    auto& physics = fx.engine().AddSystem<PhysicsSystem>();
    // Counted before the first frame: objects are taken in when the system is added, not on its
    // first step.
    EXPECT_EQ(physics.colliderCount(), 1u);
    EXPECT_EQ(physics.bodyCount(), 1u);
    fx.Frames(10, 0.02f);
    // Ten frames of 0.02 s are 0.2 s of falling, about 0.2 m, so the crate is near 1.8.
    EXPECT_LT(crate->transform().position().y, 1.9f) << "falls";
}

TEST_F(Bodies, NonsenseSizesAndMassFromAPrefabAreLoggedAndMadeUsable) {
    // Must exist before the prefab is built, or messages logged during the build would be missed.
    LogCapture cap;
    StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* odd = Build(R"({"name": "Odd", "transform": {"position": [0, 2, 0]},
      "components": [{"type": "BoxCollider", "size": [-1, 1, -1]},
                     {"type": "Rigidbody", "mass": 0, "freezeRotation": true}],
      "children": [{"name": "Stub", "transform": {"position": [3, 0, 0]},
                    "components": [{"type": "CapsuleCollider", "direction": 7, "radius": 0.2, "height": 1}]}]})");
    ASSERT_NE(odd, nullptr);
    Steps(80);
    // Exactly one message each, although 80 steps have run: a bad value is reported once and not
    // again on every step.
    EXPECT_EQ(cap.Count("negative size"), 1);
    EXPECT_EQ(cap.Count("mass must be above 0"), 1);
    EXPECT_EQ(cap.Count("capsule direction"), 1);
    EXPECT_TRUE(Finite(odd->transform().position()));
    EXPECT_NEAR(odd->transform().position().y, 0.5f, 0.03f) << "a unit box at rest on the floor";
}

TEST(PhysicsGravitySetting, ReadsTheSettingAndFallsBackOnBadValues) {
    struct Row {
        // The raw setting, kept as JSON so that a row can also hold a wrong type or an array that
        // is too short.
        nlohmann::ordered_json value;
        float expectedY;
        bool warns;
    } rows[] = {{nlohmann::ordered_json::array({0, -2, 0}), -2.0f, false},
                {nlohmann::ordered_json("down"), -9.81f, true},
                {nlohmann::ordered_json::array({0, -2}), -9.81f, true}};
    for (const Row& r : rows) {
        // A new capture for each row, so a warning from one row is not counted in the next.
        LogCapture cap;
        Settings s;
        s.Set("physics.gravity", r.value);
        // The settings go into the engine before the physics system is added, because gravity is
        // already checked right after AddSystem.
        testing_support::EngineFixture fx(std::move(s));
        RegisterPhysicsComponents(fx.engine().registry());
        auto& physics = fx.engine().AddSystem<PhysicsSystem>();
        EXPECT_FLOAT_EQ(physics.gravity().y, r.expectedY) << r.value.dump();
        EXPECT_EQ(cap.Count("physics.gravity") > 0, r.warns) << r.value.dump();
        GameObject* go = fx.engine().world().CreateGameObject("Ball");
        go->AddComponent<SphereCollider>();
        auto* rb = go->AddComponent<Rigidbody>();
        // Fifty frames of 0.02 s make 1 s, so the speed reached equals the gravity value itself
        // and shows that it is really applied, not just stored.
        fx.Frames(50, 0.02f);
        EXPECT_NEAR(rb->velocity().y, r.expectedY, 0.05f) << r.value.dump();
    }
}

}  // namespace

namespace {

// More touching pairs at once than the contact pools hold: the overflow comes from the heap and
// every pair still collides and is reported.
TEST_F(Bodies, MoreTouchingPairsThanThePoolsHoldAllCollide) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {60, 1, 60});
    auto* floorLog = floor->AddComponent<ContactLog>();
    std::vector<GameObject*> balls;
    // 26 * 26 = 676 balls, spaced 2 apart with a diameter of 0.7 so that they touch only the
    // floor. They start at 0.3 with radius 0.35, already 0.05 into it, so all the contacts begin
    // together.
    for (int x = 0; x < 26; ++x)
        for (int z = 0; z < 26; ++z) balls.push_back(Ball("B", {x * 2.0f - 25, 0.3f, z * 2.0f - 25}, 0.35f));
    // Guards the purpose of the test: with a smaller grid it would still pass, but without filling
    // the pools.
    ASSERT_GT(balls.size(), 600u);
    Steps(20);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "B"), static_cast<int>(balls.size()));
    int resting = 0;
    // Counted first and compared once, so a failure gives one number instead of hundreds of
    // messages.
    for (GameObject* b : balls) resting += std::abs(b->transform().position().y - 0.35f) < 0.05f ? 1 : 0;
    EXPECT_EQ(resting, static_cast<int>(balls.size())) << "every ball stands on the floor";
}

}  // namespace

namespace {

// A constant acceleration is the world's to add: mass-independent, on top of the world's gravity
// only when useGravity is on, and kept whatever the world's gravity is changed to.
TEST_F(Bodies, ConstantAccelerationAddsToTheWorldsGravityOnlyWhenUsed) {
    struct Row {
        const char* name;
        bool useGravity;
        float mass, accelY;
        // For Both that is 0.5 * -7.81 + 0.5 * -18 = -12.905. OwnOnly stays at -4.905 throughout,
        // as the change of world gravity must not touch it.
        float expectedVy;  // after half a second at -9.81 and half a second at -20
    } rows[] = {{"OwnOnly", false, 5.0f, -4.905f, -4.905f},
                {"Both", true, 3.0f, 2.0f, 0.5f * (-9.81f + 2.0f) + 0.5f * (-20.0f + 2.0f)},
                {"Neither", false, 1.0f, 0.0f, 0.0f}};
    std::vector<Rigidbody*> bodies;
    float x = 0.0f;
    for (const Row& r : rows) {
        // x grows before use, which puts the balls at 3, 6 and 9, apart from each other.
        GameObject* go = Ball(r.name, {x += 3.0f, 0, 0});
        auto* rb = go->GetComponent<Rigidbody>();
        rb->mass = r.mass;
        rb->useGravity = r.useGravity;
        rb->constantAcceleration = {0, r.accelY, 0};
        bodies.push_back(rb);
    }
    Steps(25);
    // Changed while the bodies are moving, halfway through the second; it has to reach the body
    // that uses gravity and leave the other two alone.
    physics->SetGravity({0, -20.0f, 0});
    Steps(25);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->velocity().y, rows[i].expectedVy, 1e-3f) << rows[i].name;
}

// Moves its object along x by a fixed amount every physics step (a slider, a pusher).
class Slide : public Component {
public:
    // At 0.02 s per step this is 2.5 m/s. It moves the transform directly, so the physics world
    // learns of the motion only from the changed position.
    void FixedUpdate() override {
        const glm::vec3 p = transform().position();
        transform().SetPosition({p.x + 0.05f, p.y, p.z});
    }
};

// A crate under a constant acceleration rests on the floor and falls asleep there, as a body under
// the world's gravity does. Whatever could matter to it wakes it: its support going, moving or
// shrinking, a piece pushing it (a body, a kinematic body or a static piece moved by code), a solid
// piece appearing in it, a trigger arriving, its acceleration changing. Left alone it sleeps where
// it lay.
struct WakeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and get all
    // they need through the arguments.
    void (*disturb)(World& w, GameObject& floor, GameObject& crate);
    // Used as a direction of length 1, so its dot product with the displacement is the distance
    // moved that way. Zero means no movement is demanded.
    glm::vec3 moves;  // the way the crate must go (at least 5 cm)
    bool triggerEnter = false;
};

class SleepingCrate : public physics_test::PhysicsTest, public ::testing::WithParamInterface<WakeCase> {};

// Builds a box from the World alone, because the disturb functions cannot reach the fixture. It is
// static unless the caller adds a Rigidbody.
GameObject* Piece(World& w, const char* name, const glm::vec3& pos, const glm::vec3& size) {
    GameObject* go = w.CreateGameObject(name);
    go->transform().SetPosition(pos);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

TEST_P(SleepingCrate, SleepsAtRestAndWakesForWhatConcernsIt) {
    const WakeCase& c = GetParam();
    // Reaches from x -0.2 to 3.8, so the crate rests near its left end. That lets a shrunken
    // floor, 1.6 to 2.0, lie clear of the crate, and leaves the left side open for pushers.
    GameObject* floor = StaticBox("Floor", {1.8f, -0.5f, 0}, {4, 1, 4});
    GameObject* crate = world().CreateGameObject("Crate");
    crate->transform().SetPosition({0, 0.6f, 0});
    crate->AddComponent<BoxCollider>();
    auto* log = crate->AddComponent<ContactLog>();
    auto* rb = crate->AddComponent<Rigidbody>();
    rb->useGravity = false;
    rb->freezeRotation = true;
    rb->constantAcceleration = {0, -4.905f, 0};
    // Stops as soon as the crate sleeps, with a limit of 400 steps (8 s) so that a crate that
    // never rests fails the assert instead of hanging the test.
    for (int i = 0; i < 400 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping()) << "a resting crate falls asleep";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.03f);
    const glm::vec3 rest = crate->transform().position();

    c.disturb(world(), *floor, *crate);
    Steps(25);
    const glm::vec3 d = crate->transform().position() - rest;
    // Only the undisturbed case gets here. It asks for no displacement at all, not merely a small
    // one, as a sleeping body must not drift.
    if (c.moves == glm::vec3(0.0f) && !c.triggerEnter) {
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_EQ(d, glm::vec3(0.0f));
    } else if (c.moves != glm::vec3(0.0f)) {
        EXPECT_GT(glm::dot(d, c.moves), 0.05f) << "moved by " << d.x << ", " << d.y << ", " << d.z;
    }
    // Also checked where no gate exists, where the count must be 0.
    EXPECT_EQ(log->Count("TriggerEnter", "Gate"), c.triggerEnter ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SleepingCrate,
    ::testing::Values(
        WakeCase{"LeftAlone", [](World&, GameObject&, GameObject&) {}, {0, 0, 0}},
        WakeCase{"FloorDestroyed", [](World& w, GameObject& f, GameObject&) { w.Destroy(&f); }, {0, -1, 0}},
        WakeCase{"FloorColliderOff",
                 [](World&, GameObject& f, GameObject&) { f.GetComponent<BoxCollider>()->SetEnabled(false); },
                 {0, -1, 0}},
        WakeCase{"FloorSlidAway",
                 [](World&, GameObject& f, GameObject&) {
                     f.transform().SetPosition({8, -0.5f, 0});
                 },
                 {0, -1, 0}},
        WakeCase{"FloorShrunk",
                 [](World&, GameObject& f, GameObject&) {
                     f.transform().SetLocalScale({0.1f, 1, 1});
                 },
                 {0, -1, 0}},
        WakeCase{"FloorRaised",
                 [](World&, GameObject& f, GameObject&) {
                     // Lifts the floor's top from 0 to 0.2, into the sleeping crate, which has to
                     // be pushed up and out.
                     f.transform().SetPosition({1.8f, -0.3f, 0});
                 },
                 {0, 1, 0}},
        WakeCase{"BallThrown",
                 [](World& w, GameObject&, GameObject&) {
                     GameObject* ball = w.CreateGameObject("Ball");
                     // From its front at -2.7 to the crate's face at -0.5 is 2.2, which 8 m/s
                     // covers in about 14 of the 25 steps. Without gravity it flies level and hits
                     // the crate's middle.
                     ball->transform().SetPosition({-3, 0.5f, 0});
                     ball->AddComponent<SphereCollider>()->SetRadius(0.3f);
                     auto* rb = ball->AddComponent<Rigidbody>();
                     rb->useGravity = false;
                     rb->SetVelocity({8, 0, 0});
                 },
                 {1, 0, 0}},
        WakeCase{"KinematicPusher",
                 [](World& w, GameObject&, GameObject&) {
                     // Its front is at -0.7 and the crate's face at -0.5, so the gap of 0.2 closes
                     // after about 4 slides and the rest push the crate.
                     GameObject* p = Piece(w, "Pusher", {-1.2f, 0.5f, 0}, {1, 1, 1});
                     p->AddComponent<Rigidbody>()->isKinematic = true;
                     p->AddComponent<Slide>();
                 },
                 {1, 0, 0}},
        WakeCase{"StaticPusher",
                 [](World& w, GameObject&, GameObject&) {
                     // The same push without a Rigidbody: a static piece moved by code must wake
                     // and shove the crate as well.
                     Piece(w, "Pusher", {-1.2f, 0.5f, 0}, {1, 1, 1})->AddComponent<Slide>();
                 },
                 {1, 0, 0}},
        WakeCase{"StaticPieceAppearsInIt",
                 [](World& w, GameObject&, GameObject&) {
                     // Covers x -0.9 to -0.3 and so appears 0.2 deep in the crate's left side,
                     // which pushes the crate towards +x.
                     Piece(w, "Wedge", {-0.6f, 0.5f, 0}, {0.6f, 2, 2});
                 },
                 {1, 0, 0}},
        WakeCase{"AccelerationTurnsUp",
                 [](World&, GameObject&, GameObject& c) {
                     // Only a field is written, with no call that could wake the body; the change
                     // of value alone has to do it.
                     c.GetComponent<Rigidbody>()->constantAcceleration = {0, 4.905f, 0};
                 },
                 {0, 1, 0}},
        WakeCase{"TriggerSlidesOver",
                 [](World& w, GameObject&, GameObject&) {
                     // The front is 0.5 from the crate, about 10 slides away, so it enters within
                     // the 25 steps. As a trigger it must not push, so only the enter event is
                     // checked.
                     GameObject* g = Piece(w, "Gate", {-1.5f, 0.5f, 0}, {1, 1, 1});
                     g->GetComponent<BoxCollider>()->SetTrigger(true);
                     g->AddComponent<Slide>();
                 },
                 {0, 0, 0},
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// A parked kinematic body is left where it stood; whatever changed meanwhile reaches the world as
// soon as it is unparked: the ray straight down finds the body's trigger where it is now, and a ball
// it was moved onto hears of it within the step.
TEST_F(Bodies, AParkedBodyCatchesUpWithEveryChangeWhenUnparked) {
    struct Case {
        const char* what;
        std::function<void(GameObject& holder, GameObject& mover)> change;
        // The trigger starts as a unit box at y 2, so 2.5 is its top both before a change and for
        // as long as the body is parked.
        float top;  // where the ray down at x 0 meets the trigger; 0: it missed (the ground)
    };
    const Case cases[] = {
        {"nothing", [](GameObject&, GameObject&) {}, 2.5f},
        {"moved up",
         [](GameObject&, GameObject& m) {
             m.transform().SetPosition({0, 3, 0});
         },
         3.5f},
        {"moved by its parent",
         [](GameObject& h, GameObject&) {
             h.transform().SetPosition({0, 1, 0});
         },
         3.5f},
        {"moved aside onto the ball",
         [](GameObject&, GameObject& m) {
             // Leaves the column at x 0 empty, so the ray falls through to the ground, and puts
             // the trigger right over the ball at x 3.
             m.transform().SetPosition({3, 2, 0});
         },
         0.0f},
        {"resized",
         [](GameObject&, GameObject& m) {
             m.GetComponent<BoxCollider>()->SetSize({1, 3, 1});
         },
         3.5f},
        {"made solid", [](GameObject&, GameObject& m) { m.GetComponent<BoxCollider>()->SetTrigger(false); },
         2.5f},
    };
    StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10}, false, "Wall");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* holder = world().CreateGameObject("Holder");
        GameObject* mover = StaticBox("Mover", {0, 2, 0}, {1, 1, 1}, true, "Obstacle");
        mover->transform().SetParent(&holder->transform());
        auto* rb = mover->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        GameObject* ball = Ball("Ball", {3, 2, 0}, 0.3f);
        // Keeps the ball hanging at y 2, where the one case that moves the trigger aside will meet
        // it.
        ball->GetComponent<Rigidbody>()->useGravity = false;
        auto* log = ball->AddComponent<ContactLog>();
        Steps(2);
        rb->parked = true;
        // Lets the parking take effect before anything changes, so that the change falls wholly
        // within the parked time.
        Steps(1);
        c.change(*holder, *mover);
        Steps(3);
        auto hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit);
        // The transform or shape has changed by now, but the world still holds the old one; the
        // ball must not have heard of the trigger either.
        EXPECT_NEAR(hit->point.y, 2.5f, 1e-3f) << "parked, it stands where it was";
        EXPECT_EQ(log->Count("TriggerEnter", "Mover"), 0);

        rb->parked = false;
        // A single step has to be enough to catch up, both for the ray and for the enter event on
        // the ball.
        Steps(1);
        hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f) << "unparked";
        const bool onBall = c.top == 0.0f;
        EXPECT_EQ(log->Count("TriggerEnter", "Mover"), onBall ? 1 : 0);
        // It goes on following its transform.
        mover->transform().SetPosition({0, 4, 0});
        // No step in between, so the query itself has to see the new position. The resized box is
        // 3 tall and tops out at 4 + 1.5 = 5.5, the others at 4.5.
        hit = physics->Raycast({0, 10, 0}, {0, -1, 0}, 100);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, c.what == std::string("resized") ? 5.5f : 4.5f, 1e-3f);
        // Also removes the mover, its child. The ball has no parent and needs its own call, or the
        // next case would start with two.
        world().Destroy(holder);
        world().Destroy(ball);
        Steps(1);
    }
}

// Only a kinematic body can be parked: a dynamic one asked to falls as before.
TEST_F(Bodies, ADynamicBodyIgnoresParking) {
    // The control: a plain falling ball at the same height, against which the one asked to park is
    // compared.
    GameObject* a = Ball("A", {0, 5, 0});
    GameObject* b = Ball("B", {3, 5, 0});
    b->GetComponent<Rigidbody>()->parked = true;
    Steps(20);
    EXPECT_LT(a->transform().position().y, 4.5f);
    // Exact equality is meant. Both start at y 5 and go through the same steps, so any effect of
    // the flag would show as a difference.
    EXPECT_EQ(a->transform().position().y, b->transform().position().y);
}
