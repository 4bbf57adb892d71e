// Lookups over the tables, the upgrade sums, prize conversions and the daily-bonus replacement.
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "config/BoxConfig.h"
#include "engine/core/Log.h"

using config_test::GameStart;
using engine::LogCapture;
using engine::LogLevel;
using scrivel::BoxConfig;
using scrivel::ConfigMan;
using scrivel::DailyBonusConfig;
using scrivel::ItemConfig;
using scrivel::ItemType;
using scrivel::LevelConfig;
using scrivel::RewardConfig;
using scrivel::SkinConfig;
using scrivel::SpriteName;
using scrivel::UpgradeType;

namespace {

TEST(ConfigLookup, LevelsPastTheEndGiveTheLastRow) {
    GameStart g;
    ConfigMan& cm = g.cm();
    // The ids equal the row numbers, so a returned id tells which row was chosen. The checks count
    // on the table being empty before this loop.
    for (int i = 1; i <= 50; ++i) cm.levelConfigs.push_back(LevelConfig{i});
    EXPECT_EQ(cm.GetMaxLevel(), 50);
    EXPECT_EQ(cm.GetLevelConfig(1).id, 1);
    EXPECT_EQ(cm.GetLevelConfig(50).id, 50);
    EXPECT_EQ(cm.GetLevelConfig(51).id, 50);
    EXPECT_EQ(cm.GetLevelConfig(100000).id, 50);
    // Opened after the lookups past the end, so the one warning counted belongs to level 0, which
    // falls back to the first row.
    LogCapture cap;
    EXPECT_EQ(cm.GetLevelConfig(0).id, 1);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1);

    cm.skinConfigs = {SkinConfig{1}, SkinConfig{2}};
    EXPECT_EQ(cm.GetSkinConfig(2)->id, 2);
    // Skins are not clamped as levels are: an id without a row gives null, and callers have to
    // expect it.
    EXPECT_EQ(cm.GetSkinConfig(3), nullptr);
    EXPECT_EQ(cm.GetSkinConfig(0), nullptr);
}

TEST(ConfigLookup, UpgradeSumsAreSinglePrecision) {
    GameStart g;
    ConfigMan& cm = g.cm();
    cm.upgradeConfig.upgradeCost1 = {10, 20, 30, 40};
    // Five values for four costs, because entry 0 applies before anything is bought. The other two
    // value tables hold a step for each purchase and are summed.
    cm.upgradeConfig.upgrade1 = {10, 11, 12.5f, 13.25f, 14};
    cm.upgradeConfig.upgradeCost2 = std::vector<int>(10, 100);
    cm.upgradeConfig.upgrade2 = std::vector<float>(10, 0.1f);
    cm.upgradeConfig.upgrade3 = {0.25f, 0.5f, 1.0f};

    // With a count of zero or less there is nothing to add up, so the sum is zero.
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::PencilAdd, 0), 0.0f);
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::PencilAdd, -2), 0.0f);
    // Ten additions of 0.1f in float give 1.0000001f; a sum in double would round to 1.0f.
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::PencilAdd, 10), 1.00000012f);
    // The first two steps, 0.25 + 0.5.
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::PencilConsume, 2), 0.75f);
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::RewardCount, 3), 13.25f) << "the entry itself, not a sum";
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::RewardCount, 0), 10.0f);
    EXPECT_EQ(cm.GetUpgrade(static_cast<UpgradeType>(4), 2), 0.0f);

    EXPECT_EQ(cm.GetUpgradeCosts(UpgradeType::RewardCount), &cm.upgradeConfig.upgradeCost1);
    EXPECT_EQ(cm.GetUpgradeCosts(UpgradeType::PencilConsume), &cm.upgradeConfig.upgradeCost3);
    EXPECT_EQ(cm.GetUpgradeCosts(static_cast<UpgradeType>(0)), nullptr);
    EXPECT_EQ(cm.GetUpgradeCosts(static_cast<UpgradeType>(4)), nullptr);

    // A count past the table (a record from a longer table) uses what there is.
    LogCapture cap;
    // Five purchases against three steps add all of them, 0.25 + 0.5 + 1.0 = 1.75. For
    // RewardCount, 9 is past the last index 4 and gives that entry, 14. Each of the two lookups
    // logs a warning.
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::PencilConsume, 5), 1.75f);
    EXPECT_EQ(cm.GetUpgrade(UpgradeType::RewardCount, 9), 14.0f);
    EXPECT_EQ(cap.Count(LogLevel::Warning), 2);
}

