#include <functional>
#include <glm/geometric.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Tweens.h"

using namespace engine;
using physics_test::ContactLog;

namespace {

class Contacts : public physics_test::PhysicsTest {};

TEST_F(Contacts, FallingBallEntersOnceStaysEveryStepAndExitsWhenPulledAway) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, false, "Wall");
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 2, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();

    Steps(100);  // falls about 1.5 units and comes to rest
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f) << "rests on the floor's top";
    EXPECT_EQ(ballLog->Count("CollisionEnter", "Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Ball"), 1);
    EXPECT_EQ(ballLog->entries.front().otherTag, "Wall");
    const ContactLog::Entry& enter = ballLog->entries.front();
    ASSERT_FALSE(enter.points.empty());
    EXPECT_NEAR(enter.points[0].y, 0.0f, 0.05f) << "the contact is where ball and floor meet";
    EXPECT_GT(enter.normal.y, 0.9f) << "the ball's normal points from the floor towards the ball";
    EXPECT_LT(floorLog->entries.front().normal.y, -0.9f);

    const int stays = ballLog->Count("CollisionStay");
    Steps(10);
    EXPECT_EQ(ballLog->Count("CollisionStay"), stays + 10) << "one Stay per physics step while resting";
    EXPECT_EQ(floorLog->Count("CollisionStay"), ballLog->Count("CollisionStay"));
    EXPECT_EQ(ballLog->Count("CollisionExit"), 0) << "a resting contact does not flicker";

    ball->transform().SetPosition({0, 5, 0});  // code moves a dynamic body: it teleports
    Steps(1);
    EXPECT_EQ(ballLog->Count("CollisionExit", "Floor"), 1);
    EXPECT_EQ(floorLog->Count("CollisionExit", "Ball"), 1);
    EXPECT_GT(ball->transform().position().y, 4.9f) << "the body follows its moved transform";
    const int staysAfter = ballLog->Count("CollisionStay");
    Steps(5);
    EXPECT_EQ(ballLog->Count("CollisionStay"), staysAfter);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 1);
    EXPECT_EQ(ballLog->emptyOther + floorLog->emptyOther, 0);
}

// A receiver reads a pair's points in the order its manifold holds them (the first one is where a
// cutter meets the pencil), however many other pairs touch in the same step.
TEST_F(Contacts, APairsPointsKeepTheirOrderHoweverManyOthersTouch) {
    auto crateOnFloor = [this](float x) {
        StaticBox("Floor", {x, -0.5f, 0}, {4, 1, 4});
        GameObject* crate = StaticBox("Crate", {x, 0.5f, 0}, {1, 1, 1});
        crate->AddComponent<Rigidbody>()->freezeRotation = true;
        return crate->AddComponent<ContactLog>();
    };
    ContactLog* log = crateOnFloor(0);
    Steps(150);  // at rest, and asleep: its manifold holds still
    ASSERT_FALSE(log->entries.empty());
    const std::vector<glm::vec3> alone = log->entries.back().points;
    ASSERT_EQ(alone.size(), 4u);
    for (int i = 1; i <= 8; ++i) crateOnFloor(10.0f * static_cast<float>(i));
    Steps(150);
    const std::vector<glm::vec3> crowded = log->entries.back().points;
    ASSERT_EQ(crowded.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(crowded[i].x, alone[i].x) << "point " << i;
        EXPECT_EQ(crowded[i].z, alone[i].z) << "point " << i;
    }
}

