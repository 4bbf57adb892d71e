// The daily-bonus calendar: which cells show claimed, one claim a day marked on the day claimed,
// the video doubling, the skin day's extra diamonds, and days that would grant nothing.
#include "EconomyFixture.h"
#include "engine/ui/Toggle.h"
#include "ui/ScrivelDailyBonusComponent.h"
#include "ui/ScrivelDailyBonusItemComponent.h"

namespace {

using namespace scrivel;
using economy_test::Economy;
using economy_test::kDay;
using economy_test::kT0;

// Drives the calendar dialog through its scene paths. Tests set the login counter or the clock
// first and then open the dialog, so that the cells are read from the state under test.
class DailyBonus : public Economy {
protected:
    // The toggle is set both ways, not just when a video is wanted, so a test does not depend on
    // the state the dialog starts in.
    ScrivelDailyBonusComponent* Open(bool video = false) {
        auto* dlg = ScrivelDailyBonusComponent::CreateAndPop();
        if (dlg && dlg->toggle) dlg->toggle->SetIsOn(video);
        Settle();
        return dlg;
    }
    // "c" claimed, "t" today (unclaimed), "T" today (claimed), "." still to come.
    std::string Cells() {
        std::string out;
        for (int i = 1; i <= 7; ++i) {
            const std::string p = "Canvas/DailyRewardView/Panel/Day" + std::to_string(i);
            const bool claimed = Shown(p + "/Claimed");
            const bool today = Shown(p + "/Today");
            // Both marks are read because today's cell can carry both: day 1 claimed earlier and
            // day 2 open today gives "ct.....", and once day 2 is claimed as well it gives
            // "cT.....".
            out += today ? (claimed ? 'T' : 't') : (claimed ? 'c' : '.');
        }
        return out;
    }
    // A failed ASSERT inside a helper leaves only that helper; the calling test carries on with
    // its next statement.
    void Claim() { ASSERT_TRUE(Press("Canvas/DailyRewardView/Panel/Claim")); }
    void TakePrize() {
        Settle();
        ASSERT_EQ(TopDialog(), "GetItemView");
        ASSERT_TRUE(PressTop("Panel/Ok"));
    }
    // A new app start on day `day` after kT0's day.
    void StartOnDay(int day) {
        // The day counts from kT0, not from the previous call, so StartOnDay(2) after
        // StartOnDay(1) is one day later. The clock moves before the login check so that the check
        // runs on the new day.
        SetClock(kT0 + day * kDay);
        player().CheckLoginDay();
    }
};

TEST_F(DailyBonus, TheCellClaimedTodayStaysTodaysCellUntilTomorrow) {
    Open();
    EXPECT_EQ(Cells(), "t......");
    Claim();
    TakePrize();
    EXPECT_EQ(player().GetDiamonds(), 30);
    EXPECT_FALSE(dialogs().HasDialog());
    Open();
    EXPECT_EQ(Cells(), "T......") << "the first day marked, not the second";
    EXPECT_FALSE(Interactable("Canvas/DailyRewardView/Panel/Claim"));
    dialogs().CloseAll();

    StartOnDay(1);
    Open();
    EXPECT_EQ(Cells(), "ct.....");
    dialogs().CloseAll();
    // A day left unclaimed is still to be claimed the next time.
    StartOnDay(2);
    Open();
    EXPECT_EQ(Cells(), "ct.....");
    Claim();
    TakePrize();
    // The first day's 30 plus the second day's 50. The counter is still 2 although the clock is on
    // the third day, because the unclaimed day did not advance it.
    EXPECT_EQ(player().GetDiamonds(), 80);
    EXPECT_EQ(player().player.consecutiveLoginDays, 2);
}

TEST_F(DailyBonus, TheCycleWrapsAfterSevenDays) {
    struct Case {
        int counter;
        const char* cells;
    };
    // Counter 8 starts a new cycle: (8 - 1) % 7 is 0, the first cell. No claim is made here, so
    // the cells before today's show claimed from the counter alone.
    for (const Case c : {Case{7, "cccccct"}, Case{8, "t......"}, Case{3, "cct...."}}) {
        SCOPED_TRACE(c.counter);
        player().player.consecutiveLoginDays = c.counter;
        Open();
        EXPECT_EQ(Cells(), c.cells);
        dialogs().CloseAll();
        Frames(2);
    }
}

TEST_F(DailyBonus, AVideoDoublesADiamondDayAndASkippedOneKeepsTheDialog) {
    player().player.consecutiveLoginDays = 2;  // 50 diamonds
    Open(true);
    Claim();
    // The skipped video leaves the balance and the claim day as they were, so the same open dialog
    // can be claimed again; the watched one then pays 50 x 2 = 100.
    Watch(false);
    EXPECT_EQ(TopDialog(), "DailyRewardView");
    EXPECT_EQ(player().GetDiamonds(), 0);
    EXPECT_EQ(player().player.lastClaimDailyBonusDay, 0);
    Claim();
    Watch();
    TakePrize();
    EXPECT_EQ(player().GetDiamonds(), 100);
    EXPECT_EQ(player().player.lastClaimDailyBonusDay, player().CurrentDay());
}

TEST_F(DailyBonus, ASkinDayWithAVideoGivesTheSkinAndTwoHundredMore) {
    player().player.consecutiveLoginDays = 3;  // skin 10
    Open(true);
    EXPECT_EQ(TextAt("Canvas/DailyRewardView/Panel/Double/Label"),
              engine::Engine::Get().localization().GetTerm("watch_ads_win_gifts"));
    Claim();
    Watch();
    // The two prizes come as two dialogs, one after the other: first the skin, then the 200
    // diamonds, so the balance is checked only after the second is taken.
    TakePrize();
    EXPECT_TRUE(player().HasSkin(10));
    EXPECT_FALSE(player().IsExperienceSkin(10));
    TakePrize();
    EXPECT_EQ(player().GetDiamonds(), 200);
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(DailyBonus, AnOwnedSkinDayIsReplacedByItsDiamondRow) {
    // The skin has to be owned before the dialog opens, since the cell's text already shows the
    // replacement.
    player().SetClaimedSkin(10);
    player().player.consecutiveLoginDays = 3;
    Open();
    EXPECT_EQ(TextAt("Canvas/DailyRewardView/Panel/Day3/Count"), "x80");
    Claim();
    TakePrize();
    EXPECT_EQ(player().GetDiamonds(), 80);
}

TEST_F(DailyBonus, ACoinsDayPaysDiamondsAndADayGrantingNothingStaysUnclaimed) {
    // A reference into the shared config, so edits reach the dialog directly. Rows count from 0:
    // table[0] is the first day, table[1] the second.
    auto& table = ConfigMan::Instance()->dailyBonusList;
    table[0].type = ItemType::COINS;
    table[0].count = 40;
    Open();
    Claim();
    TakePrize();
    EXPECT_EQ(player().GetDiamonds(), 40);
    EXPECT_EQ(player().player.lastClaimDailyBonusDay, player().CurrentDay());

    StartOnDay(1);
    table[1].type = ItemType::BUF;
    engine::LogCapture cap;
    Open();
    Claim();
    EXPECT_EQ(cap.Count("grants nothing"), 1);
    EXPECT_EQ(TopDialog(), "DailyRewardView");
    // The last claim is still yesterday's, so today's bonus has not been used up by the press that
    // granted nothing.
    EXPECT_EQ(player().player.lastClaimDailyBonusDay, player().CurrentDay() - 1);
}

}  // namespace
