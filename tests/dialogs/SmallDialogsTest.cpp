// The reward dialogs and the standard dialogs, pressed as a player would.
#include <gtest/gtest.h>

#include "../support/GameUiFixture.h"
#include "engine/core/Log.h"
#include "ui/BackComponent.h"
#include "ui/FailComponent.h"
#include "ui/GetItemComponent.h"
#include "ui/LackDiamondsComponent.h"
#include "ui/NewbieComponent.h"
#include "ui/NoticeComponent.h"
#include "ui/PauseComponent.h"
#include "ui/ReviveComponent.h"
#include "ui/ScrivelDebugComponent.h"
#include "ui/SettingComponent.h"
#include "ui/TipsComponent.h"

using namespace scrivel;

namespace {

// These tests open a dialog through its own factory, press buttons by path and compare what the
// callbacks collected.
class Small : public ::testing::Test, public game_ui::GameUi {
protected:
    // Needs the object and all its parents to be active. A path that does not exist answers false
    // just like a hidden one.
    bool Shown(const std::string& path) {
        auto* go = fx.engine().world().Find(path);
        return go && go->activeInHierarchy();
    }
};

TEST_F(Small, WatchVideoGetItemReportsTrueOnlyAfterAnEarnedVideo) {
    struct Case {
        const char* what;
        bool skipFirst;
        // The expected list of reports, in order. Comparing the whole list also catches a callback
        // that runs twice.
        std::vector<bool> heard;
    } cases[] = {{"earned", false, {true}}, {"skipped, then closed", true, {false}}};
    for (const auto& c : cases) {
        std::vector<bool> heard;
        GetItemComponent::CreateAndPopWatchAds(SpriteName{"UI", "box_2"}, "desc", "open", 1.0f, "open_box",
                                               [&heard](bool w) { heard.push_back(w); });
        ASSERT_TRUE(Press("Canvas/BoxView/Panel/Watch"));
        Video(c.skipFirst);
        Seconds(0.6f);
        // After a skip nothing has been reported yet. The false comes from the close button, which
        // is why the dialog must still be there to press.
        if (c.skipFirst) {
            EXPECT_TRUE(dialogs().HasDialog()) << "a skipped video leaves the offer open";
            ASSERT_TRUE(Press("Canvas/BoxView/Panel/Close"));
        }
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_FALSE(dialogs().HasDialog()) << c.what;
    }
}

TEST_F(Small, OnlyTheDialogThatShowedTheBannerRemovesIt) {
    // No banner is up at this point, so this dialog shows one and becomes responsible for removing
    // it.
    GetItemComponent::CreateAndPop(SpriteName{"UI", "diamond_2"}, "+5", nullptr);
    Frames(1);
    EXPECT_TRUE(sdk->bannerShown);
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    Frames(1);
    EXPECT_FALSE(sdk->bannerShown) << "its own banner goes with it";

    // Now a banner is up before the dialogs open. They did not show it, so they must leave it in
    // place when they close.
    AdsManager::Instance()->ShowBannerAd("bottom");  // the run screen's
    // The plus turns each lambda into a plain function pointer. Without it every lambda has its
    // own type and the list would have no common one.
    for (auto open : {+[] {
                          GetItemComponent::CreateAndPop(SpriteName{"UI", "diamond_2"}, "+5", nullptr);
                      },
                      +[] { PauseComponent::CreateAndPop(nullptr, nullptr); },
                      +[] { FailComponent::CreateAndPop(nullptr); },
                      +[] { LackDiamondsComponent::CreateAndPop(nullptr); }}) {
        open();
        Frames(1);
        dialogs().CloseAll();
        Frames(1);
        EXPECT_TRUE(sdk->bannerShown) << "the run screen still shows its banner";
    }
    // Covers the whole test: the one removal belongs to the first dialog, and the four in the loop
    // added none.
    EXPECT_EQ(sdk->Count("removeBannerAd"), 1);
}

TEST_F(Small, LackOfDiamondsShowsAndGrantsTheSameAmount) {
    int closed = 0;
    LackDiamondsComponent::CreateAndPop([&closed] { ++closed; });
    EXPECT_EQ(TextAt("Canvas/LackDiamondsView/Panel/Count"), "+200");
    // Taken before the video, so the difference shows whether the amount granted matches the +200
    // on the label.
    const int before = player().GetDiamonds();
    ASSERT_TRUE(Press("Canvas/LackDiamondsView/Panel/Ok"));
    Video(false);
    Seconds(0.6f);
    // The prize arrives in a second dialog on top of this one. It has to be closed before the
    // lower one can be pressed again.
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Ok"));
    EXPECT_EQ(player().GetDiamonds(), before + 200);
    EXPECT_TRUE(Shown("Canvas/LackDiamondsView")) << "it stays open after the video";
    ASSERT_TRUE(Press("Canvas/LackDiamondsView/Panel/Close"));
    // The callback belongs to closing this dialog, so neither the video nor the prize dialog may
    // have added to the count.
    EXPECT_EQ(closed, 1);
}

TEST_F(Small, NoticeButtonsRunTheirOwnCallback) {
    // With one button the corner close counts as ok, so the caller gets an answer either way. With
    // two buttons the corner close is hidden, because it could not tell yes from no.
    struct Case {
        bool twoButtons;
        const char* press;
        const char* heard;
    } cases[] = {
        {false, "Canvas/NoticeView/Panel/Yes/Ok", "ok"},
        {false, "Canvas/NoticeView/Panel/Close", "ok"},
        {true, "Canvas/NoticeView/Panel/YesNo/Yes", "ok"},
        {true, "Canvas/NoticeView/Panel/YesNo/No", "no"},
    };
    for (const auto& c : cases) {
        // The callbacks append instead of assigning, so one that ran twice would leave "okok" and
        // fail.
        std::string heard;
        if (c.twoButtons) {
            NoticeComponent::CreateAndPopYesNo(
                "info", "yes", "no", [&heard] { heard += "ok"; }, [&heard] { heard += "no"; });
            EXPECT_FALSE(Shown("Canvas/NoticeView/Panel/Close"));
        } else {
            NoticeComponent::CreateAndPopYes("info", [&heard] { heard += "ok"; });
        }
        EXPECT_EQ(TextAt("Canvas/NoticeView/Panel/Info"), "info");
        Seconds(0.3f);  // the pop-in moves the corner button while it plays
        ASSERT_TRUE(Press(c.press)) << c.press;
        EXPECT_EQ(heard, c.heard) << c.press;
        EXPECT_FALSE(dialogs().HasDialog());
    }
}

TEST_F(Small, PauseRunsItsActionBeforeClosingAndFailAfter) {
    // Each action notes whether a dialog is still on the stack while it runs: true means it ran
    // before the close, false after it.
    std::vector<bool> openWhenRun;
    // The first argument is the resume action and the second the restart action. Each is passed
    // alone here, so a mix-up of the two would leave an entry out.
    PauseComponent::CreateAndPop([&] { openWhenRun.push_back(dialogs().HasDialog()); }, nullptr);
    ASSERT_TRUE(Press("Canvas/PauseView/Panel/Resume"));
    PauseComponent::CreateAndPop(nullptr, [&] { openWhenRun.push_back(dialogs().HasDialog()); });
    ASSERT_TRUE(Press("Canvas/PauseView/Panel/Restart"));
    FailComponent::CreateAndPop([&] { openWhenRun.push_back(dialogs().HasDialog()); });
    ASSERT_TRUE(Press("Canvas/FailView/Panel/Restart"));
    // The two pause actions find their dialog still open, while the fail action finds an empty
    // stack. Code called from them can depend on this difference.
    EXPECT_EQ(openWhenRun, (std::vector<bool>{true, true, false}));
}

TEST_F(Small, ControlsToScenesThisBuildLacksAreHidden) {
    // Both dialogs stay open together. Being covered by another dialog does not change whether a
    // control is active, so both can be checked at once.
    PauseComponent::CreateAndPop(nullptr, nullptr);
    FailComponent::CreateAndPop(nullptr);
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/PauseView/Panel/Home"));
    EXPECT_FALSE(Shown("Canvas/FailView/Panel/Home"));
    EXPECT_FALSE(BackComponent::SceneExists("SelectScene"));
    EXPECT_TRUE(BackComponent::SceneExists("Scrivel_GameScene"));
}

TEST_F(Small, ReviveCountsDownFreezesForAVideoAndReportsIt) {
    struct Case {
        const char* what;
        bool press;
        bool skipped;
        std::vector<bool> heard;
    } cases[] = {
        {"left alone", false, false, {false}},
        {"watched", true, false, {true}},
    };
    for (const auto& c : cases) {
        std::vector<bool> heard;
        ReviveComponent::CreateAndPop([&heard](bool r) { heard.push_back(r); });
        // Just past the first second, so the clock has ticked once and shows 2.
        Seconds(1.1f);
        EXPECT_EQ(TextAt("Canvas/ReviveView/Panel/Clock/Count"), "2");
        if (c.press) {
            ASSERT_TRUE(Press("Canvas/ReviveView/Panel/Continue"));
            // Longer than the countdown has left. If the clock went on during the video, it would
            // run out and report false here.
            Seconds(3.5f);
            EXPECT_TRUE(heard.empty()) << "frozen while the video plays";
            Video(c.skipped);
            Seconds(0.6f);
        } else {
            // 4.6 s in all since the dialog opened, enough for the countdown to run out and report
            // false by itself.
            Seconds(3.5f);
        }
        EXPECT_EQ(heard, c.heard) << c.what;
    }
    // A skipped video leaves the number frozen until the close button.
    std::vector<bool> heard;
    ReviveComponent::CreateAndPop([&heard](bool r) { heard.push_back(r); });
    ASSERT_TRUE(Press("Canvas/ReviveView/Panel/Continue"));
    Video(true);
    // Longer than a whole countdown, so a clock that started again after the skip would have
    // reported by now.
    Seconds(5.0f);
    EXPECT_TRUE(heard.empty());
    ASSERT_TRUE(Press("Canvas/ReviveView/Panel/NoThanks"));
    EXPECT_EQ(heard, std::vector<bool>{false});
}

TEST_F(Small, NewbieGuidePagesThroughThreeAndCloses) {
    // Opens on the first page, with only its dot lit. The text is compared with the localized
    // term, so the check holds in whichever language is active.
    NewbieComponent::CreateAndPop();
    EXPECT_TRUE(Shown("Canvas/NewbieView/Panel/Dots/Dot0/On"));
    EXPECT_FALSE(Shown("Canvas/NewbieView/Panel/Dots/Dot1/On"));
    EXPECT_EQ(TextAt("Canvas/NewbieView/Panel/Text"), fx.engine().localization().GetTerm("newbie_1"));
    ASSERT_TRUE(Press("Canvas/NewbieView/Panel/Next"));
    EXPECT_TRUE(Shown("Canvas/NewbieView/Panel/Dots/Dot1/On"));
    ASSERT_TRUE(Press("Canvas/NewbieView/Panel/Next"));
    // The third press comes on the last page, where there is nothing to turn to, and closes the
    // guide instead.
    ASSERT_TRUE(Press("Canvas/NewbieView/Panel/Next"));
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(Small, DebugLevelStaysAtOneAndConfirmStoresTheLevel) {
    // Without the setting the factory returns null and opens nothing, so callers have to allow for
    // a null result.
    EXPECT_EQ(ScrivelDebugComponent::CreateAndPop(), nullptr) << "only with the debug setting";
    fx.engine().settings().Set("debug", true);
    ASSERT_NE(ScrivelDebugComponent::CreateAndPop(), nullptr);
    player().ForceSetLevel(1);
    Frames(1);
    // Already at the lowest level, so the press lands but the number must stay at 1 and not fall
    // to 0.
    ASSERT_TRUE(Press("Canvas/DebugView/Panel/Decrease"));
    EXPECT_EQ(TextAt("Canvas/DebugView/Panel/Level"), "Level:1");
    // Eleven steps up from 1 make 12, which the dialog holds as its own choice until it is
    // confirmed.
    for (int i = 0; i < 11; ++i) ASSERT_TRUE(Press("Canvas/DebugView/Panel/Add"));
    // Moves the stored level away while the dialog is open. Confirm must write the 12 it shows,
    // even though that lowers the level from 30.
    player().ForceSetLevel(30);
    ASSERT_TRUE(Press("Canvas/DebugView/Panel/Confirm"));
    EXPECT_EQ(player().GetLevel(), 12);
}

TEST_F(Small, SettingsSwitchesFlipAndShowTheirState) {
    SettingComponent::CreateAndPop();
    ASSERT_TRUE(Shown("Canvas/SettingView/Panel/Vibrate/Switch/On"));
    // One press has to change both the setting and the picture: the player's vibrate flag goes
    // off, and the On and Off images swap.
    ASSERT_TRUE(Press("Canvas/SettingView/Panel/Vibrate/Switch"));
    EXPECT_FALSE(AudioPlayer::Instance()->IsVibrateOn());
    EXPECT_TRUE(Shown("Canvas/SettingView/Panel/Vibrate/Switch/Off"));
    EXPECT_FALSE(Shown("Canvas/SettingView/Panel/Vibrate/Switch/On"));
    ASSERT_TRUE(Press("Canvas/SettingView/Panel/Contact"));
    EXPECT_EQ(sdk->Count("sendEmail"), 1);
    // Looks for "v" at position 0 only, which makes this a test of how the text begins and leaves
    // the version number itself open.
    EXPECT_EQ(TextAt("Canvas/SettingView/Panel/Version").rfind("v", 0), 0u);
}

TEST_F(Small, ToastStaysOutsideTheStackAndRemovesItself) {
    TipsComponent::CreateAndPop("hello");
    // The toast does not count as a dialog, so it brings no overlay and cannot be the target of
    // the back key.
    EXPECT_FALSE(dialogs().HasDialog());
    EXPECT_EQ(TextAt("Canvas/TipsView/Text"), "hello");
    // Long enough for the toast to run out. Nothing closes it from outside.
    Seconds(2.5f);
    EXPECT_EQ(fx.engine().world().Find("Canvas/TipsView"), nullptr);
}

TEST_F(Small, AMissingViewStillHandsThePrizeOver) {
    // A broken install must not swallow a prize with its dialog.
    fx.engine().resources().SetRoot("/nonexistent");
    // Collects the log from here on, so that the error about the view can be counted at the end.
    engine::LogCapture log;
    std::vector<bool> heard;
    // The callback has to run even though no dialog is created. Callers that hand over the prize
    // in it would otherwise wait for a close that cannot come.
    EXPECT_EQ(GetItemComponent::CreateAndPop(SpriteName{"UI", "diamond_2"}, "+1",
                                             [&](bool w) { heard.push_back(w); }),
              nullptr);
    // Called exactly once and with false, the answer for a prize without a watched video. No frame
    // has run, so it happened within the call.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_GE(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
