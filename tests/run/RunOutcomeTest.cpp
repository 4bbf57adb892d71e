// The end of a run on the game's side: analytics, the level advance, the next scene, prompts, buttons.
#include "RunTestSupport.h"
#include "engine/core/Prefab.h"
#include "run/MultiReward.h"
#include "run/RunOutcome.h"
#include "run/Step.h"
#include "run/Success.h"

namespace run_test {
namespace {

using scrivel::RunOutcome;

TEST_F(RunFixture, LossReportsLevelAndTruncatedPercentInOrder) {
    hooks->SetLevel(3);
    RunOutcome::Instance()->OnGameEnd(0.456f);
    RunOutcome::Instance()->OnGameEnd(1.7f);   // beyond the finish counts as 100
    RunOutcome::Instance()->OnGameEnd(-0.2f);  // and before the start as 0
    ASSERT_EQ(hooks->events.size(), 3u);
    const scrivel::RunHooks::Params expected = {{"level", "3"}, {"level-3", "45"}};
    EXPECT_EQ(hooks->events[0].name, "LevelFail");
    EXPECT_EQ(hooks->events[0].params, expected);
    EXPECT_EQ(hooks->events[1].params[1].second, "100");
    EXPECT_EQ(hooks->events[2].params[1].second, "0");
}

TEST_F(RunFixture, WinsAdvanceTheLevelUpToOnePastTheTable) {
    hooks->maxLevel = 20;
    hooks->SetLevel(19);
    RunOutcome* out = RunOutcome::Instance();
    out->OnGameWin();
    EXPECT_EQ(hooks->GetLevel(), 20);
    out->OnGameWin();
    EXPECT_EQ(hooks->GetLevel(), 21);
    EXPECT_EQ(out->GetLevelConfig().id, 20) << "past the table, the last row is replayed";
    out->OnGameWin();
    EXPECT_EQ(hooks->GetLevel(), 21) << "winning again keeps it there";
    EXPECT_EQ(hooks->EventCount("LevelPass"), 3);
    EXPECT_EQ(hooks->events[0].params, (scrivel::RunHooks::Params{{"level", "19"}}));

    // Entering the next run past the table shows the notice first.
    out->CheckAndEnterGameScene();
    EXPECT_EQ(hooks->notices, std::vector<std::string>{"all_completed"});
    hooks->SetLevel(5);
    out->CheckAndEnterGameScene();
    EXPECT_EQ(hooks->notices.size(), 1u);
    // Skipping has no upper bound.
    hooks->SetLevel(20);
    out->SkipLevel();
    EXPECT_EQ(hooks->GetLevel(), 21);
    EXPECT_EQ(hooks->notices.size(), 2u);
}

TEST_F(RunFixture, ReviewAfterTheFirstFifthAndNinthWinNotificationsAfterTheSecond) {
    RunOutcome* out = RunOutcome::Instance();
    std::vector<int> asked;
    for (int win = 1; win <= 10; ++win) {
        out->OnGameWin();
        if (out->ShowRate()) asked.push_back(win);
        out->ShowNotification();
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(hooks->notifications, 1);
}

TEST_F(RunFixture, SkipFreezesTheRunUntilTheVideoAnswers) {
    Build(2);
    StartRun();
    hooks->videoWatched = false;
    view->OnSkipClicked();
    EXPECT_FALSE(view->stopped) << "not watched: the run goes on";
    EXPECT_EQ(hooks->GetLevel(), 2);

    // After the run has ended the skip does not freeze it, but the video still plays.
    view->gameStep = scrivel::GameStep::End;
    view->OnSkipClicked();
    EXPECT_FALSE(view->stopped);
    view->PauseGame();
    EXPECT_FALSE(view->stopped) << "an ended run is not paused";

    // Watched: the level counts as passed and the next run loads (this scene goes).
    view->gameStep = scrivel::GameStep::Start;
    hooks->videoWatched = true;
    view->OnSkipClicked();
    EXPECT_EQ(hooks->GetLevel(), 3);
    EXPECT_EQ(fx->engine().scenes().activeSceneName(), "Scrivel_GameScene");
}

TEST_F(RunFixture, ClearWipesTheStoreOnlyWithTheDebugSetting) {
    Build();
    auto& prefs = fx->engine().prefs();
    prefs.SetString("scrivel_player_key", "{}");
    view->OnClearClicked();
    EXPECT_TRUE(prefs.HasKey("scrivel_player_key"));
    fx->engine().settings().Set("debug", true);
    view->OnClearClicked();
    EXPECT_FALSE(prefs.HasKey("scrivel_player_key"));
}

TEST_F(RunFixture, SettingsButtonsToggleSoundAndVibration) {
    Build();
    const bool sound = hooks->IsEffectOn(), vibrate = hooks->IsVibrateOn();
    view->OnAudioClicked();
    view->OnVibrateClicked();
    EXPECT_NE(hooks->IsEffectOn(), sound);
    EXPECT_NE(hooks->IsVibrateOn(), vibrate);
    EXPECT_EQ(hooks->playedEffects().back(), "button");
}

TEST_F(RunFixture, FinishStepsFillTwentyUnitsWhateverTheirCount) {
    struct Case {
        int upgrades;
        int steps;
        float cell;
    };
    for (const Case c : {Case{0, 10, 2.0f}, Case{2, 12, 20.0f / 12.0f}}) {
        SCOPED_TRACE(c.upgrades);
        hooks->upgrades[scrivel::RunHooks::kRewardCount] = c.upgrades;
        GameObject* finish = world().CreateGameObject("Success");
        finish->transform().SetPosition({0, 0, 50});
        GameObject* bg = world().CreateGameObject("bg", &finish->transform());
        auto* success = finish->AddComponent<scrivel::Success>();
        success->bg = bg;
        success->Init();
        success->Init();  // built once
        std::vector<scrivel::Step*> steps;
        for (engine::Transform* t : finish->transform().children())
            if (auto* s = t->gameObject().GetComponent<scrivel::Step>()) steps.push_back(s);
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        for (int i = 0; i < c.steps; ++i) {
            const float z = steps[i]->transform().localPosition().z;
            EXPECT_NEAR(z, 0.35f + c.cell * 0.5f + c.cell * i, 1e-4f);
            GameObject* cube = steps[i]->cubeObj.get();
            ASSERT_NE(cube, nullptr);
            EXPECT_EQ(cube->tag(), "Multi");
            EXPECT_EQ(cube->GetComponent<scrivel::MultiReward>()->multiIndex, i + 1);
            EXPECT_NEAR(cube->transform().localScale().z, c.cell, 1e-5f);
            EXPECT_EQ(scrivel::RunBridge::GetText(*steps[i]->lblMulti), "X" + std::to_string(i + 1));
        }
        EXPECT_NEAR(bg->transform().localScale().z, 10.0f, 1e-4f);
        EXPECT_NEAR(bg->transform().localPosition().z, 10.0f, 1e-4f);
        world().Destroy(finish);
        Frames(1);
    }
}

TEST_F(RunFixture, ACutLeavesAPieceTheSizeOfWhatWasRemoved) {
    Build();
    StartRun();
    view->elpasedTime = 2.0f;
    GameObject* cutter = Piece("Frame", {0, 1.2f, 1});
    const float base = body->transform().position().y;
    body->GetComponent<scrivel::PencilBody>()->OnContactBegin(ContactWith(cutter, {0, base + 0.4f, 1}));
    EXPECT_NEAR(Length(), 0.4f, 1e-5f);
    GameObject* cut = world().Find("PencilCut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->transform().parent(), nullptr) << "it stays behind, not with the pencil";
    EXPECT_NEAR(cut->transform().localScale().y, 0.6f, 1e-5f);
    EXPECT_NEAR(cut->transform().position().y, base + 0.4f, 1e-5f);
}

}  // namespace
}  // namespace run_test
