// The run's states: starting by a drag, steering in the band, the ways to lose, the finish and the win.
#include <functional>
#include <ostream>
#include <string>

#include "RunTestSupport.h"
#include "run/MultiReward.h"
#include "ui/DialogManager.h"
#include "ui/ScrivelResultComponent.h"
#include "util/Utils.h"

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

// The three ways to lose a run.
struct LossCase {
    const char* name;
    std::function<void(RunFixture&)> cause;
};

void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class RunLoss : public RunFixture, public ::testing::WithParamInterface<LossCase> {};

TEST_P(RunLoss, HappensOnceAndReportsTheProgress) {
    Build(3);
    StartRun();
    view->moveDistance = 45.6f;
    view->moveTotalDistance = 100.0f;
    GetParam().cause(*this);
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

INSTANTIATE_TEST_SUITE_P(
    Causes, RunLoss,
    ::testing::Values(LossCase{"Obstacle",
                               [](RunFixture& f) {
                                   f.Touch(f.Piece("Obstacle", {0, 0.3f, 2}));
                               }},
                      LossCase{"Fall",
                               [](RunFixture& f) {
                                   f.player->transform().SetPosition({0, -0.3f, 1});
                                   f.Frames(1);
                               }},
                      LossCase{"UsedUp",
                               [](RunFixture& f) {
                                   f.body->transform().SetLocalScale({0.3f, 0.002f, 0.3f});
                                   f.Frames(1);
                               }}),
    [](const ::testing::TestParamInfo<LossCase>& i) { return std::string(i.param.name); });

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
    EXPECT_EQ(StoredDiamonds(), diamondsBefore + 50) << "the credit is in the stored record";
}

// An interstitial shown after a win: the result waits until the ad has closed, then follows it
// half a second later; closing restarts the placement's timer and is reported.
TEST_F(RunFixture, AWinWithAnInterstitialShowsTheResultAfterTheAdCloses) {
    Build(4);
    const auto Result = [&] {
        return fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>();
    };
    StartRun();
    view->goldCount = 3;
    view->gameStep = GameStep::PreWin;
    GameObject* last = Piece("Multi", {0, 0, 31});
    last->AddComponent<scrivel::MultiReward>()->Init(10);
    scrivel::GameClock::Advance(std::chrono::seconds(31));  // the 30 s placement timer has run out
    engine::LogCapture cap;
    Touch(last);
    Leave(last);
    ASSERT_EQ(view->gameStep, GameStep::Win);
    fx->Frames(31, 0.02f);  // 0.62 s: the ad is asked for and shown
    ASSERT_EQ(cap.Count("AdsManager showInterstitial place:Pass showed"), 1);
    ASSERT_EQ(sdk->overlay().kind, scrivel::DesktopSdk::OverlayKind::Interstitial);
    // The ad plays for its 3 s while the device's clock moves on.
    scrivel::GameClock::Advance(std::chrono::seconds(3));
    const int64_t closedAt = scrivel::Utils::GetCurrentTime();
    fx->Frames(140, 0.02f);  // 2.8 s
    EXPECT_EQ(Result(), nullptr) << "nothing over the ad";
    EXPECT_TRUE(Events("WatchISSourceEnd").empty());
    fx->Frames(15, 0.02f);  // the ad closes within these 0.3 s; the result is 0.5 s after it
    ASSERT_EQ(sdk->overlay().kind, scrivel::DesktopSdk::OverlayKind::None);
    EXPECT_EQ(Events("WatchISSourceEnd").size(), 1u);
    EXPECT_EQ(scrivel::AdsManager::Instance()->adPlaceMap[scrivel::AdsPlace::Pass].lastShowTime, closedAt)
        << "the placement's timer starts again when the ad closes";
    EXPECT_EQ(Result(), nullptr);
    fx->Frames(30, 0.02f);
    scrivel::ScrivelResultComponent* dlg = Result();
    ASSERT_NE(dlg, nullptr) << "the result dialog, half a second after the ad";
    EXPECT_TRUE(dlg->success());
    dlg->ClaimClicked();
    fx->Frames(60, 0.02f);
    EXPECT_EQ(StoredDiamonds(), 30) << "3 diamonds × 10";
}

