// The stored text of the player record: its exact format, what a partial or damaged text becomes,
// and that a damaged text is never thrown away.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <map>
#include <nlohmann/json.hpp>

#include "PlayerTestSupport.h"
#include "engine/core/Log.h"

using engine::LogCapture;
using engine::LogLevel;
using player_test::kT0;
using player_test::PlayerFixture;
using scrivel::ItemType;
using scrivel::PlayerInfo;
using scrivel::PlayerMan;
using scrivel::UpgradeType;

namespace {

// Checks both directions of the record's text form: ToJson against literal texts, and texts put
// straight into the store against what InitData makes of them. SeasonedPlayer supplies a record
// with its maps filled for the format test. Most tests follow one path: write a text under
// PLAYER_KEY, load, compare the record and the log lines, then make a change and look at the store
// again. That last step matters because a load leaves the stored text as it was, and the next
// change is what overwrites it. The final test covers the two states in which even a change must
// not be saved.
PlayerInfo SeasonedPlayer() {
    PlayerInfo p = PlayerInfo::CreateDefault(kT0);
    p.level = 7;
    p.diamonds = 1234;
    p.rated = true;
    p.currentSkinId = 4;
    p.interstitialAdCount = 3;
    p.rewardedAdCount = 2;
    // kT0 + 43,200,000 gives the 1700043200123 that the expected text shows.
    p.skinTimeMap = std::map<int, int64_t>{{5, kT0 + 43'200'000}};
    p.currentKeyCount = 2;
    p.keyCollectedMap = std::map<int, bool>{{5, true}};
    // Keys are ordered as numbers, so 12 comes after 5 in the text, where an order by characters
    // would put it first. The lost skin 12 is written as false and not left out.
    p.skinMap = std::map<int, bool>{{1, true}, {4, true}, {5, true}, {12, false}};
    p.itemMap = std::map<ItemType, int>{{ItemType::DIAMOND, 3}};
    p.randomSkinCount = 1;
    p.lastLoginDay = 19675;
    p.consecutiveLoginDays = 3;
    p.lastClaimDailyBonusDay = 19675;
    p.groupName = "b";
    // The text follows the order of the enum and not of this list: RewardCount is written before
    // PencilAdd.
    p.upgradeCountMap =
        std::map<UpgradeType, int>{{UpgradeType::PencilAdd, 2}, {UpgradeType::RewardCount, 1}};
    // Must be written as 0.1. Widened to double first, the float would print as
    // 0.10000000149011612.
    p.skinPercent = 0.1f;
    p.waitSkinId = 6;
    return p;
}

TEST(PlayerRecord, StoredTextIsExactlyTheFormat) {
    struct Case {
        const char* name;
        PlayerInfo record;
        std::string text;
    };
    const Case cases[] = {
        {"first start", PlayerInfo::CreateDefault(kT0),
         R"({"level":1,"diamonds":0,"rated":false,"guided":false,"currentSkinId":1,"interstitialAdCount":0,)"
         R"("rewardedAdCount":0,"createDt":1700000000123,"skinTimeMap":{},"currentKeyCount":0,)"
         R"("keyCollectedMap":{},"skinMap":{"1":true},"itemMap":{},"randomSkinCount":0,"skinGuided":false,)"
         R"("lastLoginDay":0,"consecutiveLoginDays":1,"lastClaimDailyBonusDay":0,"mysteryBoxProgress":0,)"
         R"("groupName":"","upgradeCountMap":{},"skinPercent":0.0,"waitSkinId":0})"},
        {"seasoned", SeasonedPlayer(),
         R"({"level":7,"diamonds":1234,"rated":true,"guided":false,"currentSkinId":4,"interstitialAdCount":3,)"
         R"("rewardedAdCount":2,"createDt":1700000000123,"skinTimeMap":{"5":1700043200123},"currentKeyCount":2,)"
         R"("keyCollectedMap":{"5":true},"skinMap":{"1":true,"4":true,"5":true,"12":false},)"
         R"("itemMap":{"DIAMOND":3},"randomSkinCount":1,"skinGuided":false,"lastLoginDay":19675,)"
         R"("consecutiveLoginDays":3,"lastClaimDailyBonusDay":19675,"mysteryBoxProgress":0,"groupName":"b",)"
         R"("upgradeCountMap":{"RewardCount":1,"PencilAdd":2},"skinPercent":0.1,"waitSkinId":6})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record.ToJson(), c.text);
        std::string error;
        // The 0 is the time used when a text has no createDt. Both texts have one, so a reader
        // that took the fallback by mistake would fail the comparison.
        const auto back = PlayerInfo::FromJson(c.text, 0, error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(*back, c.record);
    }
}

// A headless start and a few changes: the store holds the members in declaration order.
TEST(PlayerRecord, ChangesReachTheStoreInMemberOrder) {
    PlayerFixture f;
    PlayerMan& pm = f.Load();
    EXPECT_EQ(f.Stored(), "") << "a first start writes nothing until something changes";
    // From here on each call saves the whole record, so the text read below has every member and
    // not just the changed ones.
    pm.AddUpgradeCount(UpgradeType::PencilAdd);
    pm.AddUpgradeCount(UpgradeType::PencilAdd);
    pm.AddDiamonds(40, "pass");
    pm.SetClaimedSkin(9);

    const std::string text = f.Stored();
    EXPECT_NE(text.find(R"("upgradeCountMap":{"PencilAdd":2})"), std::string::npos) << text;
    // Parsed as ordered_json because the plain json type sorts its keys, which would hide the
    // order this test is about.
    const auto j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (auto it = j.begin(); it != j.end(); ++it) names.push_back(it.key());
    const std::vector<std::string> expected = {"level",
                                               "diamonds",
                                               "rated",
                                               "guided",
                                               "currentSkinId",
                                               "interstitialAdCount",
                                               "rewardedAdCount",
                                               "createDt",
                                               "skinTimeMap",
                                               "currentKeyCount",
                                               "keyCollectedMap",
                                               "skinMap",
                                               "itemMap",
                                               "randomSkinCount",
                                               "skinGuided",
                                               "lastLoginDay",
                                               "consecutiveLoginDays",
                                               "lastClaimDailyBonusDay",
                                               "mysteryBoxProgress",
                                               "groupName",
                                               "upgradeCountMap",
                                               "skinPercent",
                                               "waitSkinId"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(j["diamonds"], 40);
    EXPECT_EQ(j["skinMap"]["9"], true);
}

// Members a stored text leaves out keep the constructed values; null maps stay absent until the
// repair, which fills all but the item map.
TEST(PlayerRecord, PartialTextsKeepDefaultsAndAreRepaired) {
    PlayerFixture f;
    // Moved away from kT0 so that the createDt expected below, kT0 + 5000, can come from nothing
    // but the clock at load.
    f.clock.Set(kT0 + 5000);  // "now" of the load
    // Covers three ways a member can deviate: null, left out, and a name the record does not know.
    // The unknown "later" is skipped without an error.
    const std::string stored = R"({"level":3,"skinMap":null,"itemMap":null,"groupName":null,"later":[1]})";
    ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, stored));
    LogCapture cap;
    const PlayerInfo& p = f.Load().player;
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);
    EXPECT_EQ(p.level, 3);
    EXPECT_EQ(p.currentSkinId, 1);
    EXPECT_EQ(p.consecutiveLoginDays, 1);
    EXPECT_EQ(p.createDt, kT0 + 5000);
    EXPECT_EQ(p.groupName, "");
    EXPECT_EQ(p.skinMap, (std::map<int, bool>{{1, true}}));
    EXPECT_EQ(p.upgradeCountMap, (std::map<UpgradeType, int>{}));
    EXPECT_EQ(p.skinTimeMap, (std::map<int, int64_t>{}));
    EXPECT_EQ(p.keyCollectedMap, (std::map<int, bool>{}));
    // An absent item map is a valid state, so readers have to cope with it: GetItemCount answers
    // 0.
    EXPECT_FALSE(p.itemMap.has_value());
    EXPECT_EQ(f.Man().GetItemCount(ItemType::DIAMOND), 0);
    EXPECT_TRUE(f.Man().HasSkin(1));
    EXPECT_EQ(f.Stored(), stored) << "nothing saved on load";

    // Saving keeps the absent map as null and does not turn it into {}; the first AddItem creates
    // it.
    f.Man().SetLevel(4);
    EXPECT_NE(f.Stored().find(R"("itemMap":null)"), std::string::npos);
    f.Man().AddItem(ItemType::COINS, 2);
    EXPECT_NE(f.Stored().find(R"("itemMap":{"COINS":2})"), std::string::npos);
}

// A stored text that cannot be read is kept under a second key, the fault is named, and the game
// goes on with a new record; a later damaged text does not replace the first one kept.
TEST(PlayerRecord, UnreadableTextIsKeptAndTheGameStartsOver) {
    struct Case {
        std::string text;
        std::string fault;  // part of the error line
    };
    // Each text has one fault, from broken syntax to a wrong type, key or range: 5000000000
    // exceeds an int, and 1e999 exceeds a double. The last nests 100,000 arrays, which could
    // exhaust the stack of a reader without a depth limit.
    const Case cases[] = {
        {"{\"level\":7,\"diamonds\":", "not valid JSON"},
        {"[7, 1234]", "not a JSON object"},
        {R"({"level":"7"})", R"(member "level")"},
        {R"({"level":7,"diamonds":5000000000})", R"(member "diamonds")"},
        {R"({"createDt":1.5})", R"(member "createDt")"},
        {R"({"skinMap":{"one":true}})", R"(member "skinMap.one")"},
        {R"({"skinMap":{"2":1}})", R"(member "skinMap.2")"},
        {R"({"upgradeCountMap":{"Magnet":1}})", R"(member "upgradeCountMap.Magnet")"},
        {R"({"skinPercent":"half"})", R"(member "skinPercent")"},
        {R"({"level":1e999})", "number overflow parsing '1e999'"},
        {"{\"level\":7,\"skinMap\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}",
         "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerFixture f;
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, c.text));
        LogCapture cap;
        PlayerMan& pm = f.Load();
        // A fault in one member discards the whole record: the valid level 7 beside the oversized
        // diamonds is not carried over.
        EXPECT_EQ(pm.player, PlayerInfo::CreateDefault(player_test::kT0));
        EXPECT_EQ(cap.Count("unreadable"), 2);
        EXPECT_EQ(cap.Count(c.fault), 1);
        EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY), c.text);
        EXPECT_EQ(f.Stored(), c.text) << "untouched until the first change";
        // This save replaces the damaged text under PLAYER_KEY, so the copy under the second key
        // has to exist since the load.
        pm.SetLevel(2);
        EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY), c.text);
        EXPECT_NE(f.Stored().find(R"({"level":2,)"), std::string::npos);
    }

    // The second damaged record of one install goes beside the first.
    PlayerFixture f;
    // With the first spare key taken by a different text, the load must leave that one alone and
    // go on to the key ending in ".2".
    ASSERT_TRUE(f.prefs().SetString(PlayerMan::UNREADABLE_KEY, "first"));
    ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, "second"));
    f.Load();
    EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY), "first");
    EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY + ".2"), "second");
}

