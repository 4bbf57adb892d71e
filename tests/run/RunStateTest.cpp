// The run's states: starting by a drag, steering in the band, the ways to lose, the finish and the win.
#include "RunTestSupport.h"
#include "run/MultiReward.h"
#include "ui/DialogManager.h"
#include "ui/ScrivelResultComponent.h"

namespace run_test {
namespace {

using scrivel::GameStep;

TEST_F(RunFixture, ATapDoesNotStartADragOfMoreThanFivePixelsDoes) {
    Build();
    Finger(Phase::Began, 360);
    Finger(Phase::Moved, 365);  // exactly 5: not more than the threshold
    Finger(Phase::Ended, 365);
    EXPECT_EQ(view->gameStep, GameStep::TapToStart);
    EXPECT_FALSE(view->hasTouch);

    // A slow drag adds up from the touch-down point and starts on the frame it passes 5 pixels.
    Finger(Phase::Began, 100);
    for (int px = 1; px <= 5; ++px) {
        Finger(Phase::Moved, 100.0f + px);
        EXPECT_EQ(view->gameStep, GameStep::TapToStart) << px;
    }
    Finger(Phase::Moved, 106);
    EXPECT_EQ(view->gameStep, GameStep::Start);
    EXPECT_TRUE(view->hasTouch) << "the drag that started the run goes on steering";
    EXPECT_FLOAT_EQ(view->GetPlayerPositionX(), 0.0f) << "the starting drag does not steer";
    EXPECT_TRUE(flow->flowed);
}

TEST_F(RunFixture, SteeringStaysInTheBandAndDropsRefusedSteps) {
    Build();
    StartRun();
    player->transform().SetPosition({0.5f, 0, player->transform().position().z});
    Finger(Phase::Moved, 410);  // +40 px
    EXPECT_NEAR(view->GetPlayerPositionX(), 0.9f, 1e-5f);
    Finger(Phase::Moved, 430);  // +20 px would reach 1.1: refused whole
    EXPECT_NEAR(view->GetPlayerPositionX(), 0.9f, 1e-5f);
    Finger(Phase::Moved, 440);  // measured from the refused step's position: exactly the edge
    EXPECT_NEAR(view->GetPlayerPositionX(), 1.0f, 1e-5f);
    Finger(Phase::Moved, 190);  // -250 px: beyond the left edge
    EXPECT_NEAR(view->GetPlayerPositionX(), 1.0f, 1e-5f);
    Finger(Phase::Moved, 140);
    EXPECT_NEAR(view->GetPlayerPositionX(), 0.5f, 1e-5f);

    // Fingers are not told apart: each step is measured from the last finger's position.
    Finger(Phase::Began, 140, 900, 1);  // a second finger where the first one is
    EXPECT_NEAR(view->GetPlayerPositionX(), 0.5f, 1e-5f);
    engine::Input::Current()->InjectMove(0, {150, 900});
    engine::Input::Current()->InjectMove(1, {180, 900});
    Frames(1);
    EXPECT_NEAR(view->GetPlayerPositionX(), 0.5f + 0.1f + 0.3f, 1e-5f);
}

TEST_F(RunFixture, OpenDialogFreezesTheRunButNotItsClock) {
    Build();
    scrivel::DialogManager* dialogs = scrivel::DialogManager::Instance();
    const std::map<std::string, std::string> still = {{"withoutAnim", ""}};
    dialogs->Popup(world().CreateGameObject("Dialog"), &still);
    ASSERT_TRUE(dialogs->HasDialog());
    Finger(Phase::Began, 360);
    Finger(Phase::Moved, 380);
    EXPECT_EQ(view->gameStep, GameStep::TapToStart) << "touches are not read under a dialog";
    Finger(Phase::Ended, 380);
    dialogs->CloseAll();
    StartRun();
    Frames(30);
    const float z = player->transform().position().z;
    const float len = Length();
    dialogs->Popup(world().CreateGameObject("Dialog"), &still);
    const float t = view->elpasedTime;
    Frames(30);
    EXPECT_FLOAT_EQ(player->transform().position().z, z);
    EXPECT_FLOAT_EQ(Length(), len);
    EXPECT_NEAR(view->elpasedTime, t + 0.5f, 1e-4f);
    player->transform().SetPosition({0, -0.5f, z});
    Frames(1);
    EXPECT_EQ(view->gameStep, GameStep::End) << "the fall check still runs";
}

TEST_F(RunFixture, MovesForwardAndTracksProgress) {
    Build();
    StartRun();
    GameObject* finish = Piece("Success", {0, 0, 50});
    (void)finish;
    view->moveTotalDistance = 50.0f;
    Frames(60);
    EXPECT_NEAR(player->transform().position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(view->GetLevelProgress(), view->moveDistance / 50.0f, 1e-6f);
    EXPECT_GT(view->GetLevelProgress(), 0.09f);
}

TEST_F(RunFixture, LossesHappenOnceAndReportTheProgress) {
    struct Case {
        const char* what;
        std::function<void(RunFixture&)> cause;
    };
    const Case cases[] = {
        {"obstacle",
         [](RunFixture& f) {
             f.Touch(f.Piece("Obstacle", {0, 0.3f, 2}));
         }},
        {"fall",
         [](RunFixture& f) {
             f.player->transform().SetPosition({0, -0.3f, 1});
             f.Frames(1);
         }},
        {"used up",
         [](RunFixture& f) {
             f.body->transform().SetLocalScale({0.3f, 0.002f, 0.3f});
             f.Frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        Build(3);
        StartRun();
        view->moveDistance = 45.6f;
        view->moveTotalDistance = 100.0f;
        c.cause(*this);
        EXPECT_EQ(view->gameStep, GameStep::End);
        EXPECT_FALSE(trail->activeSelf());
        EXPECT_FALSE(flow->flowed);
        // A second cause does nothing more.
        Touch(Piece("Obstacle", {0, 0.3f, 3}));
        view->SwitchLose();
        EXPECT_EQ(view->loseCount(), 1);
        fx->Frames(30, 0.019f);  // 0.57 s
        EXPECT_EQ(fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>(), nullptr);
        fx->Frames(3, 0.02f);
        auto* dlg = fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>();
        ASSERT_NE(dlg, nullptr) << "the fail view";
        EXPECT_FALSE(dlg->success());
        EXPECT_TRUE(Events("LevelFail").empty()) << "a revive may still carry the run on";
        // Closed without a revive: the loss is reported once and the level entered again.
        dlg->CloseClicked();
        ASSERT_EQ(Events("LevelFail").size(), 1u);
        const auto p = Events("LevelFail").back().params;
        ASSERT_EQ(p.size(), 2u);
        EXPECT_EQ(p[0], std::make_pair(std::string("level"), std::string("3")));
        EXPECT_EQ(p[1], std::make_pair(std::string("level-3"), std::string("45")));
        fx->Frames(1);
        EXPECT_EQ(fx->engine().scenes().activeSceneName(), "Scrivel_GameScene") << "the level again";
        EXPECT_EQ(Player().GetLevel(), 3) << "a loss keeps the level";
        EXPECT_EQ(Events("LevelFail").size(), 1u) << "leaving the scene reports nothing more";
    }
}

TEST_F(RunFixture, TouchingTrackKeepsAFallFromCounting) {
    Build();
    StartRun();
    GameObject* wall = Piece("Wall", {0, -0.2f, 5}, {2.6f, 0.4f, 20});
    Touch(wall);
    EXPECT_EQ(view->triggerRoadCount, 1);
    player->transform().SetPosition({0, -0.3f, 1});
    Frames(2);
    EXPECT_EQ(view->gameStep, GameStep::Start) << "still on a track piece";
    Leave(wall);
    Leave(wall);  // an unmatched end leaves the count at 0
    EXPECT_EQ(view->triggerRoadCount, 0);
    Frames(1);
    EXPECT_EQ(view->gameStep, GameStep::End);
}

TEST_F(RunFixture, FinishTurnsTheCameraThenTheStepsDecideTheMultiplier) {
    Build(4);
    const int diamondsBefore = Player().GetDiamonds();
    StartRun();
    view->goldCount = 5;
    GameObject* finish = Piece("Success", {0, 0, 30});
    const glm::vec3 camBefore = camera->transform().position();
    Touch(finish);
    EXPECT_EQ(view->gameStep, GameStep::MoveCamera);
    EXPECT_FALSE(flow->flowed);
    Touch(finish);  // a second touch of the finish changes nothing
    EXPECT_EQ(view->gameStep, GameStep::MoveCamera);
    const float z = player->transform().position().z;
    fx->Frames(47, 1.0f / 60.0f);
    EXPECT_EQ(view->gameStep, GameStep::MoveCamera);
    EXPECT_FLOAT_EQ(player->transform().position().z, z) << "the pencil waits for the camera";
    fx->Frames(3, 1.0f / 60.0f);
    ASSERT_EQ(view->gameStep, GameStep::PreWin);
    EXPECT_NEAR(camera->transform().position().y, camBefore.y - 0.8f, 1e-3f);
    EXPECT_NEAR(camera->transform().eulerAngles().y, 0.0f, 1e-3f);
    EXPECT_TRUE(flow->flowed);
    EXPECT_LT(view->GameMoveSpeed, 0.2f) << "from standstill";
    Frames(30);
    EXPECT_GT(view->GameMoveSpeed, 2.0f);
    EXPECT_GT(player->transform().position().z, z);

    // Steps: entering sets the multiplier; leaving the last one wins.
    auto step = [&](int index) {
        GameObject* s = Piece("Multi", {0, 0.03f, 31.0f + index});
        s->AddComponent<scrivel::MultiReward>()->Init(index);
        return s;
    };
    GameObject* s9 = step(9);
    GameObject* s10 = step(10);
    Touch(s9);
    EXPECT_EQ(view->rewardMulti, 9);
    Leave(s9);
    EXPECT_EQ(view->gameStep, GameStep::PreWin) << "leaving a step before the last goes on";
    Touch(s10);
    Leave(s10);
    EXPECT_EQ(view->gameStep, GameStep::Win);
    EXPECT_EQ(view->rewardMulti, 10);
    EXPECT_TRUE(effect->activeSelf());
    // The same moment the pencil is used up: no second win.
    view->ShowSuccessView();
    Leave(s10);
    EXPECT_EQ(view->winCount(), 1);
    EXPECT_EQ(Events("LevelPass").size(), 1u);
    EXPECT_EQ(Player().GetLevel(), 5);
    engine::LogCapture cap;
    // 1.08 s: the interstitial was asked for (too soon after the ad timers started: none shows), the
    // result not yet shown.
    fx->Frames(54, 0.02f);
    EXPECT_EQ(cap.Count("AdsManager showInterstitial place:Pass"), 1);
    EXPECT_EQ(cap.Count("showed"), 0);
    EXPECT_EQ(fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>(), nullptr);
    fx->Frames(3, 0.02f);
    auto* dlg = fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>();
    ASSERT_NE(dlg, nullptr) << "the result dialog";
    EXPECT_TRUE(dlg->success());
    EXPECT_EQ(dlg->currentLevel, 4);
    EXPECT_EQ(dlg->awardCount, 50) << "the run's diamonds × the multiplier";
    dlg->ClaimClicked();
    fx->Frames(60, 0.02f);
    EXPECT_EQ(Player().GetDiamonds(), diamondsBefore + 50);
}

TEST_F(RunFixture, WinningStepDependsOnRewardUpgrades) {
    Player().AddUpgradeCount(scrivel::UpgradeType::RewardCount);
    Player().AddUpgradeCount(scrivel::UpgradeType::RewardCount);
    Build();
    StartRun();
    view->gameStep = GameStep::PreWin;
    auto step = [&](int index) {
        GameObject* s = Piece("Multi", {0, 0, 0});
        s->AddComponent<scrivel::MultiReward>()->Init(index);
        return s;
    };
    Leave(step(10));
    EXPECT_EQ(view->gameStep, GameStep::PreWin);
    Leave(step(12));
    EXPECT_EQ(view->gameStep, GameStep::Win);
}

TEST_F(RunFixture, UsedUpOnTheFirstStepWinsWithItsMultiplier) {
    Build();
    StartRun();
    view->gameStep = GameStep::PreWin;
    GameObject* s1 = Piece("Multi", {0, 0, 0});
    s1->AddComponent<scrivel::MultiReward>()->Init(1);
    Touch(s1);
    view->GameMoveSpeed = 5.0f;
    body->transform().SetLocalScale({0.3f, 0.01f, 0.3f});
    Frames(10);
    EXPECT_EQ(view->gameStep, GameStep::Win);
    EXPECT_EQ(view->rewardMulti, 1);
    EXPECT_EQ(view->winCount(), 1);
}

TEST_F(RunFixture, DiamondsCountAndTheirPieceGoes) {
    Build();
    StartRun();
    const engine::Ref<GameObject> first(Piece("Gold", {0, 0.3f, 2})), second(Piece("Gold", {0.5f, 0.3f, 3}));
    Touch(first.get());
    Touch(second.get());
    EXPECT_EQ(view->goldCount, 2);
    Frames(1);
    EXPECT_FALSE(first.get());
    EXPECT_FALSE(second.get());
    Frames(40);
    EXPECT_EQ(TextOf(label), "2");
}

}  // namespace
}  // namespace run_test
