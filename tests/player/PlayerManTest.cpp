// The record's operations: each change is stored before anyone hears of it, and the rules of
// levels, skins, trials, login days and counters.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>

#include "PlayerTestSupport.h"
#include "engine/core/Log.h"
#include "platform/AudioPlayer.h"
#include "util/Utils.h"

using engine::LogCapture;
using engine::LogLevel;
using player_test::EventLog;
using player_test::kT0;
using player_test::PlayerFixture;
using scrivel::AudioPlayer;
using scrivel::ItemType;
using scrivel::PlayerInfo;
using scrivel::PlayerMan;
using scrivel::UpgradeType;

namespace scrivel {
// Failure messages show a record as its stored text.
void PrintTo(const PlayerInfo& p, std::ostream* os) {
    *os << p.ToJson();
}
}  // namespace scrivel

namespace {

// Puts PlayerMan through its operations on a headless PlayerFixture and compares up to three views
// of a change: the record in memory, the text in the preference store, and what listeners,
// analytics or the log received. Time comes from the fixture's frozen clock, so days and trial
// ends are reached with Advance or Set. An EventLog must exist before the change it watches,
// because it reads the store from inside the dispatch. A new app run is imitated by resetting the
// singleton's flag and record and calling InitData again. The last tests start from texts or days
// out of range and call RepairRecord.
constexpr int64_t kDay = 86'400'000;

TEST(PlayerMan, DiamondsAreStoredBeforeTheEventAndSoundOnlyForGains) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    EventLog events("UpdateDiamonds", f.prefs());

    LogCapture cap;
    // A zero change still sends an event, seen[0], and its empty reason is not an error.
    pm.AddDiamonds(0, "");
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    pm.AddDiamonds(120, "pass");
    // This loss passes true for the sound and still plays none: the flag is not enough, the amount
    // must be a gain.
    pm.AddDiamonds(-20, "upgrade", "upgrade", 1, true);
    // An empty reason with a real amount is logged as an error, yet the 5 diamonds are credited:
    // 100 becomes 105.
    pm.AddDiamonds(5, "", "", 0, false);
    EXPECT_EQ(cap.Count("error addDiamonds unknown reason:"), 1);
    // Only the credited gain with sound: one effect, one short vibration.
    EXPECT_EQ(AudioPlayer::Instance()->effects.size(), 1u);
    EXPECT_NE(AudioPlayer::Instance()->GetEffectByName("Sounds/add_diamonds"), nullptr);
    EXPECT_EQ(f.sdk->CountCalls("vibrateShort"), 1);

    ASSERT_EQ(events.seen.size(), 4u);
    // One entry per call above: 0, 0 + 120, 120 - 20, 100 + 5. The comma in the text searched for
    // below ends the number, so that 100 cannot match a balance such as 1005.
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
    // 105 + INT_MAX does not fit in an int, and signed overflow is undefined in C++, so the sum
    // has to be limited to 2147483647.
    EXPECT_EQ(pm.GetDiamonds(), INT_MAX);
}

TEST(PlayerMan, LevelAndSkinChangesFollowTheirRules) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.SetLevel(7);
    // SetLevel ignores a level below the current one, so 7 stays. Going down takes ForceSetLevel.
    pm.SetLevel(5);
    EXPECT_EQ(pm.GetLevel(), 7);
    pm.ForceSetLevel(5);
    EXPECT_EQ(pm.GetLevel(), 5);

    EventLog skins("UpdateSkin", f.prefs());
    const std::string before = f.Stored();
    f.clock.Advance(1);
    pm.SetCurrentSkinId(1);  // already worn
    EXPECT_TRUE(skins.seen.empty());
    // Skin 3 has not been claimed at this point: wearing a skin neither requires nor creates an
    // entry in skinMap.
    pm.SetCurrentSkinId(3);
    ASSERT_EQ(skins.seen.size(), 1u);
    EXPECT_NE(skins.seen[0].stored.find("\"currentSkinId\":3"), std::string::npos);

    pm.SetClaimedSkin(3);
    // Removal keeps the key and sets it to false, so HasSkin has to look at the value and not just
    // for the key. Skin 4, with no key at all, must give the same answer.
    pm.RemoveClaimedSkin(3);
    EXPECT_FALSE(pm.HasSkin(3));
    EXPECT_FALSE(pm.HasSkin(4));
    pm.SetClaimedSkin(4);  // the lost skin 3 still counts as an entry
    // The event reports the number of entries, lost ones included: skins 1 and 3 give 2 at the
    // first claim, skins 1, 3 and 4 give 3 at the second. Counting owned skins would give 2 both
    // times.
    EXPECT_EQ(f.Events("OwnedSkin"), (std::vector<std::string>{R"(Scrivel_OwnedSkin {"count":"2"})",
                                                               R"(Scrivel_OwnedSkin {"count":"3"})"}));
}

