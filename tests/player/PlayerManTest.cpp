// The record's operations: each change is stored before anyone hears of it, and the rules of
// levels, skins, trials, login days and counters.
#include <gtest/gtest.h>

#include <climits>

#include "PlayerTestSupport.h"
#include "config/ServiceHooks.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using player_test::EventLog;
using player_test::kT0;
using player_test::PlayerFixture;
using scrivel::ItemType;
using scrivel::PlayerInfo;
using scrivel::PlayerMan;
using scrivel::ServiceHooks;
using scrivel::UpgradeType;

namespace {

constexpr int64_t kDay = 86'400'000;

TEST(PlayerMan, DiamondsAreStoredBeforeTheEventAndSoundOnlyForGains) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    std::vector<std::string> effects;
    ServiceHooks::Instance()->playEffect = [&](const std::string& k) { effects.push_back(k); };
    ServiceHooks::Instance()->vibrateShort = [&] { effects.push_back("vibrate"); };
    EventLog events("UpdateDiamonds", f.prefs());

    LogCapture cap;
    pm.AddDiamonds(0, "");
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    pm.AddDiamonds(120, "pass");
    pm.AddDiamonds(-20, "upgrade", "upgrade", 1, true);
    pm.AddDiamonds(5, "", "", 0, false);
    EXPECT_EQ(cap.Count("error addDiamonds unknown reason:"), 1);
    EXPECT_EQ(effects, (std::vector<std::string>{"add_diamonds", "vibrate"}));

    ASSERT_EQ(events.seen.size(), 4u);
    const int totals[] = {0, 120, 100, 105};
    const int deltas[] = {0, 120, -20, 5};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events.seen[i].diamonds, totals[i]);
        EXPECT_EQ(events.seen[i].delta, deltas[i]);
        // The listener already finds the new balance in the store.
        EXPECT_NE(events.seen[i].stored.find("\"diamonds\":" + std::to_string(totals[i]) + ","),
                  std::string::npos);
    }

    // The balance stops at the ends of the int range instead of wrapping.
    pm.AddDiamonds(INT_MAX, "pass", "", 0, false);
    EXPECT_EQ(pm.GetDiamonds(), INT_MAX);
}

TEST(PlayerMan, LevelAndSkinChangesFollowTheirRules) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.SetLevel(7);
    pm.SetLevel(5);
    EXPECT_EQ(pm.GetLevel(), 7);
    pm.ForceSetLevel(5);
    EXPECT_EQ(pm.GetLevel(), 5);

    EventLog skins("UpdateSkin", f.prefs());
    const std::string before = f.Stored();
    f.clock.now += 1;
    pm.SetCurrentSkinId(1);  // already worn
    EXPECT_TRUE(skins.seen.empty());
    pm.SetCurrentSkinId(3);
    ASSERT_EQ(skins.seen.size(), 1u);
    EXPECT_NE(skins.seen[0].stored.find("\"currentSkinId\":3"), std::string::npos);

    std::vector<std::string> counts;
    ServiceHooks::Instance()->trackEvent = [&](const std::string& name, const ServiceHooks::Params& p) {
        ASSERT_EQ(name, "OwnedSkin");
        ASSERT_EQ(p.size(), 1u);
        EXPECT_EQ(p[0].first, "count");
        counts.push_back(p[0].second);
    };
    pm.SetClaimedSkin(3);
    pm.RemoveClaimedSkin(3);
    EXPECT_FALSE(pm.HasSkin(3));
    EXPECT_FALSE(pm.HasSkin(4));
    pm.SetClaimedSkin(4);  // the lost skin 3 still counts as an entry
    EXPECT_EQ(counts, (std::vector<std::string>{"2", "3"}));
}

