// The pencil's length arithmetic: growth, wear, "Danger", cuts and the difficulty ramp.
#include <cmath>

#include "RunTestSupport.h"
#include "engine/core/Log.h"
#include "run/LevelStep.h"
#include "run/RunDifficulty.h"

namespace run_test {
namespace {

using scrivel::GameStep;

TEST_F(RunFixture, LengthChangesFollowTheBodyHeightAndTheGrowthFactor) {
    struct Case {
        float height, scale, start, width;
        GameStep state;
        float expected;
        GameStep after;
    };
    const Case cases[] = {
        {2, 1, 1, 0.5f, GameStep::Start, 1.25f, GameStep::Start},
        {2, 0.5f, 1, 0.5f, GameStep::Start, 1.125f, GameStep::Start},
        {1, 1, 1, -0.4f, GameStep::PreWin, 0.6f, GameStep::PreWin},
        // Used up: lost on the track, won on the finish steps; the factor stays just above 0.
        {1, 1, 0.01f, -0.02f, GameStep::Start, 0.001f, GameStep::End},
        {1, 1, 0.01f, -0.01f, GameStep::Start, 0.001f, GameStep::End},
        {1, 1, 0.01f, -0.02f, GameStep::PreWin, 0.001f, GameStep::Win},
        // Outside the running states nothing changes.
        {1, 1, 1, 0.5f, GameStep::TapToStart, 1, GameStep::TapToStart},
        {1, 1, 1, -2, GameStep::End, 1, GameStep::End},
        {1, 1, 1, 0.5f, GameStep::MoveCamera, 1, GameStep::MoveCamera},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " in " << scrivel::GameStepName(c.state));
        view->pencilBodyHeight = c.height;
        view->AddPencilScale = c.scale;
        view->gameStep = c.state;
        body->transform().SetLocalScale({0.3f, c.start, 0.3f});
        view->AddPencilBodyHeight(c.width);
        EXPECT_NEAR(Length(), c.expected, 1e-6f);
        EXPECT_FLOAT_EQ(body->transform().localScale().x, 0.3f);
        EXPECT_EQ(view->gameStep, c.after);
    }
}

TEST_F(RunFixture, WearIsPerRenderedFrameAndScaledLikeGrowth) {
    Player().SetGroup("d");  // no upgrades, no ramp: keeps the scene's 0.03
    Build();
    StartRun();
    view->pencilBodyHeight = 2.0f;
    body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
    Frames(1);
    EXPECT_NEAR(Length(), 1.0f - 0.0015f, 1e-6f);

    view->AddPencilScale = 0.5f;
    body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
    Frames(1);
    EXPECT_NEAR(Length(), 1.0f - 0.00075f, 1e-6f);

    // One second at 30 frames a second wears half of one second at 60.
    view->AddPencilScale = 1.0f;
    body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
    fx->Frames(30, 1.0f / 30.0f);
    const float at30 = 1.0f - Length();
    body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
    fx->Frames(60, 1.0f / 60.0f);
    const float at60 = 1.0f - Length();
    EXPECT_NEAR(at30 * 2.0f, at60, 1e-5f);
}

TEST_F(RunFixture, PiecesGrowDangerWearsEachPhysicsStep) {
    Build();
    StartRun();
    view->pencilBodyHeight = 2.0f;
    view->AddPencilScale = 1.0f;
    body->transform().SetLocalScale({0.3f, 1.0f, 0.3f});
    const engine::Ref<GameObject> piece(Piece("PencilS", {0, 0.1f, 3}, {0.5f, 0.16f, 0.16f}));
    Touch(piece.get());
    EXPECT_NEAR(Length(), 1.25f, 1e-5f);

    GameObject* danger = Piece("Danger", {0, 0.02f, 5}, {2, 0.04f, 2});
    auto* pencil = player->GetComponent<scrivel::Pencil>();
    pencil->OnContactBegin(ContactWith(danger));
    EXPECT_NEAR(Length(), 1.25f, 1e-5f) << "touching wears only while it lasts";
    for (int i = 0; i < 4; ++i) pencil->OnContactStay(ContactWith(danger));
    EXPECT_NEAR(Length(), 1.25f - 4 * 0.01f / 2.0f, 1e-5f);
    Frames(1);
    EXPECT_FALSE(piece.get()) << "the grow piece was picked up";
}

TEST_F(RunFixture, CutsKeepWhatIsBelowTheContactAtMostTwiceASecond) {
    Build();
    StartRun();
    view->gameStep = GameStep::Start;
    auto* cutter = Piece("Frame", {0, 1.2f, 4});
    auto* pb = body->GetComponent<scrivel::PencilBody>();
    const float base = body->transform().position().y;  // 0.7 above the track

    // Not before half a second of running.
    view->elpasedTime = 0.3f;
    pb->OnContactBegin(ContactWith(cutter, {0, base + 0.8f, 4}));
    EXPECT_FLOAT_EQ(Length(), 1.0f);

    view->elpasedTime = 1.0f;
    pb->OnContactBegin(ContactWith(cutter, {0, base + 0.5f, 4}));
    EXPECT_NEAR(Length(), 0.5f, 1e-5f) << "cut at half the height";
    view->elpasedTime = 1.3f;
    pb->OnContactBegin(ContactWith(cutter, {0, base + 0.25f, 4}));
    EXPECT_NEAR(Length(), 0.5f, 1e-5f) << "0.3 s later: no second cut";
    view->elpasedTime = 1.6f;
    pb->OnContactBegin(ContactWith(cutter, {0, base + 0.25f, 4}));
    EXPECT_NEAR(Length(), 0.25f, 1e-5f) << "0.6 s after the first";

    // Other tags do not cut; a contact below the base leaves nothing, and the next wear loses.
    pb->OnContactBegin(ContactWith(Piece("Obstacle", {0, 0, 5}), {0, base + 0.1f, 5}));
    EXPECT_NEAR(Length(), 0.25f, 1e-5f);
    view->elpasedTime = 3.0f;
    pb->OnContactBegin(ContactWith(Piece("Wheel", {0, 0.5f, 6}), {0, base - 0.3f, 6}));
    EXPECT_FLOAT_EQ(Length(), 0.0f);
    EXPECT_EQ(view->gameStep, GameStep::Start) << "a cut alone does not end the run";
    Frames(1);
    EXPECT_EQ(view->gameStep, GameStep::End);
    EXPECT_FLOAT_EQ(Length(), 0.001f);
}

TEST(RunDifficulty, LevelTermsAndClamps) {
    struct Case {
        int level;
        bool newGroup;
        float wearTerm, growthTerm, wear, growth;
    };
    // Scene values 0.03 and 1, nothing bought. Terms are float products, logged as such
    // (level 20: "0.074999996").
    const Case cases[] = {
        {1, false, 0, 0, 0.04f, 1},
        {5, false, 0, 0, 0.04f, 1},
        {6, false, 0.005f, 0, 0.04f, 1},
        {10, false, 0.025f, 0, 0.055f, 1},
        {11, true, 0.018f, 0.03f, 0.048f, 0.97f},
        {20, false, 0.075f, 0.5f, 0.105f, 0.5f},
        {35, false, 0.15f, 1.25f, 0.15f, 0.2f},
        {100, false, 0.15f, 1.5f, 0.15f, 0.2f},
        {65, true, 0.18f, 1.65f, 0.15f, 0.2f},
        {70, true, 0.18f, 1.8f, 0.15f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.newGroup ? " new" : " old"));
        const float a = scrivel::RunDifficulty::WearLevelTerm(c.level, c.newGroup);
        const float b = scrivel::RunDifficulty::GrowthLevelTerm(c.level, c.newGroup);
        EXPECT_NEAR(a, c.wearTerm, 1e-6f);
        EXPECT_NEAR(b, c.growthTerm, 1e-6f);
        EXPECT_NEAR(scrivel::RunDifficulty::Wear(0.03f, a, 0), c.wear, 1e-6f);
        EXPECT_NEAR(scrivel::RunDifficulty::Growth(1.0f, b, 0), c.growth, 1e-6f);
    }
    // Upgrades make up for the ramp.
    EXPECT_NEAR(scrivel::RunDifficulty::Growth(1.0f, 1.8f, 1.5f), 0.7f, 1e-6f);
    EXPECT_NEAR(scrivel::RunDifficulty::Wear(0.03f, 0.15f, 0.1f), 0.08f, 1e-6f);
    EXPECT_EQ(scrivel::RunDifficulty::Num(0.005f), "0.005");
    EXPECT_EQ(scrivel::RunDifficulty::Num(0.0f), "0");
}