// A value another program stored as a number or as binary data is kept like an unreadable text,
// never saved over.
TEST(PlayerRecord, StoredValuesOfAnotherTypeAreKeptToo) {
    const char* casts[] = {"BLOB", "INTEGER", "REAL"};
    for (const char* type : casts) {
        SCOPED_TRACE(type);
        PlayerFixture f;
        const std::string record = R"({"level":12,"diamonds":300})";
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, record));
        {
            sqlite3* db = nullptr;
            // Prefs writes text through SetString, so the type is changed over a second connection
            // to the same file. It is closed before the load reads the value.
            ASSERT_EQ(sqlite3_open(f.prefs().File().c_str(), &db), SQLITE_OK);
            const std::string sql = std::string("UPDATE prefs SET value = CAST(value AS ") + type +
                                    ") WHERE key = '" + PlayerMan::PLAYER_KEY + "'";
            EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        }
        // Read before the load, because the SetLevel further down replaces this value and the
        // bytes are needed for comparison.
        const auto stored = f.prefs().GetRaw(PlayerMan::PLAYER_KEY);
        ASSERT_TRUE(stored);
        // SQLite turns a number back into text in a column with text affinity. This check makes
        // sure that the value really has the other type before the load is judged.
        ASSERT_NE(stored->type, engine::Prefs::RawValue::Type::Text);
        LogCapture cap;
        PlayerMan& pm = f.Load();
        EXPECT_EQ(pm.player, PlayerInfo::CreateDefault(player_test::kT0));
        EXPECT_EQ(cap.Count("not a text"), 1);
        EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY), stored->bytes);
        pm.SetLevel(2);
        EXPECT_EQ(f.prefs().GetString(PlayerMan::UNREADABLE_KEY), stored->bytes)
            << "still there after a save";
    }
}

