// Pieces of the level that move on their own, and the pencil's looks following the worn skin.
#include <algorithm>
#include <cmath>
#include <functional>

#include "RunTestSupport.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TrailRenderer.h"
#include "run/CustomGravity.h"
#include "run/PencilCut.h"
#include "run/PencilMoveLeftRight.h"
#include "run/PencilMoveUpDown.h"
#include "run/ScrivelItemRotate.h"

namespace run_test {
namespace {

// A slider 0.4 wide in the band [-1, 1] turns back once its centre passes ±0.8, so the piece
// itself never leaves the band by more than a frame's move; it keeps swinging both ways.
TEST_F(RunFixture, SliderSwingsWithinTheBandItsWidthIncluded) {
    GameObject* slider = Piece("Obstacle", {0, 0.3f, 4}, {0.4f, 0.6f, 0.2f});
    auto* mover = slider->AddComponent<scrivel::PencilMoveLeftRight>();
    mover->xLimit = 1.0f;
    mover->moveSpeed = 1.2f;  // 0.02 a frame
    std::vector<float> turns;
    float lo = 0, hi = 0;
    for (int i = 0; i < 360; ++i) {
        const float before = mover->moveSpeed;
        Frames(1);
        const float x = slider->transform().position().x;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
        if ((before > 0) != (mover->moveSpeed > 0)) turns.push_back(x);
    }
    ASSERT_GE(turns.size(), 4u) << "six seconds cover several swings";
    for (float x : turns) EXPECT_NEAR(std::fabs(x), 0.8f, 0.021f) << "turned at " << x;
    EXPECT_NEAR(hi, 0.8f, 0.021f);
    EXPECT_NEAR(lo, -0.8f, 0.021f);
    EXPECT_FLOAT_EQ(slider->transform().position().y, 0.3f) << "it moves only sideways";
}

// A bobber with three loops and a reach of 5 waits until the pencil is within 5 units, then bobs
// (down from its rest above the track, up again) until three frames with its base above 0 have
// been counted, and stays where it is after that.
TEST_F(RunFixture, BobberWaitsForThePencilThenBobsItsLoops) {
    Build();
    GameObject* bobber = Piece("Obstacle", {0, 0.01f, 20}, {0.6f, 0.5f, 0.6f});
    auto* mover = bobber->AddComponent<scrivel::PencilMoveUpDown>();
    mover->moveSpeed = 3.0f;  // 0.05 a frame
    mover->loopCount = 3;
    mover->takeEffectDistance = 5.0f;
    player->transform().SetPosition({0, 0, 14.9f});
    Frames(30);
    EXPECT_FLOAT_EQ(bobber->transform().position().y, 0.01f) << "the pencil is 5.1 away";
    player->transform().SetPosition({0, 0, 15.1f});
    float lowest = 0.01f;
    for (int i = 0; i < 600 && mover->currentLoopCount < 3; ++i) {
        Frames(1);
        lowest = std::min(lowest, bobber->transform().position().y);
    }
    ASSERT_EQ(mover->currentLoopCount, 3);
    EXPECT_LT(lowest, -0.5f) << "it sank below the track, its whole height";
    EXPECT_GT(lowest, -0.5f - 0.051f);
    const float rest = bobber->transform().position().y;
    EXPECT_GT(rest, 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(bobber->transform().position().y, rest) << "done after three loops";
}

// A slider, bobber or turner far ahead of the camera holds still, and a mover's body is parked while
// the pencil is far. Once the camera and the pencil come near it stands exactly where a twin stands
// that always moved (one made before the game view, which counts everything as near), and the
// physics finds it there.
TEST_F(RunFixture, AFarMoverComesNearWhereItsAlwaysMovingTwinStands) {
    struct Case {
        const char* what;
        // Called for the twin (like is null), then for the far piece with the twin's component.
        std::function<void(GameObject*, engine::Component* like)> add;
        std::function<glm::vec4(const GameObject*)> state;  // where it stands, or how it is turned
    };
    const auto place = [](const GameObject* go) {
        const glm::vec3 p = go->transform().position();
        return glm::vec4(p.x, p.y, 0.0f, 0.0f);  // across the track
    };
    const Case cases[] = {
        {"slider",
         [](GameObject* go, engine::Component* like) {
             auto* m = go->AddComponent<scrivel::PencilMoveLeftRight>();
             m->xLimit = 1.0f;
             m->moveSpeed = like ? static_cast<scrivel::PencilMoveLeftRight*>(like)->moveSpeed : 1.3f;
         },
         place},
        {"bobber",
         [](GameObject* go, engine::Component* like) {
             auto* m = go->AddComponent<scrivel::PencilMoveUpDown>();
             m->moveSpeed = like ? static_cast<scrivel::PencilMoveUpDown*>(like)->moveSpeed : 2.1f;
         },
         place},
        {"turner",
         [](GameObject* go, engine::Component* like) {
             // Both start unturned and begin turning on the same frame, about all three axes, so
             // every missed frame's turn shows in the result.
             auto* m = go->AddComponent<scrivel::ScrivelItemRotate>();
             m->RotateSpeed = glm::vec3(0.0f);
             if (like)
                 m->RotateSpeed = static_cast<scrivel::ScrivelItemRotate*>(like)->RotateSpeed = {13, 40, 7};
         },
         [](const GameObject* go) {
             const glm::quat q = go->transform().localRotation();
             return glm::vec4(q.x, q.y, q.z, q.w);
         }},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {  // a fresh game for each
            TearDown();
            SetUp();
        }
        first = false;
        auto piece = [&](glm::vec3 at, engine::Component* like) {
            GameObject* go = Piece("Obstacle", at, {0.4f, 0.5f, 0.3f});
            go->AddComponent<engine::BoxCollider>()->SetTrigger(true);
            go->AddComponent<engine::Rigidbody>()->isKinematic = true;
            c.add(go, like);
            return go;
        };
        GameObject* twin = piece({0.1f, 0.2f, 8}, nullptr);
        Frames(1);
        Build();
        flow->sightDistance = 100.0f;  // sight ends 100 units ahead of the camera
        Frames(1);
        engine::Component* twinMover = twin->GetComponent<scrivel::PencilMoveLeftRight>();
        if (!twinMover) twinMover = twin->GetComponent<scrivel::PencilMoveUpDown>();
        if (!twinMover) twinMover = twin->GetComponent<scrivel::ScrivelItemRotate>();
        GameObject* far = piece(twin->transform().position() + glm::vec3(0, 0, 292), twinMover);
        const glm::vec4 start = c.state(far);
        const glm::vec4 twinStart = c.state(twin);
        Frames(200);
        EXPECT_EQ(c.state(far), start) << "out of sight it holds still";
        EXPECT_NE(c.state(twin), twinStart);

        player->transform().SetPosition({0, 0, 295});
        camera->transform().SetPosition({0, 4.4f, 290});
        Frames(3);
        EXPECT_EQ(c.state(far), c.state(twin)) << "back in sight, it caught up frame for frame";
        const glm::vec3 at = far->transform().position();
        const auto hit = engine::PhysicsSystem::Find()->Raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->gameObject.get(), far) << "the physics has it where it stands";
    }
}

// Cut pieces and falling boxes go out of the world once the camera has left them behind for good
// (30 units behind it: a revive steps it back far less); just behind the camera they stay, and a
// camera stepping back finds them where they were.
TEST_F(RunFixture, PiecesLeftBehindTheCameraGoOutOfTheWorld) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> add;
    };
    const Case cases[] = {
        {"cut piece", [](GameObject* go) { go->AddComponent<scrivel::PencilCut>(); }},
        {"falling box",
         [](GameObject* go) {
             go->AddComponent<engine::BoxCollider>();
             go->AddComponent<engine::Rigidbody>();
             go->AddComponent<scrivel::CustomGravity>()->gravityScale = 0.0f;
         }},
    };
    Build();
    flow->sightDistance = 100.0f;
    const float cameraZ = camera->transform().position().z;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* near = Piece("Piece", {0, 1, cameraZ - 25});
        GameObject* far = Piece("Piece", {0, 1, cameraZ - 35});
        c.add(near);
        c.add(far);
        Frames(2);
        EXPECT_TRUE(near->activeSelf()) << "25 behind the camera";
        EXPECT_FALSE(far->activeSelf()) << "35 behind the camera";
        camera->transform().SetPosition(camera->transform().position() + glm::vec3(0, 0, 4));
        Frames(2);
        EXPECT_TRUE(near->activeSelf()) << "29 behind";
        camera->transform().SetPosition(camera->transform().position() + glm::vec3(0, 0, 2));
        Frames(2);
        EXPECT_FALSE(near->activeSelf()) << "31 behind";
        camera->transform().SetPosition({0, 4.4f, cameraZ});
        Frames(1);
    }
}