TEST_F(RunFixture, RunStartAppliesTheRampAndLogsIt) {
    engine::LogCapture cap;
    // Two wear upgrades bought: the first two increments of the table, 0.006 + 0.005.
    Player().AddUpgradeCount(scrivel::UpgradeType::PencilConsume);
    Player().AddUpgradeCount(scrivel::UpgradeType::PencilConsume);
    Build(20);
    StartRun();
    EXPECT_EQ(cap.Count("level:20,pencil consume upgraded count:2, pencil upgraded delta:0.011, level "
                        "delta:0.074999996,result:0.094"),
              1)
        << "wear 0.03 + 0.075 - 0.011";
    EXPECT_EQ(
        cap.Count(
            "level:20,pencil add upgraded count:0, pencil upgraded delta:0, level delta:0.5,result:0.5"),
        1);
    EXPECT_NEAR(view->PencilNormalRemoveSpeed, 0.094f, 1e-6f);
    EXPECT_NEAR(view->AddPencilScale, 0.5f, 1e-6f);
}

TEST_F(RunFixture, NoUpgradeGroupKeepsTheSceneValues) {
    Player().SetGroup("d");
    Build(38);
    view->PencilNormalRemoveSpeed = 0.02f;
    StartRun();
    EXPECT_FLOAT_EQ(view->PencilNormalRemoveSpeed, 0.02f);
    EXPECT_FLOAT_EQ(view->AddPencilScale, 1.0f);
}