// A trial is stored as its end time, the start plus 12 * 3,600,000 = 43,200,000 ms, and is over as
// soon as the clock reaches that value.
TEST(PlayerMan, TrialSkinsLastTwelveHours) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.SetSkinTime(3);
    EXPECT_EQ(pm.GetSkinTime(3), kT0 + 43'200'000);
    // The last running millisecond and the end itself are checked as a pair, which pins the
    // comparison as strict: letting the end count as running would fail the second check.
    f.clock.Set(kT0 + 43'199'999);
    EXPECT_TRUE(pm.IsExperienceSkin(3));
    f.clock.Set(kT0 + 43'200'000);
    EXPECT_FALSE(pm.IsExperienceSkin(3));
    EXPECT_FALSE(pm.IsExperienceSkin(4));

    // SetSkinTime touches the time map alone, so the skin is claimed here to show that
    // ClearExperienceSkin also takes back ownership. It sets the skinMap entry to false and erases
    // the time entry, which then reads as 0.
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
    // A new record starts with counter 1 and last login day 0, so the first check with true gives
    // 2. The second finds today already stored and changes nothing.
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(pm.player.lastLoginDay, today);

    f.clock.Advance(3 * kDay);  // a gap does not reset the counter
    // Passing false stores today + 3 as checked without raising the counter. The call with true on
    // the same day therefore comes too late to count.
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(false), 2);
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2) << "the day was already checked";

    LogCapture cap;
    // The clock now says today + 2 while the record says today + 3. The check logs the error,
    // moves the stored day back to today + 2 and leaves the counter at 2.
    f.clock.Advance(-kDay);
    EXPECT_EQ(pm.CheckConsecutiveLoginDay(true), 2);
    EXPECT_EQ(cap.Count("today is smaller than lastLoginDay"), 1);
    EXPECT_EQ(pm.player.lastLoginDay, today + 2);
    EXPECT_NE(f.Stored().find("\"lastLoginDay\":" + std::to_string(today + 2)), std::string::npos);

    // A claim marks its day; the counter stays where it is until a later day's login.
    pm.SetLastClaimDailyBonusDay(today + 2);
    EXPECT_EQ(pm.player.consecutiveLoginDays, 2);

    // The creation day is day 1.
    EXPECT_EQ(pm.GetRegisterDay(), 3);
    // Register days are full 24-hour spans since createDt, plus one, not calendar dates. kT0 is at
    // 22:13, so this moment is already on the next date but still within the first span; two full
    // spans gave 1 + 2 = 3 above.
    f.clock.Set(kT0 + kDay - 1);
    EXPECT_EQ(pm.GetRegisterDay(), 1);
}

TEST(PlayerMan, TheDayCounterMovesOnTheFirstLoginAfterAClaimedDay) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    const int day0 = pm.CurrentDay();
    // First start: nothing was claimed before, the counter stays at day 1 of the calendar.
    EXPECT_EQ(pm.CheckLoginDay(), 1);
    // A claim moves nothing by itself. It leaves the mark that the login check of a later day
    // looks at.
    pm.SetLastClaimDailyBonusDay(day0);
    EXPECT_EQ(pm.CheckLoginDay(), 1) << "the same day: the claimed cell stays today's";

    struct Step {
        // Milliseconds from the step before, not from day0, so the order of the steps matters.
        int64_t advance;
        bool claim;
        int counter;  // after the login check of that day
    };
    // Counted from day0 the steps land on days 1, 2, 3, 8 and 6, with claims on 1, 3 and 6. Day 3
    // does not move on because day 2 went unclaimed; day 8 does because day 3 was claimed.
    const Step steps[] = {
        {kDay, true, 2},       // the day after a claim
        {kDay, false, 3},      // again, but this day is left unclaimed …
        {kDay, true, 3},       // … so the next login does not move on
        {5 * kDay, false, 4},  // a gap after a claim moves one day, not five
        {-2 * kDay, true, 4},  // a clock set back moves nothing
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.advance / kDay);
        f.clock.Advance(s.advance);
        EXPECT_EQ(pm.CheckLoginDay(), s.counter);
        // The second check of a day must return the same number, or reopening the game would
        // advance the counter.
        EXPECT_EQ(pm.CheckLoginDay(), s.counter);
        // Comes after both checks because it prepares the next step: the mark is set for the day
        // the clock shows now.
        if (s.claim) pm.SetLastClaimDailyBonusDay(pm.CurrentDay());
    }
}

