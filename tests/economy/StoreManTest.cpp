// The reward service and the weighted draws.
#include <gtest/gtest.h>

#include <deque>

#include "../support/GameUiFixture.h"
#include "config/Constant.h"
#include "config/GameMan.h"
#include "engine/core/Log.h"
#include "ui/GetItemComponent.h"
#include "ui/LuckySpinComponent.h"
#include "util/Utils.h"

using namespace scrivel;

namespace {

// Exercises the reward service and the random tables against a scripted ad SDK and a scripted
// random source. The video tests send a request, let the SDK answer through messages, then advance
// time past the service's half-second delay and look at what the callback heard. The draw tests
// feed ScriptRandom the exact numbers that the code will ask for, in the order of asking. Several
// tests run a table of cases on one player, so they compare differences or undo the previous row's
// effects before the next one.
class Store : public ::testing::Test, public game_ui::GameUi {
protected:
    // The scripted backend holds a pointer to this fixture. Resetting it here, before script_ is
    // destroyed, keeps later draws from reaching a dead object.
    ~Store() override { Utils::ResetBackend(); }
    StoreMan& store() { return *StoreMan::Instance(); }
    // Random draws answered from a list (lo is returned when the list runs dry).
    void ScriptRandom(std::deque<int> values) {
        script_ = std::move(values);
        // Works on a copy of the current backend and replaces randomRange alone, so its other
        // functions stay as they were.
        auto b = Utils::CurrentBackend();
        b.randomRange = [this](int lo, int hi) {
            if (script_.empty()) return lo;
            const int v = script_.front();
            script_.pop_front();
            // The range is half open: hi itself is not a legal draw. A value outside it fails the
            // test but is still returned, so a wrong script shows up here first.
            EXPECT_TRUE(v >= lo && v < hi) << v << " outside [" << lo << "," << hi << ")";
            return v;
        };
        Utils::SetBackend(b);
    }
    std::deque<int> script_;
};

// What a video request hears back, for every way the SDK can answer.
TEST_F(Store, EveryRequestHearsBackOnceWhateverTheSdkDoes) {
    // The answers are kept as a list so that a callback made twice, {true, false}, and one never
    // made, {}, both differ from a single answer.
    struct Case {
        const char* what;
        bool ready;
        std::function<void(Store&)> sdkDoes;
        std::vector<bool> heard;  // after the whole case
        int rewardedAds;
    } cases[] = {
        {"watched", true, [](Store& t) { t.Video(false); }, {true}, 1},
        {"skipped", true, [](Store& t) { t.Video(true); }, {false}, 0},
        {"closed before the finished message",
         true,
         [](Store& t) {
             t.Message("onShowVideoAdBegin");
             t.Message("onShowVideoAdEnd");
         },
         {false},
         0},
        {"malformed finished message",
         true,
         [](Store& t) {
             t.Message("onShowVideoAdBegin");
             t.Message("onVideoAdFinished", "{not json");
             t.Message("onShowVideoAdEnd");
         },
         {false},
         0},
        {"end sent twice",
         true,
         [](Store& t) {
             t.Video(false);
             t.Message("onShowVideoAdEnd");
         },
         {true},
         1},
        {"not ready", false, [](Store&) {}, {false}, 0},
        {"never answered", true, [](Store&) {}, {}, 0},
    };
    for (auto& c : cases) {
        // The count keeps growing over the rows, so each row checks only its own increase.
        const int before = player().player.rewardedAdCount;
        sdk->videoReady = c.ready;
        std::vector<bool> heard;
        store().CheckAndShowRewardVideo("skip", [&heard](bool r) { heard.push_back(r); });
        c.sdkDoes(*this);
        // Longer than the half second between the end of a video and the decision.
        Seconds(0.6f);
        EXPECT_EQ(heard, c.heard) << c.what;
        EXPECT_EQ(player().player.rewardedAdCount - before, c.rewardedAds) << c.what;
        // Whatever happened, the next request is answered on its own.
        sdk->videoReady = true;
        // The "never answered" row leaves its action pending, and that action refers to this
        // iteration's heard. It has to go before the vector does, or a later request that answers
        // it with false would write to a destroyed object.
        store().watchAdsAction = nullptr;
    }
}

TEST_F(Store, DecisionComesHalfASecondAfterTheVideoEnds) {
    std::vector<bool> heard;
    store().CheckAndShowRewardVideo("revive", [&heard](bool r) { heard.push_back(r); });
    Video(false);
    // 0.4 s and then 0.6 s in total bracket the half-second delay from both sides.
    Seconds(0.4f);
    EXPECT_TRUE(heard.empty());
    Seconds(0.2f);
    EXPECT_EQ(heard, std::vector<bool>{true});
}

TEST_F(Store, ANewerRequestReplacesAPendingOneWhichHearsFalse) {
    std::vector<std::string> heard;
    store().CheckAndShowRewardVideo(
        "skip", [&heard](bool r) { heard.push_back(std::string("skip:") + (r ? "1" : "0")); });
    store().CheckAndShowRewardVideo(
        "revive", [&heard](bool r) { heard.push_back(std::string("revive:") + (r ? "1" : "0")); });
    // No time has passed, so the replaced request is answered inside the second call and not by a
    // later timer.
    EXPECT_EQ(heard, std::vector<std::string>{"skip:0"});
    Video(false);
    Seconds(0.6f);
    EXPECT_EQ(heard, (std::vector<std::string>{"skip:0", "revive:1"}));
}

TEST_F(Store, ARequestTheAdsManagerRefusesHearsFalse) {
    // Ready when the service asks, gone when the ads manager asks again a moment later.
    sdk->readyScript = {true, false};
    std::vector<bool> heard;
    store().CheckAndShowRewardVideo("skip", [&heard](bool r) { heard.push_back(r); });
    // A refusal is reported at once; the half-second wait applies to videos that were shown.
    EXPECT_EQ(heard, std::vector<bool>{false});
    EXPECT_EQ(sdk->Count("showRewardVideoAd"), 0);
    EXPECT_FALSE(store().watchAdsAction) << "nothing left pending";
}

TEST_F(Store, AnEarnedVideoWithoutAnActionGrantsTwoHundredWhenTheDialogCloses) {
    const int before = player().GetDiamonds();
    engine::LogCapture log;
    // With a null action the service falls back to its own reward, the 200 diamonds of the dialog
    // below.
    store().CheckAndShowRewardVideo("skin_store", nullptr);
    Video(false);
    Seconds(0.6f);
    ASSERT_TRUE(dialogs().HasDialog());
    EXPECT_EQ(TextAt("Canvas/GetItemView/Panel/Count"), "+200");
    EXPECT_EQ(player().GetDiamonds(), before) << "nothing before the dialog closes";
    ASSERT_TRUE(Press("Canvas/GetItemView/Panel/Close"));
    EXPECT_EQ(player().GetDiamonds(), before + 200);
    EXPECT_FALSE(dialogs().HasDialog());
    // One request logs two events, with and without the game's prefix, each exactly once.
    EXPECT_EQ(log.Count(R"(trackEvent:Scrivel_WatchRVSource,param:{"name":"skin_store","game":"Scrivel"})"),
              1);
    EXPECT_EQ(log.Count(R"(trackEvent:WatchRVSource,param:{"name":"skin_store","game":"Scrivel"})"), 1);
}

TEST_F(Store, MultiplierOfferShowsTheSpinOnlyAfterAnEarnedVideo) {
    ScriptRandom({95});  // r = 95 → the last row: 5 (the row's own draw returns its lower bound)
    // -1 means the offer has not answered yet, which keeps it apart from 0, the answer after a
    // skipped video.
    int got = -1;
    store().CheckAndGetRandomMulti("multi_claim", [&got](int m) { got = m; });
    Video(true);
    Seconds(0.6f);
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(dialogs().HasDialog()) << "no spin after a skipped video";

    // The first number picks the row and the second the value within it: 40 is past the first
    // row's 30 and inside the second row, which ends at 59.
    ScriptRandom({40, 3});  // r = 40 → 3
    got = -1;
    store().CheckAndGetRandomMulti("multi_claim", [&got](int m) { got = m; });
    Video(false);
    Seconds(0.6f);
    ASSERT_TRUE(dialogs().HasDialog());
    // The multiplier is already drawn at this point, so the real random source can supply the
    // values that roll past without changing the result.
    Utils::ResetBackend();
    Seconds(2.8f);
    EXPECT_EQ(TextAt("Canvas/SlotView/Panel/Window/Multi"), "X3")
        << "the drawn value, after nine random ones";
    EXPECT_EQ(got, -1) << "shown for a second before the offer answers";
    // Together with the 2.8 s above this covers the roll and the second for which the result stays
    // on show.
    Seconds(1.0f);
    EXPECT_EQ(got, 3);
    EXPECT_FALSE(dialogs().HasDialog());
}

TEST_F(Store, ClaimItemRewardGrantsByKind) {
    const SkinConfig* skin5 = ConfigMan::Instance()->GetSkinConfig(5);
    ASSERT_NE(skin5, nullptr);
    struct Case {
        const char* what;
        ItemType type;
        int count;
        bool trial;
        bool doubled;
        int diamonds;
        bool skinTimed;
    } cases[] = {
        {"30 diamonds", ItemType::DIAMOND, 30, false, false, 30, false},
        {"30 diamonds doubled", ItemType::DIAMOND, 30, false, true, 60, false},
        {"trial skin", ItemType::SKIN, 1, true, false, 0, true},
        {"trial skin doubled is owned for good", ItemType::SKIN, 1, true, true, 0, false},
        {"coins grant nothing", ItemType::COINS, 50, false, false, 0, false},
    };
    for (const auto& c : cases) {
        // Both the ownership and the trial time are cleared, otherwise the doubled row would
        // inherit the timer of the trial row before it.
        player().RemoveClaimedSkin(5);
        player().ClearExperienceSkin(5);
        const int before = player().GetDiamonds();
        ItemConfig item;
        item.type = c.type;
        item.count = c.count;
        item.experienceSkin = c.trial;
        if (c.type == ItemType::SKIN) item.skinConfig = *skin5;
        int called = 0;
        store().ClaimItemReward(item, "daily_bonus", c.doubled, [&called] { ++called; });
        EXPECT_EQ(player().GetDiamonds() - before, c.diamonds) << c.what;
        // A nonzero skin time marks a trial. Doubling a trial skin leaves it at zero, which is how
        // permanent ownership shows.
        EXPECT_EQ(player().GetSkinTime(5) != 0, c.skinTimed) << c.what;
        if (c.type == ItemType::SKIN) {
            EXPECT_TRUE(player().HasSkin(5)) << c.what;
        }
        // The callback runs once in every row, even for coins, where nothing is granted.
        EXPECT_EQ(called, 1) << c.what;
    }
}

TEST_F(Store, ClaimBoxRewardCreditsDiamondsOrTheSkin) {
    BoxConfig d;
    d.type = ItemType::DIAMOND;
    d.count = 45;
    const int before = player().GetDiamonds();
    store().ClaimBoxReward(d);
    EXPECT_EQ(player().GetDiamonds(), before + 45);
    BoxConfig s;
    s.type = ItemType::SKIN;
    s.skinConfig = *ConfigMan::Instance()->GetSkinConfig(7);
    store().ClaimBoxReward(s);
    EXPECT_TRUE(player().HasSkin(7));
    // Claiming a skin from a box also puts it on.
    EXPECT_EQ(player().GetCurrentSkinId(), 7);
}

TEST_F(Store, WeightedDrawPicksTheRowByItsWeights) {
    struct Case {
        int r;
        // The values sit on both sides of each row's edge: the running sums of the weights are 30,
        // 60, 90 and 100, so 29 still gives 2 while 30 gives 3.
        int expected;
    } cases[] = {{0, 2}, {29, 2}, {30, 3}, {59, 3}, {60, 4}, {89, 4}, {90, 5}, {99, 5}};
    for (const auto& c : cases) {
        ScriptRandom({c.r});  // the row's own draw returns its lower bound
        EXPECT_EQ(GameMan::GetPassWinMulti(), c.expected) << "r = " << c.r;
    }
    // 50 lies beyond the sum of these weights, so no row matches and the first one is used; the 8
    // is then drawn inside it, between 7 and 9.
    const std::array<GameMan::PossibilityRow, 2> shortTable{{{7, 9, 10}, {20, 30, 10}}};
    ScriptRandom({50, 8});
    EXPECT_EQ(GameMan::GetRandomCfg(shortTable), 8) << "weights below 100 fall back to the first row";
}

TEST_F(Store, DiamondDrawsStayInsideTheirBands) {
    // Runs on the ordinary random source, so it checks the limits, which are inclusive, and not
    // particular values.
    for (int i = 0; i < 500; ++i) {
        const int d = GameMan::GetDiamondsMulti();
        ASSERT_GE(d, 100);
        ASSERT_LE(d, 500);
        const int m = GameMan::GetPassWinMulti();
        ASSERT_GE(m, 2);
        ASSERT_LE(m, 5);
    }
}

TEST_F(Store, KeyBoxHasOnePrizeAndEightDiamondChests) {
    auto boxes = GameMan::Instance()->GetBoxRewards();
    ASSERT_EQ(boxes.size(), 9u);
    EXPECT_EQ(boxes[0].type, ItemType::SKIN);
    // The skin is optional, so it must be present before the next line reads its id.
    ASSERT_TRUE(boxes[0].skinConfig);
    EXPECT_FALSE(player().HasSkin(boxes[0].skinConfig->id));
    // With all skins owned the prize chest has none to offer and becomes 100 diamonds.
    for (const auto& s : ConfigMan::Instance()->skinConfigs) player().SetClaimedSkin(s.id);
    boxes = GameMan::Instance()->GetBoxRewards();
    EXPECT_EQ(boxes[0].type, ItemType::DIAMOND);
    EXPECT_EQ(boxes[0].count, 100);
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(boxes[i].type, ItemType::DIAMOND);
        // Chests 1 and 2 hold 40 to 49 diamonds, chests 3 to 8 hold 10 to 19.
        const auto [lo, hi] = i < 3 ? std::pair{40, 49} : std::pair{10, 19};
        EXPECT_GE(boxes[i].count, lo) << i;
        EXPECT_LE(boxes[i].count, hi) << i;
        EXPECT_FALSE(boxes[i].experienceSkin);
    }
    EXPECT_FALSE(GameMan::GetRandomSkinCfg(ConfigMan::Instance()->skinConfigs));
}