TEST_F(Contacts, TriggersFromAPrefabReportTaggedEnterAndExitAndLetTheBodyThrough) {
    // Two tagged trigger pieces in a row; a ball without gravity flies through both.
    GameObject* level = Build(R"({
      "name": "Level",
      "children": [
        {"name": "Gem", "tag": "Gold", "transform": {"position": [3, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [1, 1, 1], "isTrigger": true},
                        {"type": "ContactLog"}]},
        {"name": "Ink", "tag": "Danger", "transform": {"position": [6, 0, 0]},
         "components": [{"type": "CylinderCollider", "radius": 0.5, "height": 1, "isTrigger": true}]},
        {"name": "Runner", "transform": {"position": [0, 0, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25},
                        {"type": "Rigidbody", "useGravity": false, "mass": 2},
                        {"type": "ContactLog"}]}
      ]})");
    ASSERT_NE(level, nullptr);
    GameObject* runner = world().Find("Level/Runner");
    auto* rb = runner->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_FLOAT_EQ(rb->mass, 2.0f);
    rb->SetVelocity({5, 0, 0});
    Steps(80);  // 5 units per second: past both pieces

    auto* log = runner->GetComponent<ContactLog>();
    EXPECT_EQ(log->Story(), (std::vector<std::string>{"TriggerEnter:Gem", "TriggerExit:Gem",
                                                      "TriggerEnter:Ink", "TriggerExit:Ink"}));
    EXPECT_GT(log->Count("TriggerStay", "Gem"), 0);
    EXPECT_EQ(log->Count("CollisionEnter"), 0) << "a trigger is no solid";
    for (const auto& e : log->entries)
        if (e.other == "Gem") {
            EXPECT_EQ(e.otherTag, "Gold");
        }
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f) << "went through without losing speed";
    EXPECT_NEAR(runner->transform().position().y, 0.0f, 1e-4f);
    auto* gemLog = world().Find("Level/Gem")->GetComponent<ContactLog>();
    EXPECT_EQ(gemLog->Story(), (std::vector<std::string>{"TriggerEnter:Runner", "TriggerExit:Runner"}));
}

TEST_F(Contacts, KinematicBoxMovedByATweenHitsAStaticTrigger) {
    GameObject* gate = StaticBox("Gate", {0, 0, 0}, {1, 1, 1}, true, "Success");
    auto* gateLog = gate->AddComponent<ContactLog>();
    GameObject* mover = StaticBox("Mover", {-4, 0, 0}, {0.5f, 0.5f, 0.5f});
    auto* rb = mover->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* moverLog = mover->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_EQ(gateLog->entries.size(), 0u);

    Tweens::Move(mover->transform(), {4, 0, 0}, 1.0f);
    Steps(60);
    EXPECT_NEAR(mover->transform().position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(mover->transform().position().y, 0.0f, 1e-5f) << "a kinematic body does not fall";
    EXPECT_EQ(gateLog->Story(), (std::vector<std::string>{"TriggerEnter:Mover", "TriggerExit:Mover"}));
    EXPECT_EQ(moverLog->Story(), (std::vector<std::string>{"TriggerEnter:Gate", "TriggerExit:Gate"}));
    EXPECT_EQ(moverLog->entries.front().otherTag, "Success");
}

// The pencil: a rigid body on the player's root, its collider on a child. Both objects hear the
// contacts, and the point of a cutting bar's contact is at the bar's height.
TEST_F(Contacts, ChildColliderOfABodyReportsToBothObjectsWithPointsAtTheCut) {
    GameObject* player = Build(R"({
      "name": "Player",
      "transform": {"position": [0, 0, 0]},
      "components": [{"type": "Rigidbody", "useGravity": false, "freezeRotation": true},
                     {"type": "ContactLog"}],
      "children": [
        {"name": "Body", "transform": {"position": [0, 0, 0], "scale": [1, 2, 1]},
         "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.4, 1, 0.4]},
                        {"type": "ContactLog"}]}
      ]})");
    ASSERT_NE(player, nullptr);
    GameObject* body = world().Find("Player/Body");
    GameObject* bar = StaticBox("Bar", {0, 1.2f, 3}, {2, 0.1f, 0.2f}, true, "Frame");
    auto* rb = bar->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    Steps(1);
    Tweens::Move(bar->transform(), {0, 1.2f, -3}, 1.0f);
    Steps(60);

    auto* bodyLog = body->GetComponent<ContactLog>();
    auto* playerLog = player->GetComponent<ContactLog>();
    ASSERT_EQ(bodyLog->Count("TriggerEnter", "Bar"), 1);
    EXPECT_EQ(playerLog->Count("TriggerEnter", "Bar"), 1)
        << "the Rigidbody's object hears its child's contacts";
    EXPECT_EQ(bodyLog->Count("TriggerExit", "Bar"), 1);
    const auto& enter = bodyLog->entries.front();
    ASSERT_FALSE(enter.points.empty());
    EXPECT_NEAR(enter.points[0].y, 1.2f, 0.06f);
    EXPECT_EQ(enter.otherTag, "Frame");
    EXPECT_NEAR(player->transform().position().z, 0.0f, 1e-4f);
}

