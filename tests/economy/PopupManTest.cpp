// The offers that open on their own: their rhythm over results, the key box, the daily bonus from
// level 3, and the trial skins that run out.
#include "EconomyFixture.h"
#include "economy/PopupMan.h"

namespace {

using namespace scrivel;
using economy_test::Economy;
using economy_test::kHour;
using economy_test::kT0;

class Popups : public Economy {
protected:
    PopupMan& popups() { return *PopupMan::Instance(); }
    // One result, then the after-result check as the game runs it; whether an offer opened.
    bool Result() {
        popups().AddResultCount();
        const bool shown = popups().TryShowPassPopup([](bool) {});
        dialogs().CloseAll();
        Frames(1);
        return shown;
    }
};

TEST_F(Popups, AnOfferComesEverySecondResultAndAfterSixShowingsPausesForTenResults) {
    std::vector<int> shownAt;
    for (int result = 1; result <= 26; ++result)
        if (Result()) shownAt.push_back(result);
    // Six free-skin offers at 2 … 12; the attempt at 14 finds it spent and marks 14; 25 is more
    // than ten results later, so the counts reset and 26 offers again.
    EXPECT_EQ(shownAt, (std::vector<int>{2, 4, 6, 8, 10, 12, 26}));
    EXPECT_EQ(popups().allPopedResult, 0);
    EXPECT_EQ(popups().watchAdsMap.at("skin").count, 1);
}

TEST_F(Popups, ThreeKeysOpenTheKeyBoxInsteadOfAnOfferAndAreSpentByIt) {
    player().SetCurrentKeyCount(4);
    popups().AddResultCount();
    popups().AddResultCount();
    std::vector<bool> heard;
    EXPECT_TRUE(popups().TryShowPassPopup([&](bool w) { heard.push_back(w); }));
    EXPECT_EQ(TopDialog(), "ChestRoom");
    EXPECT_EQ(DialogCount(), 1);
    EXPECT_EQ(popups().lastPopCount, 0) << "no offer attempt ran";
    EXPECT_EQ(player().player.currentKeyCount, 1);
    Settle();
    ASSERT_TRUE(Press("Canvas/ChestRoom/Panel/Close"));
    EXPECT_EQ(heard, std::vector<bool>{false}) << "the flow after the result goes on";
    // With the keys spent the box stays shut, and the next result runs its offer attempt.
    EXPECT_FALSE(popups().CheckAndShowBox());
    EXPECT_TRUE(popups().TryShowPassPopup(nullptr));
    EXPECT_EQ(TopDialog(), "BoxView");
    player().SetCurrentKeyCount(3);
    EXPECT_TRUE(popups().CheckAndShowBox());
    EXPECT_EQ(player().player.currentKeyCount, 0);
}

TEST_F(Popups, NoFreeSkinOfferWhenEverySkinIsOwnedOrOnTrial) {
    OwnAllSkins();
    player().player.skinMap->at(5) = false;
    player().SetSkinTime(5);
    EXPECT_FALSE(popups().CheckWatchAdsGetSkin(nullptr));
    player().player.skinMap->at(5) = true;
    EXPECT_FALSE(popups().CheckWatchAdsGetSkin(nullptr));
    EXPECT_EQ(popups().watchAdsMap.at("skin").count, 0);
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(Popups, TheFreeTrialSkinIsWornForTwelveHoursAfterAVideo) {
    ScriptRandom({3});  // the fourth skin not owned: skin 5
    std::vector<bool> heard;
    ASSERT_TRUE(popups().CheckWatchAdsGetSkin([&](bool w) { heard.push_back(w); }));
    ASSERT_EQ(TopDialog(), "BoxView");
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Watch"));
    Watch();
    EXPECT_EQ(heard, std::vector<bool>{true});
    EXPECT_TRUE(player().IsExperienceSkin(5));
    EXPECT_EQ(player().GetSkinTime(5), kT0 + 12 * kHour);
    EXPECT_EQ(player().GetCurrentSkinId(), 5);
    EXPECT_EQ(TopDialog(), "GetItemView") << "the trial is announced";
}

TEST_F(Popups, TheDailyBonusOpensFromLevelThreeOncePerDay) {
    EXPECT_FALSE(popups().CheckDailyBonus()) << "level 1";
    player().ForceSetLevel(2);
    EXPECT_FALSE(popups().CheckDailyBonus());
    player().ForceSetLevel(3);
    EXPECT_TRUE(popups().CheckDailyBonus());
    EXPECT_EQ(TopDialog(), "DailyRewardView");
    dialogs().CloseAll();
    player().SetLastClaimDailyBonusDay(player().CurrentDay());
    EXPECT_FALSE(popups().CheckDailyBonus()) << "claimed today";
    // The clock set back a day: still no second claim of the day already paid.
    SetClock(kT0 - 24 * kHour);
    EXPECT_FALSE(popups().CheckDailyBonus());
    SetClock(kT0 + 24 * kHour);
    EXPECT_TRUE(popups().CheckDailyBonus());
}

TEST_F(Popups, ATrialThatRanOutIsOfferedForKeepingBeforeTheDailyBonus) {
    player().ForceSetLevel(5);
    player().SetClaimedSkin(3);
    player().SetSkinTime(3);  // ends at 22:00:00.000
    player().SetCurrentSkinId(3);
    SetClock(kT0 + 12 * kHour - 1);
    EXPECT_FALSE(popups().CheckExpiredSkin()) << "21:59:59.999: still running";
    SetClock(kT0 + 12 * kHour);
    popups().CheckAutoPopup();
    EXPECT_EQ(TopDialog(), "BoxView");
    EXPECT_EQ(DialogCount(), 1) << "the daily bonus waits for the next check";
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Watch"));
    Watch();
    EXPECT_TRUE(player().HasSkin(3));
    EXPECT_EQ(player().GetSkinTime(3), 0) << "owned for good";
    EXPECT_EQ(player().GetCurrentSkinId(), 3);
    popups().CheckAutoPopup();
    EXPECT_EQ(TopDialog(), "DailyRewardView");
}

TEST_F(Popups, TwoEndedTrialsGiveTwoOffersAnsweredApart) {
    player().SetClaimedSkin(4);
    player().SetSkinTime(4);
    player().SetClaimedSkin(5);
    player().SetSkinTime(5);
    player().SetCurrentSkinId(4);
    SetClock(kT0 + 13 * kHour);
    EXPECT_TRUE(popups().CheckExpiredSkin());
    ASSERT_EQ(DialogCount(), 1) << "one offer at a time";
    // Skin 4's offer declined: skin 1 goes on, whichever skin was worn; skin 5 still waits, and
    // its offer follows.
    Settle();
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Close"));
    EXPECT_FALSE(player().HasSkin(4));
    EXPECT_EQ(player().GetCurrentSkinId(), 1);
    EXPECT_TRUE(player().HasSkin(5));
    EXPECT_NE(player().GetSkinTime(5), 0);
    ASSERT_EQ(DialogCount(), 1);
    Settle();
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Watch"));
    Watch();
    EXPECT_TRUE(player().HasSkin(5));
    EXPECT_EQ(player().GetSkinTime(5), 0);
    EXPECT_FALSE(player().HasSkin(4));
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(Popups, TheOpenAChestOfferLeadsToTheWheelAndHearsBackWhenItCloses) {
    std::vector<bool> heard;
    EXPECT_TRUE(popups().CheckWatchAdsOpenBox([&](bool w) { heard.push_back(w); }));
    Settle();
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Close"));
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_FALSE(dialogs().HasDialog());

    EXPECT_TRUE(popups().CheckWatchAdsOpenBox([&](bool w) { heard.push_back(w); }));
    Settle();
    ASSERT_TRUE(Press("Canvas/BoxView/Panel/Watch"));
    Watch();
    EXPECT_EQ(TopDialog(), "WheelView");
    EXPECT_EQ(heard.size(), 1u) << "not before the wheel closes";
}

}  // namespace
