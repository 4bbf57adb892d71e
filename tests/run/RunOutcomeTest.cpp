// The end of a run on the game's side: analytics, the level advance, the next scene, prompts, buttons.
#include "RunTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/render/TextMesh.h"
#include "platform/AudioPlayer.h"
#include "run/MultiReward.h"
#include "run/RunOutcome.h"
#include "run/Step.h"
#include "run/Success.h"
#include "ui/NoticeComponent.h"

namespace run_test {
namespace {

using scrivel::RunOutcome;

// The level stays at 3 across the three calls, so each event carries the key "level-3". Params are
// compared as an ordered list, level first and percent second. 0.456 is 45.6 percent and reports
// "45"; rounding would give "46".
TEST_F(RunFixture, LossReportsLevelAndTruncatedPercentInOrder) {
    SetLevel(3);
    RunOutcome::Instance()->OnGameEnd(0.456f);
    RunOutcome::Instance()->OnGameEnd(1.7f);   // beyond the finish counts as 100
    RunOutcome::Instance()->OnGameEnd(-0.2f);  // and before the start as 0
    const auto events = Events("LevelFail");
    ASSERT_EQ(events.size(), 3u);
    const scrivel::EventParams expected = {{"level", "3"}, {"level-3", "45"}};
    EXPECT_EQ(events[0].params, expected);
    EXPECT_EQ(events[1].params[1].second, "100");
    EXPECT_EQ(events[2].params[1].second, "0");
}

TEST_F(RunFixture, WinsAdvanceTheLevelUpToOnePastTheTable) {
    const int last = scrivel::ConfigMan::Instance()->GetMaxLevel();
    ASSERT_EQ(last, 40) << "the shipped table";
    // Starts at level 39, so the three wins go 39 to 40, 40 to 41, and 41 to 41. The stored level
    // may stand one past the table, which is how later code can tell that all levels are
    // completed.
    SetLevel(last - 1);
    RunOutcome* out = RunOutcome::Instance();
    out->OnGameWin();
    EXPECT_EQ(Player().GetLevel(), last);
    out->OnGameWin();
    EXPECT_EQ(Player().GetLevel(), last + 1);
    // The stored level is 41 here, but the config lookup holds at row 40, so a run can still be
    // built.
    EXPECT_EQ(out->GetLevelConfig().id, last) << "past the table, the last row is replayed";
    out->OnGameWin();
    EXPECT_EQ(Player().GetLevel(), last + 1) << "winning again keeps it there";
    const auto passes = Events("LevelPass");
    // The third win left the level at 41 and still reported a pass: the event follows the win, not
    // a change of level.
    ASSERT_EQ(passes.size(), 3u);
    // The event names the level just won, 39, although the player already stands at 40 when
    // OnGameWin returns.
    EXPECT_EQ(passes[0].params, (scrivel::EventParams{{"level", std::to_string(last - 1)}}));

    // Entering the next run past the table shows the notice first; its button loads the run.
    const auto notices = [this] {
        return fx->engine().world().FindObjectsOfType<scrivel::NoticeComponent>();
    };
    out->CheckAndEnterGameScene();
    ASSERT_EQ(notices().size(), 1u);
    EXPECT_EQ(notices()[0]->lbInfo->text(), fx->engine().localization().GetTerm("all_completed"));
    EXPECT_EQ(fx->engine().scenes().activeSceneName(), "") << "not before the notice is answered";
    notices()[0]->OkClicked();
    // The button only asks for the load; a frame has to run before the new scene's name can be
    // checked.
    fx->Frames(1);
    EXPECT_EQ(fx->engine().scenes().activeSceneName(), "Scrivel_GameScene");
    SetLevel(5);
    out->CheckAndEnterGameScene();
    EXPECT_TRUE(notices().empty());
    // Skipping has no upper bound.
    SetLevel(last);
    // From 40 the skip moves to 41 and goes straight on to entering the next run, so the notice
    // for a level past the table comes up again.
    out->SkipLevel();
    EXPECT_EQ(Player().GetLevel(), last + 1);
    EXPECT_EQ(notices().size(), 1u);
}

TEST_F(RunFixture, ReviewAfterTheFirstFifthAndNinthWinNotificationsAfterTheSecond) {
    RunOutcome* out = RunOutcome::Instance();
    std::vector<int> asked;
    // ShowRate comes right after each win, so the loop index equals the number of wins so far. It
    // answers true when it asks for a review, and the three launches counted below match the three
    // true answers.
    for (int win = 1; win <= 10; ++win) {
        out->OnGameWin();
        if (out->ShowRate()) asked.push_back(win);
        out->ShowNotification();
    }
    EXPECT_EQ(asked, (std::vector<int>{1, 5, 9}));
    EXPECT_EQ(sdk->CountCalls("launchAppReview"), 3);
}

TEST_F(RunFixture, SkipFreezesTheRunUntilTheVideoAnswers) {
    Build(2);
    StartRun();
    // With no video to play there is nothing to wait for, so the click must leave both the run and
    // the level alone.
    sdk->SetVideoPolicy("nofill");
    view->OnSkipClicked();
    EXPECT_FALSE(view->stopped) << "no video: the run goes on";
    EXPECT_EQ(Player().GetLevel(), 2);

    // After the run has ended the skip does not freeze it, but the video still plays.
    view->gameStep = scrivel::GameStep::End;
    view->OnSkipClicked();
    EXPECT_FALSE(view->stopped);
    view->PauseGame();
    EXPECT_FALSE(view->stopped) << "an ended run is not paused";

    // Skipped before its end: the run goes on once the video has answered.
    view->gameStep = scrivel::GameStep::Start;
    sdk->SetVideoPolicy("skip");
    view->OnSkipClicked();
    EXPECT_TRUE(view->stopped) << "frozen while the video plays";
    const float z = player->transform().position().z;
    // Ends as soon as the run is released. The limit of 180 frames, 3 s, makes a video that never
    // answers fail the check below instead of hanging the test.
    for (int i = 0; i < 180 && view->stopped; ++i) Frames(1);
    EXPECT_FALSE(view->stopped);
    EXPECT_EQ(Player().GetLevel(), 2);
    Frames(2);
    EXPECT_GT(player->transform().position().z - z, 0.0f) << "moving again";

    // Watched to its end: the level counts as passed and the next run loads (this scene goes).
    sdk->SetVideoPolicy("watch");
    view->OnSkipClicked();
    // The scene load destroys the view, so the raw pointer may only be used while this reference
    // still resolves. The loop tests it before each use of view, and nothing after the loop
    // touches view.
    const engine::Ref<scrivel::ScrivelGameView> scene(view);
    for (int i = 0; i < 600 && scene.get(); ++i) {
        EXPECT_TRUE(view->stopped) << "frame " << i;
        Frames(1);
    }
    EXPECT_FALSE(scene.get()) << "the scene went";
    EXPECT_EQ(Player().GetLevel(), 3);
    EXPECT_EQ(fx->engine().scenes().activeSceneName(), "Scrivel_GameScene");
}

TEST_F(RunFixture, ClearWipesTheStoreOnlyWithTheDebugSetting) {
    Build();
    auto& prefs = fx->engine().prefs();
    // Puts one known key in the store, so its presence tells whether the store was wiped.
    prefs.SetString("scrivel_player_key", "{}");
    view->OnClearClicked();
    EXPECT_TRUE(prefs.HasKey("scrivel_player_key"));
    fx->engine().settings().Set("debug", true);
    view->OnClearClicked();
    EXPECT_FALSE(prefs.HasKey("scrivel_player_key"));
}

TEST_F(RunFixture, SettingsButtonsToggleSoundAndVibration) {
    Build();
    scrivel::AudioPlayer& audio = *scrivel::AudioPlayer::Instance();
    const bool sound = audio.IsEffectOn(), vibrate = audio.IsVibrateOn();
    ASSERT_TRUE(sound) << "sound is on in a fresh store";
    view->OnAudioClicked();
    // Checked before the vibration click, so the sound can only have come from the audio button.
    EXPECT_TRUE(audio.IsPlayingEffect("button")) << "the click sounds before the sound goes off";
    view->OnVibrateClicked();
    EXPECT_NE(audio.IsEffectOn(), sound);
    EXPECT_NE(audio.IsVibrateOn(), vibrate);
}

TEST_F(RunFixture, FinishStepsFillTwentyUnitsWhateverTheirCount) {
    // Step centres along the finish: the first half a cell past its 0.35 lead-in, the last half a
    // cell before its end at 20.35.
    struct Case {
        int upgrades;
        int steps;
        float cell;
        float firstZ, lastZ;
    };
    // The cell is 20 units divided by the steps, and each upgrade adds one step to the basic 10.
    // For 12 steps the cell is 20 / 12 = 1.6667, the first centre 0.35 + 0.8333 = 1.1833 and the
    // last 20.35 - 0.8333 = 19.5167.
    for (const Case c : {Case{0, 10, 2.0f, 1.35f, 19.35f}, Case{2, 12, 1.6666667f, 1.1833333f, 19.516667f}}) {
        SCOPED_TRACE(c.upgrades);
        // Upgrades stay with the player from one case to the next, so only the difference is
        // added. The cases must therefore be listed with rising upgrade counts.
        while (Player().GetUpgradeCount(scrivel::UpgradeType::RewardCount) < c.upgrades)
            Player().AddUpgradeCount(scrivel::UpgradeType::RewardCount);
        GameObject* finish = world().CreateGameObject("Success");
        finish->transform().SetPosition({0, 0, 50});
        GameObject* bg = world().CreateGameObject("bg", &finish->transform());
        auto* success = finish->AddComponent<scrivel::Success>();
        // Set before Init, which sizes and places the background along with building the steps.
        success->bg = bg;
        success->Init();
        success->Init();  // built once
        std::vector<scrivel::Step*> steps;
        // The background is a child too, so children are picked by their Step component. A second
        // build would double the count checked below, and front and back rely on the steps being
        // created in order along the finish.
        for (engine::Transform* t : finish->transform().children())
            if (auto* s = t->gameObject().GetComponent<scrivel::Step>()) steps.push_back(s);
        ASSERT_EQ(static_cast<int>(steps.size()), c.steps);
        EXPECT_NEAR(steps.front()->transform().localPosition().z, c.firstZ, 1e-4f);
        EXPECT_NEAR(steps.back()->transform().localPosition().z, c.lastZ, 1e-4f);
        for (int i = 0; i < c.steps; ++i) {
            if (i > 0) {  // one cell apart: the steps touch without overlapping
                EXPECT_NEAR(
                    steps[i]->transform().localPosition().z - steps[i - 1]->transform().localPosition().z,
                    c.cell, 1e-4f);
            }
            GameObject* cube = steps[i]->cubeObj.get();
            ASSERT_NE(cube, nullptr);
            EXPECT_EQ(cube->tag(), "Multi");
            // Touching a "Multi" piece takes the run's multiplier from this index, so it counts
            // from 1 and has to agree with the label "X1", "X2" and so on.
            EXPECT_EQ(cube->GetComponent<scrivel::MultiReward>()->multiIndex, i + 1);
            EXPECT_NEAR(cube->transform().localScale().z, c.cell, 1e-5f);
            const auto* text =
                steps[i]->lblMulti ? steps[i]->lblMulti->GetComponent<engine::TextMesh>() : nullptr;
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, "X" + std::to_string(i + 1));
        }
        // The same numbers hold for 10 and 12 steps, because the finish keeps its length whatever
        // the count.
        EXPECT_NEAR(bg->transform().localScale().z, 10.0f, 1e-4f);
        EXPECT_NEAR(bg->transform().localPosition().z, 10.0f, 1e-4f);
        // The frame lets the destroyed finish go before the next case builds its own.
        world().Destroy(finish);
        Frames(1);
    }
}

TEST_F(RunFixture, ACutLeavesAPieceTheSizeOfWhatWasRemoved) {
    Build();
    StartRun();
    // A cut needs at least half a second of running, and StartRun leaves the clock short of that.
    view->elpasedTime = 2.0f;
    GameObject* cutter = Piece("Frame", {0, 1.2f, 1});
    const float base = body->transform().position().y;
    // The contact is 0.4 above the pencil's base and the pencil is 1 long, so 0.4 stays and the
    // piece gets 1 - 0.4 = 0.6.
    body->GetComponent<scrivel::PencilBody>()->OnContactBegin(ContactWith(cutter, {0, base + 0.4f, 1}));
    EXPECT_NEAR(Length(), 0.4f, 1e-5f);
    GameObject* cut = world().Find("PencilCut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->transform().parent(), nullptr) << "it stays behind, not with the pencil";
    EXPECT_NEAR(cut->transform().localScale().y, 0.6f, 1e-5f);
    // The piece starts at the height of the cut; with its 0.6 it reaches base + 1.0, where the
    // pencil's top was.
    EXPECT_NEAR(cut->transform().position().y, base + 0.4f, 1e-5f);
}

}  // namespace
}  // namespace run_test
