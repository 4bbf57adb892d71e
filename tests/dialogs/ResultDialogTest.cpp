// The result dialog through its buttons, as a player presses them; the coin fly and the counters.
#include <gtest/gtest.h>

#include <deque>

#include "../support/GameUiFixture.h"
#include "config/Constant.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "run/RunOutcome.h"
#include "ui/DiamondsComponent.h"
#include "ui/EffectMan.h"
#include "ui/NumberAnimation.h"
#include "ui/ScrivelResultComponent.h"
#include "util/Utils.h"

using namespace scrivel;

namespace {

// Works through button presses and simulated time, then reads labels, the balance and the SDK call
// counts. A few tests replace the random source to fix the drawn multiplier.
class Result : public ::testing::Test, public game_ui::GameUi {
protected:
    // The installed random function captures this fixture, while the backend is static and
    // outlives it.
    ~Result() override { Utils::ResetBackend(); }
    // The weighted multiplier draw answers `multi` (its row's draw returns the row's value).
    void NextMultiplier(int multi) {
        // Picks a first draw that lands in the row of the wanted multiplier: 2 gives 0, 3 gives
        // 30, 4 gives 60 and anything else 90.
        const int r = multi == 2 ? 0 : multi == 3 ? 30 : multi == 4 ? 60 : 90;
        // Two draws are answered in this order: the first selects the row and the second is the
        // value taken from it. For 3 the script is 30, then 3. Another draw in between would use
        // up an answer.
        script_ = {r, multi};
        auto b = Utils::CurrentBackend();
        b.randomRange = [this](int lo, int hi) {
            // Once the script is used up the middle of the range is returned, such as 5 for 0 to
            // 10, so later draws stay repeatable.
            if (script_.empty()) return lo + (hi - lo) / 2;
            const int v = script_.front();
            script_.pop_front();
            return v;
        };
        // Starts from a copy of the current backend, so only the random range changes and its
        // other functions keep working.
        Utils::SetBackend(b);
    }
    ScrivelResultComponent* Win(int level, int gold, float multi) {
        return ScrivelResultComponent::CreateAndPop(true, level, gold, multi, nullptr);
    }
    // Lets the claim's coins fly and land.
    void LetCoinsLand() { Seconds(1.2f); }
    std::deque<int> script_;
};

TEST_F(Result, PlainClaimCreditsTheMultipliedRewardOnce) {
    auto* dlg = Win(3, 25, 1.5f);
    ASSERT_NE(dlg, nullptr);
    // The reward is shown before multiplying, with the factor in its own label. The claim turns 25
    // x 1.5 = 37.5 into 37 coins, as the fraction is dropped.
    EXPECT_EQ(TextAt("Canvas/ResultView/SuccessView/Reward/Text"), "25");
    EXPECT_EQ(TextAt("Canvas/ResultView/SuccessView/Multi/Text"), "X1.5");
    EXPECT_EQ(TextAt("Canvas/ResultView/SuccessView/WatchClaim/Text"), "Watch a video: claim x2–x5");
    const int before = player().GetDiamonds();
    ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim"));
    // The button still takes the press, so the guard has to be in the claim itself. A second run
    // would credit 74 instead of 37.
    ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim")) << "a second press lands but does nothing";
    ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/WatchClaim"));
    EXPECT_EQ(sdk->Count("showRewardVideoAd"), 0) << "no video while a claim runs";
    LetCoinsLand();
    EXPECT_EQ(player().GetDiamonds(), before + 37);
    // Waits longer and checks again, so a late second credit would be caught as well.
    Seconds(1.5f);
    EXPECT_EQ(player().GetDiamonds(), before + 37);
    EXPECT_FALSE(dialogs().HasDialog()) << "the dialog hands over to the next level";
}

TEST_F(Result, VideoClaimMultipliesAfterTheSpin) {
    Win(3, 25, 1.5f);
    // Scripted after the dialog is open, so that random draws made while opening it cannot use up
    // the two answers.
    NextMultiplier(3);
    const int before = player().GetDiamonds();
    ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/WatchClaim"));
    Video(false);
    Seconds(0.6f);
    ASSERT_NE(fx.engine().world().Find("Canvas/SlotView"), nullptr) << "the lucky spin shows the multiplier";
    Seconds(4.0f);
    LetCoinsLand();
    // The reward is cut to whole coins before the video multiplier applies: 25 x 1.5 gives 37, and
    // 37 x 3 = 111. Cutting only at the end would give 112.
    EXPECT_EQ(player().GetDiamonds(), before + 111);
}

TEST_F(Result, AVideoClaimWithoutAVideoLeavesBothButtonsWorking) {
    struct Case {
        const char* what;
        std::function<void(Result&)> sdkDoes;
    } cases[] = {
        {"no video ready", [](Result& t) { t.sdk->videoReady = false; }},
        {"video skipped", [](Result& t) { t.Video(true); }},
    };
    for (auto& c : cases) {
        auto* dlg = Win(4, 20, 2.0f);
        engine::Ref<ScrivelResultComponent> ref(dlg);
        // The order differs by case: a video that is not ready has to be so before the press,
        // while a skip needs the video the press has started.
        if (std::string(c.what) == "no video ready") c.sdkDoes(*this);
        ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/WatchClaim")) << c.what;
        if (std::string(c.what) != "no video ready") c.sdkDoes(*this);
        Seconds(0.6f);
        // The reference turns empty if the dialog was destroyed, so this guards the field access
        // on the next line.
        ASSERT_TRUE(ref) << c.what;
        // A flag left set would make the dialog ignore the plain claim pressed below, and the
        // player would lose the reward.
        EXPECT_FALSE(ref->isClaiming) << c.what;
        const int before = player().GetDiamonds();
        ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim")) << c.what;
        LetCoinsLand();
        EXPECT_EQ(player().GetDiamonds(), before + 40) << c.what;
        Seconds(1.5f);
        // The first case turned this off. The second needs a video to skip.
        sdk->videoReady = true;
        dialogs().CloseAll();
        Frames(1);
    }
}

TEST_F(Result, SkinProgressAdvancesAndTheThirdWinOpensTheGetSkinDialog) {
    // Each win adds 0.4 to the stored progress and stops at full: 0.4 becomes 80%, and 0.8 would
    // be 1.2 but is held at 100%. Only a full bar leads on to the get-skin dialog.
    struct Case {
        float stored;
        const char* label;
        bool getSkin;
    } cases[] = {{0.0f, "40%", false}, {0.4f, "80%", false}, {0.8f, "100%", true}};
    for (const auto& c : cases) {
        // Has to be set before the dialog opens, because the win adds its step to the value stored
        // at that moment. It also makes each case independent of the one before.
        player().SetSkinPercent(c.stored);
        Win(2, 10, 1.0f);
        Seconds(1.0f);
        EXPECT_EQ(TextAt("Canvas/ResultView/SuccessView/Skin/Progress"), c.label);
        auto* mask = fx.engine()
                         .world()
                         .Find("Canvas/ResultView/SuccessView/Skin/Frame/Mask")
                         ->GetComponent<engine::Image>();
        // The mask covers the part not yet earned, so it runs opposite to the bar: with 0.4 stored
        // it ends at 0.2 while the bar ends at 0.8.
        EXPECT_NEAR(mask->fillAmount, 1.0f - std::min(c.stored + 0.4f, 1.0f), 1e-4f);
        auto* fill = fx.engine().world().Find("Canvas/ResultView/SuccessView/Skin/Bar/Fill");
        ASSERT_NE(fill, nullptr);
        auto* bar = fill->GetComponent<engine::Image>();
        EXPECT_NEAR(bar->fillAmount, std::min(c.stored + 0.4f, 1.0f), 1e-4f)
            << "the bar fills as the label counts";
        // Read while the result dialog is open, because turning the skin down resets the stored id
        // to 0 and the checks below still need it.
        const int waiting = player().player.waitSkinId;
        EXPECT_GT(waiting, 1);
        EXPECT_EQ(mask->spriteName, "skin_" + std::to_string(waiting))
            << "the mask is the earned skin's shadow";
        ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim"));
        LetCoinsLand();
        // Time for the result dialog to hand over after the coins have landed, which is when the
        // get-skin dialog would appear.
        Seconds(1.2f);
        EXPECT_EQ(fx.engine().world().Find("Canvas/SkinUnlock") != nullptr, c.getSkin) << c.stored;
        if (c.getSkin) {
            ASSERT_TRUE(Press("Canvas/SkinUnlock/Panel/NoThanks"));
            EXPECT_EQ(player().player.skinPercent, 0.0f)
                << "closing without a video still clears the progress";
            EXPECT_EQ(player().player.waitSkinId, 0);
            EXPECT_FALSE(player().HasSkin(waiting));
        }
        dialogs().CloseAll();
        Frames(1);
    }
}

TEST_F(Result, GetSkinForAVideoHandsOverTheWaitingSkin) {
    player().SetSkinPercent(0.8f);
    Win(2, 10, 1.0f);
    const int waiting = player().player.waitSkinId;
    ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim"));
    // Covers the coin flight and the handover in one wait, after which the get-skin dialog is
    // open.
    Seconds(2.5f);
    ASSERT_TRUE(Press("Canvas/SkinUnlock/Panel/Watch"));
    Video(false);
    Seconds(0.6f);
    // The skin is put on as well as owned: the current skin id changes without a further press.
    EXPECT_TRUE(player().HasSkin(waiting));
    EXPECT_EQ(player().GetCurrentSkinId(), waiting);
    EXPECT_EQ(TextAt("Canvas/GetItemView/Panel/Count"), "+1");
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    EXPECT_EQ(fx.engine().world().Find("Canvas/SkinUnlock"), nullptr)
        << "the get-item close closes the get-skin";
}

TEST_F(Result, WithEverySkinOwnedTheSkinBlockHidesAndTheProgressStays) {
    // With nothing left to earn, no skin can be chosen to wait for the player.
    for (const auto& s : ConfigMan::Instance()->skinConfigs) player().SetClaimedSkin(s.id);
    player().SetSkinPercent(0.4f);
    Win(2, 10, 1.0f);
    EXPECT_EQ(fx.engine().world().Find("Canvas/ResultView/SuccessView/Skin"), nullptr);
    // Adding the usual step would have made this 0.8.
    EXPECT_FLOAT_EQ(player().player.skinPercent, 0.4f);
}

TEST_F(Result, EveryFifthLevelOpensTheKeyBoxAfterAPlainClaimOnly) {
    // Level 10 appears twice to show that the way of claiming matters, and level 9 shows that the
    // level does.
    struct Case {
        int level;
        bool video;
        int keyBoxes;
    } cases[] = {{10, false, 1}, {10, true, 0}, {9, false, 0}};
    for (const auto& c : cases) {
        Win(c.level, 10, 1.0f);
        if (c.video) {
            NextMultiplier(2);
            ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/WatchClaim"));
            Video(false);
            Seconds(4.5f);
            // Ends the scripted source here, so that the following case draws from the normal one
            // again.
            Utils::ResetBackend();
        } else {
            ASSERT_TRUE(Press("Canvas/ResultView/SuccessView/Claim"));
        }
        Seconds(2.6f);
        EXPECT_EQ(fx.engine().world().Find("Canvas/ChestRoom") != nullptr, c.keyBoxes == 1)
            << c.level << (c.video ? " video" : " plain");
        dialogs().CloseAll();
        Frames(1);
    }
}

TEST_F(Result, FailHalfRevivesSkipsOrCloses) {
    // The vector holds what the callback received. Empty means that it was not called, as after a
    // skipped video or a level skip, so an unexpected call fails the comparison too.
    struct Case {
        const char* button;
        bool watched;
        std::vector<bool> callback;  // what the caller heard
        int levelUp;
    } cases[] = {
        {"Revive", true, {true}, 0}, {"Revive", false, {}, 0}, {"Close", false, {false}, 0},
        {"Skip", true, {}, 1},       {"Skip", false, {}, 0},
    };
    for (const auto& c : cases) {
        std::vector<bool> heard;
        ScrivelResultComponent::CreateAndPop(false, 3, 0, 0.0f, [&heard](bool r) { heard.push_back(r); });
        // Read after the dialog opens and before the press, so the difference below comes from the
        // button alone.
        const int level = player().GetLevel();
        ASSERT_TRUE(Press(std::string("Canvas/ResultView/FailView/") + c.button)) << c.button;
        // Close needs no video. The argument says whether the video was skipped, hence the
        // negation of watched.
        if (std::string(c.button) != "Close") Video(!c.watched);
        Seconds(0.6f);
        EXPECT_EQ(heard, c.callback) << c.button << " watched=" << c.watched;
        EXPECT_EQ(player().GetLevel() - level, c.levelUp) << c.button;
        // Closes what is still open while heard exists, since the dialog's callback refers to it.
        dialogs().CloseAll();
        Frames(2);
        player().SetLevel(level);
    }
}

TEST_F(Result, TheReviewIsAskedForOneSecondAfterTheFirstWinsDialog) {
    // Has to be set before the dialog opens. It lives in a singleton, so it is put back to 0 at
    // the end for the tests that follow.
    RunOutcome::Instance()->successCount = 1;
    Win(1, 10, 1.0f);
    // Stops just short of the second. The further 0.2 s crosses it at 1.1 s, so a request made too
    // early or too late fails.
    Seconds(0.9f);
    EXPECT_EQ(sdk->Count("launchAppReview"), 0);
    Seconds(0.2f);
    EXPECT_EQ(sdk->Count("launchAppReview"), 1);
    RunOutcome::Instance()->successCount = 0;
}

// ---- coin fly and counters ----------------------------------------------------------------

TEST_F(Result, CoinBurstReportsFirstArrivalAndEndOnceEach) {
    // Besides a full burst this covers a single icon, which is first and last at once, no icons at
    // all, and a flight of zero length that must not hang.
    struct Case {
        int count;
        float distance;
    } cases[] = {{10, 1000.0f}, {1, 300.0f}, {0, 500.0f}, {10, 0.0f}};
    for (const auto& c : cases) {
        std::vector<int> heard;
        std::vector<int> atFrame;
        const auto start = engine::Time::frameCount();
        EffectMan::Instance()->Play(
            0, "Scrivel/Prefabs/DiamondView", {100, 100, 0}, {100 + c.distance, 100, 0}, c.count, [&](int s) {
                heard.push_back(s);
                atFrame.push_back(static_cast<int>(engine::Time::frameCount() - start));
            });
        Seconds(1.5f);
        // 0 reports the first arrival and 1 the end. A single icon still reports both, in that
        // order, while an empty burst has no arrival and reports only the end.
        EXPECT_EQ(heard, c.count > 0 ? std::vector<int>({0, 1}) : std::vector<int>({1})) << c.count;
        if (c.count == 0) {
            EXPECT_LE(atFrame.at(0), 1) << "an empty burst ends on its first frame";
        }
    }
    EXPECT_EQ(EffectMan::Instance()->ResPrefab.size(), 1u) << "one template entry however many bursts";
    // Finished bursts have to be dropped, including the empty one and the one without distance.
    EXPECT_EQ(EffectMan::Instance()->activeBursts(), 0);
}

TEST_F(Result, BurstFlightTimeFollowsTheDistance) {
    // 1000 canvas units at 2500 per second: the last icon lands a little after 0.4 s plus the
    // 0.3 s over which the icons are released, and well before a second has passed.
    int ended = -1;
    // Time is measured in simulated frames at 60 per second, so the bounds below mean more than 36
    // and fewer than 96 frames, however fast the machine is.
    const auto start = engine::Time::frameCount();
    EffectMan::Instance()->Play(0, "Scrivel/Prefabs/DiamondView", {0, 0, 0}, {1000, 0, 0}, 10, [&](int s) {
        if (s == 1) ended = static_cast<int>(engine::Time::frameCount() - start);
    });
    Seconds(2.0f);
    ASSERT_GT(ended, 0);
    EXPECT_GT(ended, static_cast<int>(0.6f * 60)) << "icons speed up from a tenth of full speed";
    EXPECT_LT(ended, static_cast<int>(1.6f * 60));
}

TEST_F(Result, CountersFollowTheBalance) {
    auto* go =
        fx.engine().world().CreateGameObject("Total", &fx.engine().world().Find("Canvas")->transform(), true);
    auto* label = go->AddComponent<engine::Text>();
    auto* total = go->AddComponent<DiamondsComponent>();
    total->lblDiamond = label;
    // Adds the difference to the present balance, so the player ends with exactly 120: starting
    // from 50 it would add 70.
    player().AddDiamonds(120 - player().GetDiamonds(), "test", "", 0, false);
    Frames(2);
    EXPECT_EQ(label->text(), "120");
    player().AddDiamonds(-20, "test", "", 0, false);
    // Caught in the middle of the count, so the label must be strictly between the old and the new
    // balance. A label that jumped straight to 100 would fail.
    Seconds(0.4f);
    const int mid = std::stoi(label->text());
    EXPECT_LT(mid, 120);
    EXPECT_GT(mid, 100);
    Seconds(0.5f);
    EXPECT_EQ(label->text(), "100");

    // Switched before the second counter is created and switched back at the end, because the app
    // name is held in a singleton that other tests read.
    AppsMan::Instance()->currentAppName = AppName::Pastello;
    auto* other =
        fx.engine().world().CreateGameObject("Other", &fx.engine().world().Find("Canvas")->transform(), true);
    auto* otherLabel = other->AddComponent<engine::Text>();
    other->AddComponent<DiamondsComponent>()->lblDiamond = otherLabel;
    Frames(2);
    EXPECT_EQ(otherLabel->text(), "0") << "another title's view shows no balance of this one";
    AppsMan::Instance()->currentAppName = AppName::Scrivel;
}

TEST_F(Result, NumberAnimationRestartsFromTheNewStart) {
    auto* go = fx.engine().world().CreateGameObject("N", nullptr, true);
    auto* label = go->AddComponent<engine::Text>();
    auto* anim = go->AddComponent<NumberAnimation>();
    anim->Init("", "%");
    int ended = 0;
    anim->PlayNumAnim(0, 100, [&ended] { ++ended; });
    Seconds(0.4f);
    // Replaces the running count. Adding 10 instead of 1 tells the callbacks apart: 10 means only
    // this one ran, 1 only the first, and 11 both.
    anim->PlayNumAnim(50, 60, [&ended] { ended += 10; });
    Frames(1);
    // The number parser stops at the percent sign, so "50%" reads as 50. A restart from the old
    // start of 0 would be below that.
    EXPECT_GE(std::stoi(label->text()), 50);
    Seconds(1.0f);
    EXPECT_EQ(label->text(), "60%");
    EXPECT_EQ(ended, 10) << "only the running count's callback";
}

}  // namespace