// Values the game never writes are put back in range on load, one line each; the rest stays.
TEST(PlayerRecord, ImpossibleValuesAreRepairedOnLoad) {
    struct Case {
        std::string text;
        int level;
        // Empty for a text without the member: limiting the counts adds no entries.
        std::map<UpgradeType, int> upgrades;  // after the tables are known
        int lines;
    };
    // The upper limits are inclusive: PencilAdd 8 with length 8 stays, RewardCount 1000 becomes 5
    // and PencilConsume -2 becomes 0.
    const std::map<UpgradeType, int> lengths = {
        {UpgradeType::RewardCount, 5}, {UpgradeType::PencilAdd, 8}, {UpgradeType::PencilConsume, 8}};
    // An impossible level goes back to 1 at either end; 2147483647 is not lowered to some highest
    // level.
    const Case cases[] = {
        {R"({"level":-5})", 1, {}, 1},
        {R"({"level":0})", 1, {}, 1},
        {R"({"level":2147483647})", 1, {}, 1},
        {R"({"level":40,"upgradeCountMap":{"RewardCount":1000,"PencilAdd":3}})",
         40,
         {{UpgradeType::RewardCount, 5}, {UpgradeType::PencilAdd, 3}},
         1},
        {R"({"level":3,"upgradeCountMap":{"PencilConsume":-2,"PencilAdd":8}})",
         3,
         {{UpgradeType::PencilConsume, 0}, {UpgradeType::PencilAdd, 8}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlayerFixture f;
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, c.text));
        // Started before the load because the lines come from two places: levels are mended by the
        // load, upgrade counts by ClampUpgradeCounts.
        LogCapture cap;
        PlayerMan& pm = f.Load();
        // A separate step after the load, since the limits come from the caller and not from the
        // record.
        pm.ClampUpgradeCounts(lengths);
        EXPECT_EQ(pm.GetLevel(), c.level);
        // The map can be dereferenced even for texts without it, because the load fills in an
        // absent upgrade map.
        EXPECT_EQ(*pm.player.upgradeCountMap, c.upgrades);
        EXPECT_EQ(cap.Count(LogLevel::Error), c.lines);
        EXPECT_EQ(f.Stored(), c.text) << "repaired in memory, saved with the next change";
    }
}