// Own gravity replaces the world's: the fall is gravityScale × 9.81 per second², whatever the mass;
// a scale of 0 floats. A body without a rigid body is left alone.
TEST_F(RunFixture, CustomGravityIsAnAccelerationOfItsOwn) {
    struct Case {
        float mass, scale;
    };
    const Case cases[] = {{1.0f, 2.0f}, {5.0f, 2.0f}, {1.0f, 0.0f}, {1.0f, 0.5f}};
    std::vector<engine::Rigidbody*> bodies;
    float x = -3.0f;
    for (const Case& c : cases) {
        GameObject* go = world().CreateGameObject("Falling");
        go->transform().SetPosition({x += 1.5f, 50, 0});
        go->AddComponent<engine::BoxCollider>();
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->mass = c.mass;
        go->AddComponent<scrivel::CustomGravity>()->gravityScale = c.scale;
        bodies.push_back(rb);
    }
    GameObject* plain = world().CreateGameObject("NoBody");
    plain->transform().SetPosition({5, 50, 0});
    plain->AddComponent<scrivel::CustomGravity>();
    Frames(60);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "mass " << cases[i].mass << ", scale " << cases[i].scale);
        EXPECT_FALSE(bodies[i]->useGravity);
        // One second of fixed steps: v = -9.81 × scale.
        EXPECT_NEAR(bodies[i]->velocity().y, -9.81f * cases[i].scale, 0.25f);
    }
    EXPECT_FLOAT_EQ(plain->transform().position().y, 50.0f);
}