TEST_F(Store, RandomBoxDrawsThePrizeAgainEarlyOn) {
    GameMan& gm = *GameMan::Instance();
    // Each script starts with 0, which lands on the prize. At the first opening the next number is
    // a new chest index, so {0, 4} takes chest 4. At the fourth it is a coin: 50 keeps the prize,
    // while 49 draws again and the 2 after it takes chest 2. At the seventh the first draw stands.
    struct Case {
        const char* what;
        int opened;
        std::deque<int> draws;
        int takenCount;  // the chest taken, by its count
    } cases[] = {
        {"first opening, both draws 0: the prize", 0, {0, 0}, 100},
        {"first opening, second draw 4", 0, {0, 4}, 4},
        {"fourth opening, coin says keep", 3, {0, 50}, 100},
        {"fourth opening, coin says redraw", 3, {0, 49, 2}, 2},
        {"seventh opening, no redraw", 6, {0}, 100},
    };
    for (const auto& c : cases) {
        // RandomBox removes the chest it takes, so each row needs the nine chests built again.
        gm.boxConfigs.clear();
        for (int i = 0; i < 9; ++i) {
            BoxConfig b;
            b.type = ItemType::DIAMOND;
            // Each chest has a count of its own, 100 for the prize and the index for the others,
            // so the count alone tells which one was taken.
            b.count = i == 0 ? 100 : i;
            gm.boxConfigs.push_back(b);
        }
        gm.unlockBoxCount = c.opened;
        ScriptRandom(c.draws);
        EXPECT_EQ(gm.RandomBox().count, c.takenCount) << c.what;
        EXPECT_EQ(gm.boxConfigs.size(), 8u) << c.what;
    }
    gm.boxConfigs.clear();
    engine::LogCapture log;
    // Without chests the result is a NONE box and one logged error.
    EXPECT_EQ(gm.RandomBox().type, ItemType::NONE);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

}  // namespace