// Saving before the load, or when the damaged record could not be kept, must not replace it.
TEST(PlayerRecord, NoSaveCanReplaceProgressItHasNotRead) {
    {
        PlayerFixture f;
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, R"({"level":30})"));
        LogCapture cap;
        // The record in memory has not seen level 30 yet. Saving it now would put a new player's
        // values over the stored progress.
        f.Man().AddDiamonds(10, "pass");  // before InitData
        EXPECT_EQ(cap.Count("save before InitData"), 1);
        EXPECT_EQ(f.Stored(), R"({"level":30})");
        EXPECT_EQ(f.Load().GetLevel(), 30);
    }
    {
        PlayerFixture f;
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::PLAYER_KEY, "garbled"));
        // Every spare key is taken by other damaged texts: nowhere to keep this one.
        ASSERT_TRUE(f.prefs().SetString(PlayerMan::UNREADABLE_KEY, "x"));
        // Together with the key above, this fills 1,000 keys: the plain one and the endings .2 to
        // .1000. The load gives up after those and locks the storage.
        for (int n = 2; n <= 1000; ++n)
            ASSERT_TRUE(f.prefs().SetString(PlayerMan::UNREADABLE_KEY + "." + std::to_string(n), "x"));
        LogCapture cap;
        PlayerMan& pm = f.Load();
        EXPECT_TRUE(pm.storageLocked());
        // Two changes but one "saving is off" line in total: the message is not repeated for each
        // refused save.
        pm.SetLevel(5);
        pm.AddDiamonds(1, "pass");
        EXPECT_EQ(f.Stored(), "garbled");
        EXPECT_EQ(cap.Count("saving is off"), 1);
        EXPECT_EQ(pm.GetLevel(), 5) << "the run goes on in memory";
    }
}

}  // namespace