// Several colliders under one body make one compound; a trigger under a body travels with it.
TEST_F(Contacts, CompoundBodyRestsOnAllItsPartsAndItsTriggerTravelsWithIt) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10}, false, "Wall");
    auto* floorLog = floor->AddComponent<ContactLog>();
    StaticBox("Gem", {0, 1.0f, 0}, {3, 0.2f, 3}, true, "Gold");  // all parts fall through it
    GameObject* cart = Build(R"({
      "name": "Cart", "transform": {"position": [0, 2, 0]},
      "components": [{"type": "Rigidbody", "mass": 3, "freezeRotation": true}, {"type": "ContactLog"}],
      "children": [
        {"name": "Left", "transform": {"position": [-1, 0, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.25}]},
        {"name": "Right", "transform": {"position": [1, 0, 0]},
         "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
        {"name": "Sensor", "transform": {"position": [0, 0.5, 0]},
         "components": [{"type": "SphereCollider", "radius": 0.1, "isTrigger": true}, {"type": "ContactLog"}]}
      ]})");
    ASSERT_NE(cart, nullptr);
    Steps(100);
    EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.02f) << "both parts rest on the floor";
    EXPECT_NEAR(world().Find("Cart/Sensor")->transform().position().y, 0.75f, 0.02f);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Left"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Right"), 1);
    EXPECT_EQ(floorLog->Count("CollisionEnter", "Sensor"), 0);
    auto* cartLog = cart->GetComponent<ContactLog>();
    EXPECT_EQ(cartLog->Count("CollisionEnter", "Floor"), 2) << "the body hears each of its parts";
    // On the way down the sensor passed through the gem; the solid parts went through it too.
    auto* sensorLog = world().Find("Cart/Sensor")->GetComponent<ContactLog>();
    EXPECT_EQ(sensorLog->Story(), (std::vector<std::string>{"TriggerEnter:Gem", "TriggerExit:Gem"}));
    EXPECT_EQ(sensorLog->Count("CollisionEnter"), 0) << "a trigger never collides";
    EXPECT_EQ(cartLog->Count("TriggerEnter", "Gem"), 3) << "Left, Right and Sensor each entered the gem";

    // Losing a part turns the body back into the other one alone, still standing.
    world().Destroy(world().Find("Cart/Left"));
    Steps(30);
    EXPECT_NEAR(cart->transform().position().y, 0.25f, 0.02f);
    EXPECT_EQ(floorLog->Count("CollisionExit", "Right"), 0);
}

// A callback that destroys an object must not lead to calls into it (or with it as the other side),
// now or later. Run under ASan, a call into freed memory fails the build.
struct DestroyCase {
    const char* name;
    bool gemDestroysItself;  // else the runner destroys the gem it touched
    bool immediate;          // DestroyImmediate frees at once, inside the callback
};