TEST(PlayerMan, TrialSkinsLastTwelveHours) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.SetSkinTime(3);
    EXPECT_EQ(pm.GetSkinTime(3), kT0 + 43'200'000);
    f.clock.now = kT0 + 43'199'999;
    EXPECT_TRUE(pm.IsExperienceSkin(3));
    f.clock.now = kT0 + 43'200'000;
    EXPECT_FALSE(pm.IsExperienceSkin(3));
    EXPECT_FALSE(pm.IsExperienceSkin(4));

    pm.SetClaimedSkin(3);
    pm.ClearExperienceSkin(3);
    EXPECT_FALSE(pm.HasSkin(3));
    EXPECT_EQ(pm.GetSkinTime(3), 0);
    EXPECT_NE(f.Stored().find(R"("skinMap":{"1":true,"3":false})"), std::string::npos) << f.Stored();
    EXPECT_NE(f.Stored().find(R"("skinTimeMap":{})"), std::string::npos);
}

TEST(PlayerMan, LoginDaysCountOncePerDayAndSurviveAClockSetBack) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    const int today = pm.CurrentDay();
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(pm.player.lastLoginDay, today);

    f.clock.now += 3 * kDay;  // a gap does not reset the counter
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(false), 2);
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2) << "the day was already checked";

    LogCapture cap;
    f.clock.now -= kDay;
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(cap.Count("today is smaller than lastLoginDay"), 1);
    EXPECT_EQ(pm.player.lastLoginDay, today + 2);
    EXPECT_NE(f.Stored().find("\"lastLoginDay\":" + std::to_string(today + 2)), std::string::npos);

    pm.SetLastClaimDailyBonusDay(today + 2);
    EXPECT_EQ(pm.player.consecutiveLoginDays, 3);

    // The creation day is day 1.
    EXPECT_EQ(pm.GetRegisterDay(), 3);
    f.clock.now = kT0 + kDay - 1;
    EXPECT_EQ(pm.GetRegisterDay(), 1);
}

TEST(PlayerMan, DayNumbersDivideInSinglePrecision) {
    EXPECT_EQ(scrivel::PlayerClock::GetDayByTs(0), 0);
    EXPECT_EQ(scrivel::PlayerClock::GetDayByTs(86'399'999), 1);  // rounds up to a whole day as a float
    EXPECT_EQ(scrivel::PlayerClock::GetDayByTs(kT0), 19675);
    EXPECT_EQ(scrivel::PlayerClock::GetDayByTs(INT64_MAX), INT_MAX);
}

TEST(PlayerMan, CountersAndItems) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.AddUpgradeCount(UpgradeType::PencilConsume);
    pm.AddUpgradeCount(UpgradeType::PencilConsume);
    EXPECT_EQ(pm.GetUpgradeCount(UpgradeType::PencilConsume), 2);
    EXPECT_EQ(pm.GetUpgradeCount(UpgradeType::RewardCount), 0);

    EventLog items("UpdateItem", f.prefs());
    EXPECT_FALSE(pm.UseItem(ItemType::BOMB));
    EXPECT_TRUE(items.seen.empty());
    pm.AddItem(ItemType::BOMB, 2);
    EXPECT_TRUE(pm.UseItem(ItemType::BOMB));
    pm.SetItem(ItemType::ENERGY, 9);
    EXPECT_EQ(pm.GetItemCount(ItemType::BOMB), 1);
    ASSERT_EQ(items.seen.size(), 3u);
    EXPECT_NE(items.seen[2].stored.find(R"("itemMap":{"BOMB":1,"ENERGY":9})"), std::string::npos);

    pm.AddKeyCollectedLevel(5);
    EXPECT_TRUE(pm.IsKeyColledted(5));
    EXPECT_FALSE(pm.IsKeyColledted(10));
    pm.AddCurrentKeyCount();
    pm.AddCurrentKeyCount();
    pm.ReduceCurrentKeyCount();
    EXPECT_EQ(pm.player.currentKeyCount, 1);

    // Everything above survives a new app run.
    const PlayerInfo before = pm.player;
    pm.inited = false;
    pm.player = PlayerInfo();
    pm.InitData();
    EXPECT_EQ(pm.player, before);
}

}  // namespace