TEST(PlayerMan, CountersAndItems) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.AddUpgradeCount(UpgradeType::PencilConsume);
    pm.AddUpgradeCount(UpgradeType::PencilConsume);
    EXPECT_EQ(pm.GetUpgradeCount(UpgradeType::PencilConsume), 2);
    EXPECT_EQ(pm.GetUpgradeCount(UpgradeType::RewardCount), 0);

    EventLog items("UpdateItem", f.prefs());
    // With no entry for the item UseItem refuses, so the count stays at 0 and no listener is told.
    EXPECT_FALSE(pm.UseItem(ItemType::BOMB));
    EXPECT_TRUE(items.seen.empty());
    pm.AddItem(ItemType::BOMB, 2);
    EXPECT_TRUE(pm.UseItem(ItemType::BOMB));
    pm.SetItem(ItemType::ENERGY, 9);
    EXPECT_EQ(pm.GetItemCount(ItemType::BOMB), 1);
    // One event each from AddItem, UseItem and SetItem. BOMB went from 0 to 2 to 1, and seen[2]
    // holds the text saved by the last of them.
    ASSERT_EQ(items.seen.size(), 3u);
    EXPECT_NE(items.seen[2].stored.find(R"("itemMap":{"BOMB":1,"ENERGY":9})"), std::string::npos);

    pm.AddKeyCollectedLevel(5);
    EXPECT_TRUE(pm.IsKeyColledted(5));
    EXPECT_FALSE(pm.IsKeyColledted(10));
    // The key count is separate from the collected levels: AddKeyCollectedLevel left it at 0, and
    // 0 + 1 + 1 - 1 gives 1.
    pm.AddCurrentKeyCount();
    pm.AddCurrentKeyCount();
    pm.ReduceCurrentKeyCount();
    EXPECT_EQ(pm.player.currentKeyCount, 1);

    // Everything above survives a new app run.
    const PlayerInfo before = pm.player;
    // The singleton lives on through the imitated restart. Without clearing its record as well,
    // the comparison could pass on values left in memory.
    pm.inited = false;
    pm.player = PlayerInfo();
    pm.InitData();
    EXPECT_EQ(pm.player, before);
}

// Every operation that changes the record, and the record a new app run reads back from the store
// afterwards. Each case starts on a first-start record at kT0; `expect` states the changed fields.
struct StoredCase {
    // Also serves as the generated test name, so GoogleTest needs it unique and made of letters,
    // digits and underscores.
    const char* name;
    std::function<void(PlayerMan&)> op;
    // Applied to a fresh first-start record, so a field it does not set is expected to keep its
    // default, and an unlisted side effect fails the case.
    std::function<void(PlayerInfo&, int today)> expect;
};

// GoogleTest finds this overload through the argument's namespace; otherwise it would print the
// raw bytes of the struct.
void PrintTo(const StoredCase& c, std::ostream* os) {
    *os << c.name;
}

// GoogleTest constructs this class anew for each case, which gives each one its own engine and
// empty store.
class PlayerManStored : public ::testing::TestWithParam<StoredCase> {
protected:
    PlayerFixture f;
};