class DestroyInCallback : public physics_test::PhysicsTest,
                          public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyInCallback, IsSafeAndEndsThePairSilently) {
    const DestroyCase& tc = GetParam();
    GameObject* gem = StaticBox("Gem", {2, 0, 0}, {1, 1, 1}, true, "PencilS");
    auto* gemLog = gem->AddComponent<ContactLog>();
    GameObject* wall = StaticBox("Wall", {2, 0, 0.2f}, {1, 1, 1}, true, "Wall");  // touched at the same time
    auto* wallLog = wall->AddComponent<ContactLog>();
    GameObject* runner = Ball("Runner", {0, 0, 0}, 0.25f);
    auto* rb = runner->GetComponent<Rigidbody>();
    rb->useGravity = false;
    auto* runnerLog = runner->AddComponent<ContactLog>();
    World& w = world();
    auto kill = [&w, tc](GameObject* target) {
        if (tc.immediate)
            w.DestroyImmediate(target);
        else
            w.Destroy(target);
    };
    Ref<GameObject> gemRef(gem);
    if (tc.gemDestroysItself)
        gemLog->onContact = [kill](ContactLog& self, const std::string& what, const Contact&) {
            if (what == "TriggerEnter") kill(&self.gameObject());
        };
    else
        runnerLog->onContact = [kill](ContactLog&, const std::string& what, const Contact& c) {
            if (what == "TriggerEnter" && c.other->CompareTag("PencilS")) kill(c.other.get());
        };
    rb->SetVelocity({4, 0, 0});
    Steps(50);

    EXPECT_FALSE(gemRef);
    EXPECT_EQ(runnerLog->emptyOther, 0) << "no call named a destroyed object as the other side";
    EXPECT_EQ(runnerLog->Count("TriggerExit", "Gem"), 0) << "the pair ends without an Exit";
    EXPECT_EQ(runnerLog->Count("TriggerStay", "Gem"), 0);
    EXPECT_LE(runnerLog->Count("TriggerEnter", "Gem"), 1);
    if (!tc.gemDestroysItself) {
        EXPECT_EQ(runnerLog->Count("TriggerEnter", "Gem"), 1);
    }
    // The other pair of the same step carries on normally.
    EXPECT_EQ(runnerLog->Count("TriggerEnter", "Wall"), 1);
    EXPECT_EQ(runnerLog->Count("TriggerExit", "Wall"), 1);
    EXPECT_EQ(wallLog->Story(), (std::vector<std::string>{"TriggerEnter:Runner", "TriggerExit:Runner"}));
    EXPECT_EQ(physics->touchingPairCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyInCallback,
                         ::testing::Values(DestroyCase{"GemDestroysItself", true, false},
                                           DestroyCase{"RunnerDestroysGem", false, false},
                                           DestroyCase{"GemDestroysItselfImmediately", true, true},
                                           DestroyCase{"RunnerDestroysGemImmediately", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving the world without being destroyed: the other side hears the Exit, the one that left does
// not; coming back is a fresh Enter.
struct LeaveCase {
    const char* name;
    bool deactivateObject;  // else disable the collider
};

class LeaveWhileTouching : public physics_test::PhysicsTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveWhileTouching, SendsExitToTheOtherSideAndReentersLater) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    auto* floorLog = floor->AddComponent<ContactLog>();
    GameObject* pad = StaticBox("Pad", {0, 0.25f, 0}, {2, 0.5f, 2}, true, "Danger");
    auto* padLog = pad->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0.6f, 0});
    auto* ballLog = ball->AddComponent<ContactLog>();
    Steps(30);
    ASSERT_EQ(floorLog->Count("CollisionEnter", "Ball"), 1);
    ASSERT_EQ(ballLog->Count("TriggerEnter", "Pad"), 1);

    auto leave = [&](bool on) {
        if (GetParam().deactivateObject)
            pad->SetActive(on);
        else
            pad->GetComponent<BoxCollider>()->SetEnabled(on);
    };
    leave(false);
    Steps(3);
    EXPECT_EQ(ballLog->Count("TriggerExit", "Pad"), 1);
    EXPECT_EQ(padLog->Count("TriggerExit"), 0) << "the side that left hears nothing";
    const int padCalls = static_cast<int>(padLog->entries.size());
    Steps(3);
    EXPECT_EQ(static_cast<int>(padLog->entries.size()), padCalls);
    EXPECT_EQ(ballLog->Count("CollisionExit"), 0) << "the floor contact is untouched";

    leave(true);
    Steps(2);
    EXPECT_EQ(ballLog->Count("TriggerEnter", "Pad"), 2);
    EXPECT_EQ(ballLog->Count("TriggerExit", "Pad"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeaveWhileTouching,
                         ::testing::Values(LeaveCase{"DeactivateObject", true},
                                           LeaveCase{"DisableCollider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, DeactivatingAnotherObjectInsideACallbackIsSafe) {
    // The pick-up hides the next piece while the step's contacts are being delivered.
    GameObject* a = StaticBox("A", {1, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
    GameObject* b = StaticBox("B", {1, 0, 0.1f}, {0.5f, 0.5f, 0.5f}, true);
    auto* bLog = b->AddComponent<ContactLog>();
    GameObject* ball = Ball("Ball", {0, 0, 0}, 0.25f);
    ball->GetComponent<Rigidbody>()->useGravity = false;
    auto* log = ball->AddComponent<ContactLog>();
    log->onContact = [b](ContactLog&, const std::string& what, const Contact& c) {
        if (what == "TriggerEnter" && c.other->name() == "A") b->SetActive(false);
    };
    ball->GetComponent<Rigidbody>()->SetVelocity({3, 0, 0});
    Steps(40);
    (void)a;
    EXPECT_EQ(log->Count("TriggerEnter", "A"), 1);
    EXPECT_EQ(log->Count("TriggerExit", "A"), 1);
    // B may have heard its Enter first (the order within a step is not fixed); either way the ball
    // ends up with as many Exits as Enters, and B, once gone, hears nothing more.
    EXPECT_EQ(log->Count("TriggerEnter", "B"), log->Count("TriggerExit", "B"));
    EXPECT_EQ(bLog->Count("TriggerEnter"), log->Count("TriggerEnter", "B"));
    EXPECT_EQ(bLog->Count("TriggerExit"), 0);
    EXPECT_EQ(bLog->Count("TriggerStay"), 0);
    EXPECT_EQ(log->emptyOther, 0);
}

// A bobbing obstacle (a kinematic body with a trigger) resting in a wall, or a kinematic block
// resting in a static trigger: nothing dynamic touches them, and the pair is looked at again only
// when one side changes. It still says Stay every step, and whatever changes on either side — a
// move by code, a new size, a move back — gives its Exit or Enter on the next step.
struct RestCase {
    const char* name;
    bool staticTrigger;  // the static side is the trigger (else the kinematic body's collider is)
    std::function<void(GameObject& fixed, GameObject& mover)> change;
    bool touchingAfter;
};

class RestingPair : public physics_test::PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingPair, StaysEveryStepAndSeesEveryChange) {
    const RestCase& tc = GetParam();
    GameObject* fixed = StaticBox("Fixed", {0, 0, 0}, {4, 1, 4}, tc.staticTrigger);
    auto* fixedLog = fixed->AddComponent<ContactLog>();
    GameObject* mover = StaticBox("Mover", {0, 0.5f, 0}, {1, 1, 1}, !tc.staticTrigger);
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    auto* moverLog = mover->AddComponent<ContactLog>();
    Steps(10);
    ASSERT_EQ(moverLog->Story(), (std::vector<std::string>{"TriggerEnter:Fixed"}));
    EXPECT_EQ(moverLog->Count("TriggerStay"), 9) << "one Stay per step while resting";
    EXPECT_EQ(fixedLog->Count("TriggerStay"), 9);
    const auto points = moverLog->entries.back().points;
    EXPECT_FALSE(points.empty());

    tc.change(*fixed, *mover);
    Steps(3);
    if (tc.touchingAfter) {
        EXPECT_EQ(moverLog->Story(), (std::vector<std::string>{"TriggerEnter:Fixed"}));
        EXPECT_EQ(moverLog->Count("TriggerStay"), 12);
        EXPECT_NE(moverLog->entries.back().points, points) << "the points follow the change";
    } else {
        EXPECT_EQ(moverLog->Story(), (std::vector<std::string>{"TriggerEnter:Fixed", "TriggerExit:Fixed"}));
        EXPECT_EQ(fixedLog->Story(), (std::vector<std::string>{"TriggerEnter:Mover", "TriggerExit:Mover"}));
        // And back again: a fresh Enter.
        fixed->transform().SetPosition({0, 0, 0});
        fixed->GetComponent<BoxCollider>()->SetSize({4, 1, 4});
        mover->transform().SetPosition({0, 0.5f, 0});
        mover->GetComponent<BoxCollider>()->SetCenter({0, 0, 0});
        Steps(2);
        EXPECT_EQ(moverLog->Count("TriggerEnter", "Fixed"), 2);
    }
    EXPECT_EQ(physics->touchingPairCount(), 1u);
}

void MoveFixed(GameObject& fixed, GameObject&) {
    fixed.transform().SetPosition({0, -5, 0});
}
void ShrinkFixed(GameObject& fixed, GameObject&) {
    fixed.GetComponent<BoxCollider>()->SetSize({4, 0.01f, 4});
    fixed.transform().SetPosition({0, -0.6f, 0});
}
void NudgeFixed(GameObject& fixed, GameObject&) {
    fixed.transform().SetPosition({0.3f, 0.1f, 0});
}
void GrowFixed(GameObject& fixed, GameObject&) {
    fixed.GetComponent<BoxCollider>()->SetSize({4, 1.4f, 4});
}
void MoveMover(GameObject&, GameObject& mover) {
    mover.transform().SetPosition({0, 3, 0});
}
void ShrinkMover(GameObject&, GameObject& mover) {
    mover.GetComponent<BoxCollider>()->SetCenter({0, 2, 0});
}
void NudgeMover(GameObject&, GameObject& mover) {
    mover.transform().SetPosition({0.7f, 0.45f, 0});
}

INSTANTIATE_TEST_SUITE_P(Cases, RestingPair,
                         ::testing::Values(RestCase{"WallMovedByCode", false, MoveFixed, false},
                                           RestCase{"WallShrunk", false, ShrinkFixed, false},
                                           RestCase{"WallNudged", false, NudgeFixed, true},
                                           RestCase{"WallGrown", false, GrowFixed, true},
                                           RestCase{"ObstacleMovedAway", false, MoveMover, false},
                                           RestCase{"ObstacleTriggerMovedOff", false, ShrinkMover, false},
                                           RestCase{"ObstacleNudged", false, NudgeMover, true},
                                           RestCase{"TriggerMovedByCode", true, MoveFixed, false},
                                           RestCase{"TriggerNudged", true, NudgeFixed, true},
                                           RestCase{"TriggerGrown", true, GrowFixed, true},
                                           RestCase{"BlockMovedAway", true, MoveMover, false},
                                           RestCase{"BlockNudged", true, NudgeMover, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Moves its object along x by a quarter unit every physics step.
class Drift : public Component {
public:
    void FixedUpdate() override {
        const glm::vec3 p = transform().position();
        transform().SetPosition({p.x + 0.25f, p.y, p.z});
    }
};

// Hears only that a trigger contact ended.
class ExitOnly : public Component {
public:
    int exits = 0;
    void OnTriggerExit(const Contact&) override { ++exits; }
};

// A kinematic slider's trigger passes through a static wall. Whoever could hear of it (on either
// side, or on the slider's body object, or arriving midway) hears Enter, a Stay each step and Exit
// as ever; a pair no one could hear is not looked at.
struct HearCase {
    const char* name;
    const char* listener;  // "", "Slider", "Wall", "Body"
    int addAtStep;         // 0: from the start; else once the slider is inside the wall
    bool exitOnly = false;
};

class UnheardTriggers : public physics_test::PhysicsTest, public ::testing::WithParamInterface<HearCase> {};

TEST_P(UnheardTriggers, CostNothingAndWhoeverCouldHearHearsAsEver) {
    const HearCase& c = GetParam();
    GameObject* wall = StaticBox("Wall", {0, 0, 0}, {4, 1, 4});
    GameObject* body = world().CreateGameObject("Body");
    body->transform().SetPosition({-5, 0, 0});
    body->AddComponent<Rigidbody>()->isKinematic = true;
    body->AddComponent<Drift>();
    GameObject* slider = world().CreateGameObject("Slider", &body->transform());
    auto* box = slider->AddComponent<BoxCollider>();
    box->SetTrigger(true);
    GameObject* hearer = std::string_view(c.listener) == "Slider" ? slider
                         : std::string_view(c.listener) == "Wall" ? wall
                         : std::string_view(c.listener) == "Body" ? body
                                                                  : nullptr;
    ContactLog* log = nullptr;
    ExitOnly* exitOnly = nullptr;
    auto listen = [&] {
        if (!hearer) return;
        if (c.exitOnly)
            exitOnly = hearer->AddComponent<ExitOnly>();
        else
            log = hearer->AddComponent<ContactLog>();
    };
    if (c.addAtStep == 0) listen();
    for (int step = 1; step <= 40; ++step) {  // in at about step 11, out at about step 29
        Steps(1);
        if (step == 20) {
            ASSERT_LT(std::abs(body->transform().position().x), 1.0f) << "inside the wall";
            EXPECT_EQ(physics->touchingPairCount(), hearer && c.addAtStep == 0 ? 1u : 0u);
            if (exitOnly) {
                EXPECT_EQ(exitOnly->exits, 0) << "no end while inside";
            }
            if (c.addAtStep == 20) listen();
        }
    }
    EXPECT_EQ(physics->touchingPairCount(), 0u);
    if (exitOnly) {
        EXPECT_EQ(exitOnly->exits, 1);
    }
    if (log) {
        const std::string other = hearer == wall ? "Slider" : "Wall";
        EXPECT_EQ(log->Story(), (std::vector<std::string>{"TriggerEnter:" + other, "TriggerExit:" + other}));
        EXPECT_GT(log->Count("TriggerStay"), c.addAtStep == 0 ? 14 : 5);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnheardTriggers,
                         ::testing::Values(HearCase{"NoOne", "", 0}, HearCase{"SliderHears", "Slider", 0},
                                           HearCase{"WallHears", "Wall", 0}, HearCase{"BodyHears", "Body", 0},
                                           HearCase{"HearerArrivesInside", "Slider", 20},
                                           HearCase{"OnlyTheEndHeard", "Slider", 0, true},
                                           HearCase{"EndHearerArrivesInside", "Wall", 20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Takes the Enter alone; what it leaves to the base is learned on the first call of each kind,
// since it is added without its type being known.
class EnterOnly : public Component {
public:
    void OnCollisionEnter(const Contact&) override {}
};

// A pair nobody on either side listens to costs no delivery; whoever starts or stops listening
// while the two touch is heard (or not) from the next step on, whatever the others on its object
// leave to the base.
TEST_F(Contacts, ListenersComingAndGoingWhileTouchingAreHeardFromTheNextStep) {
    GameObject* floor = StaticBox("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);
    ASSERT_EQ(physics->touchingPairCount(), 1u) << "resting, heard by no one";

    auto* floorLog = floor->AddComponent<ContactLog>();
    Steps(1);
    EXPECT_EQ(floorLog->Story(), std::vector<std::string>{}) << "the contact began before it listened";
    EXPECT_EQ(floorLog->Count("CollisionStay", "Ball"), 1);
    world().Destroy(floorLog);
    Steps(1);

    // Next to a log, a component that learns on its first Stay that it leaves Stay to the base.
    auto* ballLog = ball->AddComponent<ContactLog>();
    ball->AddComponent(std::make_unique<EnterOnly>());
    Steps(3);
    EXPECT_EQ(ballLog->Count("CollisionStay", "Floor"), 3) << "the log still hears every Stay";

    world().Destroy(ballLog);
    Steps(1);
    auto* late = ball->AddComponent<ContactLog>();
    Steps(2);
    EXPECT_EQ(late->Count("CollisionStay", "Floor"), 2) << "a listener added after one left";
    ball->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(late->Story(), std::vector<std::string>{"CollisionExit:Floor"});
}

}  // namespace

namespace {

// A body runs through a static trigger; the body sits on the root and its collider on a child, as
// the pencil does. Whoever could hear (the trigger, the body's object, the collider's object, or
// one arriving midway) hears Enter, a Stay each step and Exit; a pair no one could hear is not
// looked at.
struct RunThroughCase {
    const char* name;
    const char* listener;  // "", "Gate", "Runner", "Tip"
    int addAtStep;         // 0: from the start; else once the runner is inside the gate
};

class UnheardBodyTriggers : public physics_test::PhysicsTest,
                            public ::testing::WithParamInterface<RunThroughCase> {};

TEST_P(UnheardBodyTriggers, CostNothingAndWhoeverCouldHearHearsAsEver) {
    const RunThroughCase& c = GetParam();
    GameObject* gate = StaticBox("Gate", {0, 0, 0}, {2, 2, 2}, true, "Danger");
    GameObject* runner = world().CreateGameObject("Runner");
    runner->transform().SetPosition({-3, 0, 0});
    auto* rb = runner->AddComponent<Rigidbody>();
    rb->useGravity = false;
    GameObject* tip = world().CreateGameObject("Tip", &runner->transform());
    tip->AddComponent<SphereCollider>()->SetRadius(0.25f);
    rb->SetVelocity({5, 0, 0});
    const std::string_view who = c.listener;
    GameObject* hearer = who == "Gate" ? gate : who == "Runner" ? runner : who == "Tip" ? tip : nullptr;
    ContactLog* log = nullptr;
    if (hearer && c.addAtStep == 0) log = hearer->AddComponent<ContactLog>();
    for (int step = 1; step <= 60; ++step) {  // in at about step 23, out at about step 37
        Steps(1);
        if (step == 30) {
            ASSERT_LT(std::abs(runner->transform().position().x), 0.5f) << "inside the gate";
            EXPECT_EQ(physics->touchingPairCount(), log ? 1u : 0u);
            if (hearer && c.addAtStep == 30) log = hearer->AddComponent<ContactLog>();
        }
    }
    EXPECT_EQ(physics->touchingPairCount(), 0u);
    if (log) {
        const std::string other = hearer == gate ? "Tip" : "Gate";
        EXPECT_EQ(log->Story(), (std::vector<std::string>{"TriggerEnter:" + other, "TriggerExit:" + other}));
        EXPECT_GT(log->Count("TriggerStay"), c.addAtStep == 0 ? 10 : 3);
    }
    EXPECT_NEAR(rb->velocity().x, 5.0f, 1e-3f) << "a trigger holds nothing back, heard or not";
}

INSTANTIATE_TEST_SUITE_P(Cases, UnheardBodyTriggers,
                         ::testing::Values(RunThroughCase{"NoOne", "", 0},
                                           RunThroughCase{"GateHears", "Gate", 0},
                                           RunThroughCase{"BodyHears", "Runner", 0},
                                           RunThroughCase{"ColliderHears", "Tip", 0},
                                           RunThroughCase{"HearerArrivesInside", "Tip", 30}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