TEST(ConfigLookup, PrizeConversionsAndPictures) {
    SkinConfig skin5{5, 1, "skin_5"};
    // The picture name is deliberately a wrong one: diamonds show icon_coin whatever their row
    // says.
    RewardConfig wheelDiamonds{1, ItemType::DIAMOND, 80, "anything", 30, false};
    RewardConfig wheelSkin{2, ItemType::SKIN, 1, "", 10, true};
    wheelSkin.skinConfig = skin5;
    DailyBonusConfig dailySkin{3, ItemType::SKIN, 1, 7, "", false};
    DailyBonusConfig dailyCoins{4, ItemType::COINS, 60, 0, "coin_pile", false};
    DailyBonusConfig dailyBomb{5, ItemType::BOMB, 2, 0, "bomb", false};

    struct Case {
        const char* name;
        ItemConfig item;
        ItemType type;
        int count;
        std::string image;
        std::optional<SpriteName> sprite;
        bool trial;
    };
    // The two skin rows find their picture differently. The wheel takes it from the attached skin,
    // "skin_5", while the daily bonus builds it from its extra number, 7 giving "skin_7". Coins
    // keep their image but have no sprite, and the bomb loses even its image name.
    const Case cases[] = {
        {"wheel diamonds", wheelDiamonds.CreateItemCfg(), ItemType::DIAMOND, 80, "icon_coin",
         SpriteName{"UI", "icon_coin"}, false},
        {"wheel skin", wheelSkin.CreateItemCfg(), ItemType::SKIN, 1, "skin_5",
         SpriteName{"SkinsUI", "skin_5"}, true},
        {"daily skin", dailySkin.CreateItemCfg(), ItemType::SKIN, 1, "skin_7",
         SpriteName{"SkinsUI", "skin_7"}, false},
        {"daily coins", dailyCoins.CreateItemCfg(), ItemType::COINS, 60, "coin_pile", std::nullopt, false},
        {"daily bomb", dailyBomb.CreateItemCfg(), ItemType::BOMB, 2, "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.type, c.type);
        EXPECT_EQ(c.item.count, c.count);
        EXPECT_EQ(c.item.image, c.image);
        EXPECT_EQ(c.item.GetSpriteName(), c.sprite);
        EXPECT_EQ(c.item.experienceSkin, c.trial);
    }
    // Index 1 is the wheel skin, whose attached skin has to travel along with the item.
    EXPECT_EQ(cases[1].item.skinConfig->id, 5);

    EXPECT_EQ((BoxConfig{999, ItemType::DIAMOND}.GetSpriteName()), (SpriteName{"UI", "icon_coin"}));
    EXPECT_EQ((BoxConfig{1, ItemType::SKIN, skin5}.GetSpriteName()), (SpriteName{"SkinsUI", "skin_5"}));
    EXPECT_EQ((BoxConfig{1, ItemType::BOMB}.GetSpriteName()), std::nullopt);
    // The sprite name is built from the id, so the row's own text does not matter.
    EXPECT_EQ((SkinConfig{9, 1, "whatever"}.GetSpriteName()), (SpriteName{"SkinsUI", "skin_9"}));
}

TEST(ConfigLookup, OwnedSkinDaysTakeTheSecondTablesRow) {
    GameStart g;
    ConfigMan& cm = g.cm();
    auto day = [](int id, ItemType type, int count, int extra) {
        return DailyBonusConfig{id, type, count, extra, type == ItemType::DIAMOND ? "icon_coin" : ""};
    };
    // Days 3 and 5 are skin days, for skins 4 and 9. The counts tell the tables apart: day 3 has
    // 30 in the first and 1003 in the second. The diamond days carry the number 9 too, though it
    // names no skin there.
    for (int i = 1; i <= 7; ++i) {
        const bool skin = i == 3 || i == 5;
        cm.dailyBonusList.push_back(
            day(i, skin ? ItemType::SKIN : ItemType::DIAMOND, 10 * i, i == 3 ? 4 : 9));
        cm.dailyBonus2List.push_back(day(i, ItemType::DIAMOND, 1000 + i, 0));
    }
    // A copy, because ReplaceConfig changes dailyBonusList in place.
    const auto before = cm.dailyBonusList;

    cm.ReplaceConfig();  // owns neither skin
    EXPECT_EQ(cm.dailyBonusList[2].count, before[2].count);

    g.pm().SetClaimedSkin(4);
    cm.ReplaceConfig();
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        // Only index 2, day 3, may change, since skin 4 is the only one owned so far.
        EXPECT_EQ(cm.dailyBonusList[i].count, i == 2 ? 1003 : before[i].count);
    }
    EXPECT_EQ(cm.dailyBonusList[2].type, ItemType::DIAMOND);

    // Runs the replacement on a list that was already changed: day 5 now switches to 1005, and day
    // 3, a diamond row by now, keeps its 1003.
    g.pm().SetClaimedSkin(9);
    cm.ReplaceConfig();
    EXPECT_EQ(cm.dailyBonusList[4].count, 1005);
    EXPECT_EQ(cm.dailyBonusList[2].count, 1003);
}

}  // namespace