TEST_P(PlayerManStored, ANewAppRunReadsTheChangedRecord) {
    const StoredCase& c = GetParam();
    PlayerMan& pm = f.Load();
    const int today = pm.CurrentDay();
    c.op(pm);
    PlayerInfo expected = PlayerInfo::CreateDefault(kT0);
    c.expect(expected, today);
    EXPECT_EQ(pm.player, expected) << "in memory";

    // With the clock a day on, a record created anew would carry createDt kT0 + kDay instead of
    // kT0. An operation that saved nothing is thus caught even where the expected fields equal the
    // defaults, as in ResetMysteryBoxProgress.
    f.clock.Advance(kDay);  // a later app run
    pm.inited = false;
    pm.player = PlayerInfo();
    pm.InitData();
    EXPECT_EQ(pm.player, expected) << "read back from the store";
}

const StoredCase kStoredCases[] = {
    {"SetLevel", [](PlayerMan& pm) { pm.SetLevel(7); }, [](PlayerInfo& p, int) { p.level = 7; }},
    {"ForceSetLevelLowers",
     [](PlayerMan& pm) {
         pm.SetLevel(7);
         pm.ForceSetLevel(3);
     },
     [](PlayerInfo& p, int) { p.level = 3; }},
    {"AddDiamonds",
     [](PlayerMan& pm) {
         pm.AddDiamonds(120, "pass");
         pm.AddDiamonds(-20, "upgrade", "upgrade", 1, true);
     },
     [](PlayerInfo& p, int) { p.diamonds = 100; }},
    {"SetCurrentSkinId", [](PlayerMan& pm) { pm.SetCurrentSkinId(3); },
     [](PlayerInfo& p, int) { p.currentSkinId = 3; }},
    {"SetClaimedSkin", [](PlayerMan& pm) { pm.SetClaimedSkin(4); },
     [](PlayerInfo& p, int) {
         // A first-start record already owns skin 1, so a claim adds to the map and does not
         // replace it.
         p.skinMap = std::map<int, bool>{{1, true}, {4, true}};
     }},
    {"RemoveClaimedSkin", [](PlayerMan& pm) { pm.RemoveClaimedSkin(1); },
     [](PlayerInfo& p, int) {
         p.skinMap = std::map<int, bool>{{1, false}};
     }},
    {"SetSkinTime", [](PlayerMan& pm) { pm.SetSkinTime(3); },
     [](PlayerInfo& p, int) {
         p.skinTimeMap = std::map<int, int64_t>{{3, kT0 + 12 * 3'600'000}};
     }},
    {"ClearExperienceSkin",
     [](PlayerMan& pm) {
         pm.SetSkinTime(3);
         pm.SetClaimedSkin(3);
         pm.ClearExperienceSkin(3);
     },
     [](PlayerInfo& p, int) {
         // The time map is not listed because the trial's entry is erased again, which leaves it
         // empty as on a first start.
         p.skinMap = std::map<int, bool>{{1, true}, {3, false}};
     }},
    {"AddRandomSkinCount", [](PlayerMan& pm) { pm.AddRandomSkinCount(); },
     [](PlayerInfo& p, int) { p.randomSkinCount = 1; }},
    {"SetSkinGuided", [](PlayerMan& pm) { pm.SetSkinGuided(); },
     [](PlayerInfo& p, int) { p.skinGuided = true; }},
    {"SetSkinPercent", [](PlayerMan& pm) { pm.SetSkinPercent(0.25f); },
     [](PlayerInfo& p, int) { p.skinPercent = 0.25f; }},
    {"SetWaitSkinId", [](PlayerMan& pm) { pm.SetWaitSkinId(5); },
     [](PlayerInfo& p, int) { p.waitSkinId = 5; }},
    {"SetLastClaimDailyBonusDay", [](PlayerMan& pm) { pm.SetLastClaimDailyBonusDay(19675); },
     [](PlayerInfo& p, int) { p.lastClaimDailyBonusDay = 19675; }},
    {"CheckLoginDay", [](PlayerMan& pm) { pm.CheckLoginDay(); },
     [](PlayerInfo& p, int today) { p.lastLoginDay = today; }},
    {"CheckConsecutiveLoginDay", [](PlayerMan& pm) { pm.CheckConsecutiveLoginDay(true); },
     [](PlayerInfo& p, int today) {
         // Unlike CheckLoginDay, this check raises the counter from 1 to 2 although nothing was
         // claimed.
         p.lastLoginDay = today;
         p.consecutiveLoginDays = 2;
     }},
    {"AddUpgradeCount",
     [](PlayerMan& pm) {
         pm.AddUpgradeCount(UpgradeType::PencilAdd);
         pm.AddUpgradeCount(UpgradeType::PencilAdd);
     },
     [](PlayerInfo& p, int) {
         p.upgradeCountMap = std::map<UpgradeType, int>{{UpgradeType::PencilAdd, 2}};
     }},
    {"SetGroup", [](PlayerMan& pm) { pm.SetGroup("d"); }, [](PlayerInfo& p, int) { p.groupName = "d"; }},
    {"SetRated", [](PlayerMan& pm) { pm.SetRated(); }, [](PlayerInfo& p, int) { p.rated = true; }},
    {"SetGuided", [](PlayerMan& pm) { pm.SetGuided(true); }, [](PlayerInfo& p, int) { p.guided = true; }},
    {"AddInterstitialAdCount", [](PlayerMan& pm) { pm.AddInterstitialAdCount(); },
     [](PlayerInfo& p, int) { p.interstitialAdCount = 1; }},
    {"AddRewardedAdCount", [](PlayerMan& pm) { pm.AddRewardedAdCount(); },
     [](PlayerInfo& p, int) { p.rewardedAdCount = 1; }},
    {"AddItem",
     [](PlayerMan& pm) {
         // AddItem adds to what is there, 2 + 3 = 5, where SetItem below replaces the count.
         pm.AddItem(ItemType::BOMB, 2);
         pm.AddItem(ItemType::BOMB, 3);
     },
     [](PlayerInfo& p, int) {
         p.itemMap = std::map<ItemType, int>{{ItemType::BOMB, 5}};
     }},
    {"SetItem", [](PlayerMan& pm) { pm.SetItem(ItemType::ENERGY, 9); },
     [](PlayerInfo& p, int) {
         p.itemMap = std::map<ItemType, int>{{ItemType::ENERGY, 9}};
     }},
    {"UseItem",
     [](PlayerMan& pm) {
         pm.SetItem(ItemType::BOMB, 2);
         pm.UseItem(ItemType::BOMB);
     },
     [](PlayerInfo& p, int) {
         p.itemMap = std::map<ItemType, int>{{ItemType::BOMB, 1}};
     }},
    {"AddKeyCollectedLevel", [](PlayerMan& pm) { pm.AddKeyCollectedLevel(5); },
     [](PlayerInfo& p, int) {
         p.keyCollectedMap = std::map<int, bool>{{5, true}};
     }},
    {"AddCurrentKeyCount", [](PlayerMan& pm) { pm.AddCurrentKeyCount(); },
     [](PlayerInfo& p, int) { p.currentKeyCount = 1; }},
    {"ReduceCurrentKeyCount",
     [](PlayerMan& pm) {
         pm.SetCurrentKeyCount(3);
         pm.ReduceCurrentKeyCount();
     },
     [](PlayerInfo& p, int) { p.currentKeyCount = 2; }},
    {"SetCurrentKeyCount", [](PlayerMan& pm) { pm.SetCurrentKeyCount(4); },
     [](PlayerInfo& p, int) { p.currentKeyCount = 4; }},
    {"SetMysteryBoxProgress", [](PlayerMan& pm) { pm.SetMysteryBoxProgress(3); },
     [](PlayerInfo& p, int) { p.mysteryBoxProgress = 3; }},
    {"ResetMysteryBoxProgress",
     [](PlayerMan& pm) {
         // The reset has to be saved too: if it changed memory alone, the store would still hold
         // 3.
         pm.SetMysteryBoxProgress(3);
         pm.ResetMysteryBoxProgress();
     },
     [](PlayerInfo&, int) {}},
};