TEST_F(RunFixture, LevelStepRowShowsTheBlockOfFive) {
    // Widgets of the row, each with its label and four images.
    std::vector<engine::Ref<GameObject>> widgets;
    std::vector<GameObject*> labels;
    auto make = [&](int i) {
        GameObject* w = world().CreateGameObject("LevelStep" + std::to_string(i));
        auto* ls = w->AddComponent<scrivel::LevelStep>();
        GameObject* l = world().CreateGameObject("Label", &w->transform());
        l->AddComponent<engine::Text>();
        ls->lblLevel = l;
        for (auto* r : {&ls->sprPassed, &ls->sprDoing, &ls->sprLocked, &ls->sprReward})
            *r = world().CreateGameObject("Sprite", &w->transform());
        labels.push_back(l);
        widgets.push_back(w);
        return ls;
    };
    std::vector<scrivel::LevelStep*> steps;
    for (int i = 0; i < 5; ++i) steps.push_back(make(i));
    Build(12);
    // Build() made the controller after the row; hand it the row and lay it out again.
    view->ndLevelSteps = widgets;
    view->InitView();
    const char* shown[] = {"passed", "doing", "locked", "locked", "reward"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(TextOf(labels[i]), std::to_string(11 + i));
        const bool flags[4] = {steps[i]->sprPassed->activeSelf(), steps[i]->sprDoing->activeSelf(),
                               steps[i]->sprLocked->activeSelf(), steps[i]->sprReward->activeSelf()};
        const std::string names[4] = {"passed", "doing", "locked", "reward"};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(flags[k], names[k] == shown[i]) << "widget " << i << " " << names[k];
    }
    // A reward level shows its reward whatever the player's level.
    SetLevel(30);
    steps[0]->Init(10);
    EXPECT_TRUE(steps[0]->sprReward->activeSelf());
    EXPECT_FALSE(steps[0]->sprPassed->activeSelf());
}

}  // namespace
}  // namespace run_test