// An interstitial after a win that its SDK never answers for (the ad shows and is never heard of
// again): the result still comes, once the ad has been given up on, and the run is paid.
TEST_F(RunFixture, AWinWhoseInterstitialNeverAnswersStillShowsTheResult) {
    Build(4);
    sdk->SetInterstitialPolicy("silent");
    StartRun();
    view->goldCount = 3;
    view->gameStep = GameStep::PreWin;
    GameObject* last = Piece("Multi", {0, 0, 31});
    last->AddComponent<scrivel::MultiReward>()->Init(10);
    scrivel::GameClock::Advance(std::chrono::seconds(31));
    Touch(last);
    Leave(last);
    ASSERT_EQ(view->gameStep, GameStep::Win);
    engine::LogCapture cap;
    fx->Frames(31, 0.02f);
    ASSERT_EQ(sdk->overlay().kind, scrivel::DesktopSdk::OverlayKind::Interstitial);
    fx->Frames(60 * 50, 0.02f);  // a minute
    const auto Result = [&] {
        return fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>();
    };
    EXPECT_EQ(Result(), nullptr) << "an ad may take its time";
    fx->Frames(35 * 50, 0.02f);  // past the 90 s the game waits for an answer
    EXPECT_EQ(cap.Count("the interstitial gave no answer in 90 s"), 1);
    scrivel::ScrivelResultComponent* dlg = Result();
    ASSERT_NE(dlg, nullptr) << "the result, though the ad never said it closed";
    dlg->ClaimClicked();
    fx->Frames(60, 0.02f);
    EXPECT_EQ(StoredDiamonds(), 30);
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

namespace run_test {
namespace {

using scrivel::GameStep;

TEST_F(RunFixture, AReviveStandsThePencilBackOnTheTrackOncePerRun) {
    Build(3);
    StartRun();
    const float startLength = Length();
    GameObject* wall = Piece("Wall", {0, -0.2f, 5}, {2.6f, 0.4f, 20});
    Touch(wall);
    for (int i = 0; i < 90; ++i) Frames(1);  // 1.5 s on the track
    const glm::vec3 stood = player->transform().position();
    GameObject* cam = view->camera.get();
    ASSERT_NE(cam, nullptr);
    const float behind = stood.z - cam->transform().position().z;
    ASSERT_GT(behind, 1.0f) << "the camera follows from behind";
    Frames(30);
    body->transform().SetLocalScale({0.3f, startLength * 0.25f, 0.3f});
    Leave(wall);
    player->transform().SetPosition({2.5f, -0.5f, player->transform().position().z});  // off the edge
    Frames(1);
    ASSERT_EQ(view->gameStep, GameStep::End);

    // The fail view, and a revive video watched to the end.
    const auto failView = [this] {
        Frames(40);
        auto* dlg = fx->engine().world().FindObjectOfType<scrivel::ScrivelResultComponent>();
        EXPECT_NE(dlg, nullptr);
        return dlg;
    };
    auto* dlg = failView();
    ASSERT_NE(dlg, nullptr);
    dlg->revived = true;
    dlg->Close();
    EXPECT_EQ(view->gameStep, GameStep::Revive);
    EXPECT_TRUE(Events("LevelFail").empty()) << "the run goes on";
    const glm::vec3 at = player->transform().position();
    EXPECT_NEAR(at.x, stood.x, 0.2f);
    EXPECT_GE(at.y, -0.2f) << "on the track again";
    EXPECT_LT(at.z, stood.z + 6.0f * 0.5f) << "a moment before the fall, not where it fell";
    EXPECT_FLOAT_EQ(Length(), startLength) << "at least the length it started with";
    Touch(wall);
    Frames(60);
    EXPECT_NEAR(player->transform().position().z - cam->transform().position().z, behind, 0.15f)
        << "the camera follows from as far behind as before (within a frame's step), the pencil in sight";
    EXPECT_EQ(view->gameStep, GameStep::Revive) << "the countdown still runs";
    Frames(130);
    EXPECT_EQ(view->gameStep, GameStep::Start);

    // A second loss: no second revive, one loss report, the level again.
    Touch(Piece("Obstacle", {0, 0.3f, at.z + 1}));
    ASSERT_EQ(view->gameStep, GameStep::End);
    dlg = failView();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->failView->transform().Find("Revive") &&
                 dlg->failView->transform().Find("Revive")->gameObject().activeSelf())
        << "no second revive on offer";
    const int loads = fx->engine().scenes().loadCount();
    dlg->revived = true;  // even if one were reported: the run ends lost
    dlg->Close();
    EXPECT_EQ(Events("LevelFail").size(), 1u);
    Frames(1);
    EXPECT_EQ(fx->engine().scenes().loadCount(), loads + 1) << "the level again";
    EXPECT_EQ(fx->engine().scenes().activeSceneName(), "Scrivel_GameScene");
}

}  // namespace
}  // namespace run_test
