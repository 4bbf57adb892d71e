// The pencil's length arithmetic: growth, wear, "Danger", cuts and the difficulty ramp.
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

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

// The wear and growth a run starts with, as the game computes them at run start: the scene's 0.03
// and 1, the level's ramp, the bought upgrades, then the clamps [0.04, 0.15] and [0.2, 1.5].
struct RampCase {
    const char* name;
    int level;
    const char* group;
    int consumeBought, addBought;
    float wear, growth;
};

void PrintTo(const RampCase& c, std::ostream* os) {
    *os << c.name;
}

class RunRamp : public RunFixture, public ::testing::WithParamInterface<RampCase> {};

TEST_P(RunRamp, RunStartClampsTheRamp) {
    const RampCase& c = GetParam();
    Player().SetGroup(c.group);
    for (int i = 0; i < c.consumeBought; ++i) Player().AddUpgradeCount(scrivel::UpgradeType::PencilConsume);
    for (int i = 0; i < c.addBought; ++i) Player().AddUpgradeCount(scrivel::UpgradeType::PencilAdd);
    Build(c.level);
    StartRun();
    EXPECT_NEAR(view->PencilNormalRemoveSpeed, c.wear, 1e-6f);
    EXPECT_NEAR(view->AddPencilScale, c.growth, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Levels, RunRamp,
                         ::testing::Values(
                             // Level 1 wears less than the floor: raised to 0.04.
                             RampCase{"Level1", 1, "", 0, 0, 0.04f, 1.0f},
                             // Level 35: wear 0.18 and growth -0.25 before the clamps.
                             RampCase{"Level35", 35, "", 0, 0, 0.15f, 0.2f},
                             // A player at level 70 of the new group replays the table's last row,
                             // 40: wear 0.135, in range, and growth 0.1, raised to the floor.
                             RampCase{"Level70NewGroup", 70, "b", 0, 0, 0.135f, 0.2f},
                             // Three of each upgrade bought: the first three entries of each list count,
                             // 0.006 + 0.005 + 0.005 off the wear and 0.08 + 0.07 + 0.06 onto the growth.
                             RampCase{"Level20ThreeUpgradesEach", 20, "", 3, 3, 0.089f, 0.71f},
                             // One of each bought in group "c", whose upgrade table gives 0.0075 and 0.1 for
                             // the first: its ramp at level 11 is 0.018 wear and 0.03 growth.
                             RampCase{"Level11GroupCOneUpgradeEach", 11, "c", 1, 1, 0.0405f, 1.07f}),
                         [](const ::testing::TestParamInfo<RampCase>& i) {
                             return std::string(i.param.name);
                         });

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
    EXPECT_EQ(scrivel::RunDifficulty::Num(0.005f), "0.005");
    EXPECT_EQ(scrivel::RunDifficulty::Num(0.0f), "0");
}

TEST_F(RunFixture, NoUpgradeGroupKeepsTheSceneValues) {
    Player().SetGroup("d");
    Build(38);
    view->PencilNormalRemoveSpeed = 0.02f;
    StartRun();
    EXPECT_FLOAT_EQ(view->PencilNormalRemoveSpeed, 0.02f);
    EXPECT_FLOAT_EQ(view->AddPencilScale, 1.0f);
}

// The start screen's row of five level steps: the block of five the player's level is in, each
// step passed, being played, locked, or (every fifth level) a reward level.
struct RowCase {
    int level;
    int first;             // the first level shown
    const char* shown[5];  // which image each step shows
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << "level " << c.level;
}

class LevelStepRow : public RunFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(LevelStepRow, ShowsTheBlockOfFive) {
    const RowCase& c = GetParam();
    // Widgets of the row, each with its label and four images.
    std::vector<engine::Ref<GameObject>> widgets;
    std::vector<GameObject*> labels;
    std::vector<scrivel::LevelStep*> steps;
    for (int i = 0; i < 5; ++i) {
        GameObject* w = world().CreateGameObject("LevelStep" + std::to_string(i));
        auto* ls = w->AddComponent<scrivel::LevelStep>();
        GameObject* l = world().CreateGameObject("Label", &w->transform());
        l->AddComponent<engine::Text>();
        ls->lblLevel = l;
        for (auto* r : {&ls->sprPassed, &ls->sprDoing, &ls->sprLocked, &ls->sprReward})
            *r = world().CreateGameObject("Sprite", &w->transform());
        labels.push_back(l);
        widgets.push_back(w);
        steps.push_back(ls);
    }
    Build(c.level);
    // Build() made the controller after the row; hand it the row and lay it out again.
    view->ndLevelSteps = widgets;
    view->InitView();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << "step " << i);
        EXPECT_EQ(TextOf(labels[i]), std::to_string(c.first + i));
        const bool flags[4] = {steps[i]->sprPassed->activeSelf(), steps[i]->sprDoing->activeSelf(),
                               steps[i]->sprLocked->activeSelf(), steps[i]->sprReward->activeSelf()};
        const std::string names[4] = {"passed", "doing", "locked", "reward"};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(flags[k], names[k] == c.shown[i]) << names[k];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, LevelStepRow,
    ::testing::Values(RowCase{1, 1, {"doing", "locked", "locked", "locked", "reward"}},
                      RowCase{5, 1, {"passed", "passed", "passed", "passed", "reward"}},
                      RowCase{6, 6, {"doing", "locked", "locked", "locked", "reward"}},
                      RowCase{10, 6, {"passed", "passed", "passed", "passed", "reward"}},
                      RowCase{11, 11, {"doing", "locked", "locked", "locked", "reward"}},
                      RowCase{12, 11, {"passed", "doing", "locked", "locked", "reward"}}),
    [](const ::testing::TestParamInfo<RowCase>& i) { return "Level" + std::to_string(i.param.level); });

// A reward level shows its reward whatever the player's level.
TEST_F(RunFixture, RewardStepShowsItsRewardAtAnyLevel) {
    GameObject* w = world().CreateGameObject("LevelStep");
    auto* ls = w->AddComponent<scrivel::LevelStep>();
    for (auto* r : {&ls->sprPassed, &ls->sprDoing, &ls->sprLocked, &ls->sprReward})
        *r = world().CreateGameObject("Sprite", &w->transform());
    for (int level : {1, 10, 30}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        ls->Init(10);
        EXPECT_TRUE(ls->sprReward->activeSelf());
        EXPECT_FALSE(ls->sprPassed->activeSelf());
        EXPECT_FALSE(ls->sprDoing->activeSelf());
        EXPECT_FALSE(ls->sprLocked->activeSelf());
    }
}

}  // namespace
}  // namespace run_test