// Wearing another skin re-dresses the pencil's body and tip, its trail (material and colour, the
// trail keeping whether it was shown), and every cut piece lying on the track.
TEST_F(RunFixture, ANewSkinReDressesPencilTrailAndCutPieces) {
    Build();
    GameObject* head = world().CreateGameObject("PencilHead", &player->transform());
    auto* headRenderer = head->AddComponent<engine::MeshRenderer>();
    headRenderer->meshName = "PencilHead";
    view->pencilHead = head;
    auto* t = trail->AddComponent<engine::TrailRenderer>();
    trail->SetActive(false);
    GameObject* cut = world().CreateGameObject("PencilCut");
    cut->AddComponent<scrivel::PencilCut>();
    GameObject* cutBody = world().CreateGameObject("Body", &cut->transform());
    auto* cutRenderer = cutBody->AddComponent<engine::MeshRenderer>();
    cutRenderer->meshName = "PencilBody";
    Frames(1);

    const auto skin = [](int id) {
        return engine::RenderResources::LoadMaterial("Scrivel/3DModels/SkinMaterials/Skin " +
                                                     std::to_string(id));
    };
    ASSERT_NE(skin(1), nullptr);
    ASSERT_NE(skin(3), nullptr);
    ASSERT_NE(skin(1)->color, skin(3)->color) << "two skins that look different";
    EXPECT_EQ(cutRenderer->material(0), skin(1)) << "a cut piece starts in the worn skin";

    Player().SetCurrentSkinId(3);
    auto* bodyRenderer = body->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(bodyRenderer->material(0), skin(3));
    EXPECT_EQ(headRenderer->material(1), skin(3)) << "the tip's skin slot";
    ASSERT_EQ(t->materials().size(), 1u);
    EXPECT_EQ(t->materials()[0], skin(3));
    ASSERT_FALSE(t->colorGradient.colorKeys.empty());
    for (const auto& key : t->colorGradient.colorKeys) EXPECT_EQ(key.color, glm::vec3(skin(3)->color));
    EXPECT_FALSE(trail->activeSelf()) << "a hidden trail stays hidden";
    EXPECT_EQ(cutRenderer->material(0), skin(3));

    // Once destroyed, a cut piece no longer listens.
    world().Destroy(cut);
    Frames(1);
    Player().SetCurrentSkinId(1);
    EXPECT_EQ(bodyRenderer->material(0), skin(1));
}

}  // namespace
}  // namespace run_test