INSTANTIATE_TEST_SUITE_P(Operations, PlayerManStored, ::testing::ValuesIn(kStoredCases),
                         [](const ::testing::TestParamInfo<StoredCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace

namespace {

TEST(PlayerMan, ADamagedRecordIsMendedOnlyWhereItWouldBreakTheGame) {
    PlayerFixture f;
    // The text below needs day numbers before a record is loaded, so the day is taken from kT0
    // directly.
    const int today = scrivel::Utils::GetDayByTs(kT0);
    // Skin ids 77, 88 and 99 lie above the 30 given to RepairRecord, 3 and 5 below it. Trial 3
    // ends 48 hours from now, trial 5 in one second.
    const std::string stored = R"({"level":9,"diamonds":640,"currentSkinId":77,"currentKeyCount":-4,)"
                               R"("skinTimeMap":{"3":)" +
                               std::to_string(kT0 + 2 * kDay) + R"(,"5":)" + std::to_string(kT0 + 1000) +
                               R"(,"99":)" + std::to_string(kT0) +
                               R"(},)"
                               R"("skinMap":{"1":true,"3":true,"5":true,"77":true,"99":true},)"
                               R"("lastLoginDay":)" +
                               std::to_string(today + 3) +
                               R"(,"consecutiveLoginDays":4,)"
                               R"("lastClaimDailyBonusDay":)" +
                               std::to_string(today + 1) + R"(,"skinPercent":0.8,"waitSkinId":88})";
    ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, stored));
    PlayerMan& pm = f.Load();

    LogCapture cap;
    pm.RepairRecord(30);
    const PlayerInfo& p = pm.player;
    // A trial running more than 12 hours is cut to 12; a running one is left alone.
    EXPECT_EQ(p.skinTimeMap->at(3), kT0 + 43'200'000);
    EXPECT_EQ(p.skinTimeMap->at(5), kT0 + 1000);
    // A trial of a skin the table lacks is gone with its entry; other unknown skins stay stored.
    EXPECT_EQ(p.skinTimeMap->count(99), 0u);
    EXPECT_EQ(p.skinMap->count(99), 0u);
    EXPECT_TRUE(pm.HasSkin(77));
    EXPECT_EQ(p.currentSkinId, 1);
    EXPECT_EQ(p.waitSkinId, 0);
    EXPECT_FLOAT_EQ(p.skinPercent, 0.8f) << "the progress is kept for the next waiting skin";
    EXPECT_EQ(p.currentKeyCount, 0);
    // A last login ahead of today: the quoted error, the day brought back, the counter kept.
    EXPECT_EQ(cap.Count("consecutive login day error, today is smaller than lastLoginDay"), 1);
    EXPECT_EQ(p.lastLoginDay, today);
    EXPECT_EQ(p.consecutiveLoginDays, 4);
    // A claim day slightly ahead is kept, so the same day is never paid twice.
    EXPECT_EQ(p.lastClaimDailyBonusDay, today + 1);
    // Trials 3 and 99, the worn skin, the waiting skin, the key count and the last login day are
    // six repairs; the claim day, reported but kept, makes seven.
    EXPECT_EQ(cap.Count(LogLevel::Warning), 7) << "one line per repair and one for the claim day";
    EXPECT_EQ(p.level, 9);
    EXPECT_EQ(p.diamonds, 640);
    std::string error;
    // RepairRecord saves by itself, without waiting for a later change.
    EXPECT_EQ(PlayerInfo::FromJson(f.Stored(), kT0, error).value(), p) << "the mended record is stored";
}

TEST(PlayerMan, ACleanRecordIsLeftAsItIs) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    pm.SetClaimedSkin(4);
    pm.SetSkinTime(4);
    pm.SetLastClaimDailyBonusDay(pm.CurrentDay());
    const PlayerInfo before = pm.player;
    LogCapture cap;
    pm.RepairRecord(30);
    EXPECT_EQ(cap.Count(LogLevel::Warning) + cap.Count(LogLevel::Error), 0);
    PlayerInfo expected = before;
    // RepairRecord marks today as the last login day even on a record with nothing to mend. It
    // logs nothing for that and leaves the login counter alone.
    expected.lastLoginDay = pm.CurrentDay();
    EXPECT_EQ(pm.player, expected);
}

TEST(PlayerMan, AClaimDayFarAheadIsBroughtBackToToday) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    const int today = pm.CurrentDay();
    // A claim day one day ahead is left alone, but 400 days ahead would block the bonus for over a
    // year, so it is cut to today.
    pm.SetLastClaimDailyBonusDay(today + 400);
    pm.RepairRecord(30);
    EXPECT_EQ(pm.player.lastClaimDailyBonusDay, today) << "claimable again from tomorrow, not today";
}

}  // namespace
