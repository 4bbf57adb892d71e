// The shipped tables against the rules the game relies on, and what a damaged install does.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "ConfigTestSupport.h"
#include "engine/core/Log.h"

using config_test::GameStart;
using config_test::Json;
using config_test::TableCopy;
using engine::LogCapture;
using engine::LogLevel;
using scrivel::ConfigMan;
using scrivel::ItemType;
using scrivel::SkinRewardType;
using scrivel::UpgradeConfig;

namespace {

// Row n must carry id n, counting from 1, so row id - 1 is where an id is found. An empty table
// passes without a single check, which is why the callers test the size separately.
template <class Row>
void ExpectIdsInOrder(const std::vector<Row>& rows, const char* table) {
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, static_cast<int>(i) + 1) << table;
}

TEST(ShippedTables, LoadCleanlyAndKeepTheRules) {
    GameStart g;
    LogCapture cap;
    ConfigMan& cm = g.cm();
    // The capture already exists here, so an error logged by this load is counted below. A failed
    // load ends the test, since everything after it reads the tables.
    ASSERT_TRUE(cm.Reload());
    EXPECT_EQ(cap.Count(LogLevel::Error), 0);

    EXPECT_GE(cm.levelConfigs.size(), 40u);
    ExpectIdsInOrder(cm.levelConfigs, "levels");

    // Skins: three store pages at least, skin 1 the plain default, a few kept for fixed rewards,
    // every colour a valid RGB and clearly different from every other.
    const auto& skins = cm.skinConfigs;
    EXPECT_GE(skins.size(), 27u);
    ExpectIdsInOrder(skins, "skins");
    EXPECT_EQ(skins[0].type, SkinRewardType::Normal);
    std::set<int> rewardSkins;
    for (const auto& s : skins) {
        SCOPED_TRACE("skin " + std::to_string(s.id));
        EXPECT_EQ(s.image, "skin_" + std::to_string(s.id));
        ASSERT_EQ(s.color.size(), 3u);
        for (int c : s.color) EXPECT_TRUE(c >= 0 && c <= 255);
        if (s.type == SkinRewardType::Reward) rewardSkins.insert(s.id);
        for (const auto& o : skins) {
            // Compares each pair once and skips a skin against itself, whose distance of 0 would
            // fail.
            if (o.id <= s.id) continue;
            // Straight-line distance between the two colours in RGB space. Colours 10 apart in all
            // three channels give sqrt(300), about 17.3, and fail; 12 apart give about 20.8 and
            // pass.
            const double d =
                std::hypot(s.color[0] - o.color[0], s.color[1] - o.color[1], s.color[2] - o.color[2]);
            EXPECT_GE(d, 20.0) << "skins " << s.id << " and " << o.id << " look alike";
        }
    }
    EXPECT_GE(rewardSkins.size(), 2u);
    // The division is on integers: with 27 skins the bound is 9, so at most 8 may be reward skins.
    EXPECT_LT(rewardSkins.size(), skins.size() / 3);

    // Wheel: six segments of diamonds and skins whose weights add up to 100, one a trial skin.
    const auto& wheel = cm.wheelConfigList;
    ASSERT_EQ(wheel.size(), 6u);
    ExpectIdsInOrder(wheel, "wheel");
    int weights = 0;
    bool trialSkin = false, diamonds = false;
    for (const auto& r : wheel) {
        ASSERT_TRUE(r.type == ItemType::DIAMOND || r.type == ItemType::SKIN) << "wheel row " << r.id;
        EXPECT_GT(r.probability, 0);
        EXPECT_GT(r.count, 0);
        weights += r.probability;
        // Once a segment has set the flag it stays set, so the check after the loop asks for at
        // least one trial skin, not exactly one.
        trialSkin |= r.type == ItemType::SKIN && r.experienceSkin;
        diamonds |= r.type == ItemType::DIAMOND;
        if (r.type == ItemType::DIAMOND) {
            EXPECT_EQ(r.image, "icon_coin");
        }
    }
    EXPECT_EQ(weights, 100);
    EXPECT_TRUE(trialSkin && diamonds);

    // Daily bonus: seven days, diamonds rising over the week; a skin day names a reward skin and its
    // replacement day is a diamond prize. Every day grants something the game can hand over.
    const auto& daily = cm.dailyBonusList;
    const auto& daily2 = cm.dailyBonus2List;
    ASSERT_EQ(daily.size(), 7u);
    // The second table is read by the same index as the first, so it may be longer but not
    // shorter.
    ASSERT_GE(daily2.size(), daily.size());
    ExpectIdsInOrder(daily, "daily bonus");
    ExpectIdsInOrder(daily2, "second daily bonus");
    int lastDiamonds = 0, skinDays = 0;
    for (std::size_t i = 0; i < daily.size(); ++i) {
        SCOPED_TRACE("day " + std::to_string(i + 1));
        for (const auto* row : {&daily[i], &daily2[i]}) {
            ASSERT_TRUE(row->type == ItemType::DIAMOND || row->type == ItemType::SKIN);
            EXPECT_GT(row->count, 0);
        }
        if (daily[i].type == ItemType::DIAMOND) {
            // lastDiamonds keeps its value across skin days, so a diamond day is compared with the
            // previous diamond day: 20, skin, 20 would fail.
            EXPECT_GT(daily[i].count, lastDiamonds);
            lastDiamonds = daily[i].count;
            EXPECT_EQ(daily[i].image, "icon_coin");
            continue;
        }
        ++skinDays;
        // On a skin day `extra` holds the skin's id, which must be one of those collected from the
        // skin table above.
        EXPECT_TRUE(rewardSkins.count(daily[i].extra))
            << "skin " << daily[i].extra << " is not kept for rewards";
        EXPECT_EQ(daily2[i].type, ItemType::DIAMOND);
        EXPECT_GE(daily2[i].count, 50);
    }
    EXPECT_GE(skinDays, 1);
}

// The standard table and both group variants: a value for every reachable level, rising prices,
// and no more finish steps than there are step materials (40).
TEST(ShippedTables, UpgradeTablesOfEveryGroup) {
    GameStart g;
    // The empty suffix gives the standard table's own name. Declaring the variable as std::string
    // turns the literals into strings, so they can be joined to the names below.
    for (const std::string variant : {"", "-b", "-c"}) {
        SCOPED_TRACE("UpgradeConfigs" + variant);
        const auto c = g.cm().loadConfig<UpgradeConfig>(ConfigMan::UPGRADE_CONFIGS + variant);
        ASSERT_TRUE(c);
        // Pairs each price list with its values by pointer, so the same checks run on all three
        // without copying a list.
        const std::pair<const std::vector<int>*, const std::vector<float>*> lists[] = {
            {&c->upgradeCost1, &c->upgrade1},
            {&c->upgradeCost2, &c->upgrade2},
            {&c->upgradeCost3, &c->upgrade3}};
        for (const auto& [costs, values] : lists) {
            EXPECT_GE(costs->size(), 5u);
            EXPECT_GE(values->size(), costs->size());
            for (std::size_t i = 0; i < costs->size(); ++i) {
                EXPECT_GT((*costs)[i], 0);
                // The first price has no predecessor, and i - 1 would wrap around at 0 because the
                // index is unsigned.
                if (i > 0) {
                    EXPECT_GT((*costs)[i], (*costs)[i - 1]);
                }
            }
            for (float v : *values) EXPECT_GT(v, 0.0f);
        }
        // RewardCount is read by the purchase count itself, up to the full count.
        EXPECT_GE(c->upgrade1.size(), c->upgradeCost1.size() + 1);
        // Allows at most 30 entries in upgradeCost1. RowsFindTheirAssets uses the same sum to work
        // out how many step models to look for.
        EXPECT_LE(10 + c->upgradeCost1.size(), 40u);
    }
}

// Each row's assets exist, for the asset kinds installed in this tree.
TEST(ShippedTables, RowsFindTheirAssets) {
    GameStart g;
    ASSERT_TRUE(g.cm().Reload());
    engine::Resources& res = g.fx.engine().resources();
    // The largest count over all variants, so the models needed by the longest table are looked
    // for, whichever group uses it.
    std::size_t maxSteps = 0;
    for (const std::string variant : {"", "-b", "-c"})
        maxSteps = std::max(
            maxSteps,
            10 + g.cm().loadConfig<UpgradeConfig>(ConfigMan::UPGRADE_CONFIGS + variant)->upgradeCost1.size());
    struct Kind {
        std::string folder;
        std::vector<std::string> paths;
    };
    std::vector<Kind> kinds(3);
    kinds[0].folder = "Scrivel/Prefabs/Levels";
    for (const auto& l : g.cm().levelConfigs)
        kinds[0].paths.push_back("Scrivel/Prefabs/Levels/Level " + std::to_string(l.id));
    kinds[1].folder = "Scrivel/3DModels/SkinMaterials";
    for (const auto& s : g.cm().skinConfigs)
        kinds[1].paths.push_back("Scrivel/3DModels/SkinMaterials/Skin " + std::to_string(s.id));
    kinds[2].folder = "Scrivel/3DModels";
    for (std::size_t n = 1; n <= maxSteps; ++n)
        kinds[2].paths.push_back("Scrivel/3DModels/Step " + std::to_string(n));
    int checked = 0;
    for (const Kind& k : kinds) {
        // A kind is left out only when its whole folder is absent; once the folder exists, every
        // path in the list must resolve. SkinMaterials lies inside 3DModels, so having the
        // materials also turns on the check of the step models.
        if (!std::filesystem::is_directory(res.root() + "/" + k.folder)) continue;
        ++checked;
        for (const auto& p : k.paths) EXPECT_TRUE(res.Exists(p)) << p;
    }
    // Pictures: skins in the "SkinsUI" atlas, diamond prizes in "UI".
    auto atlasHas = [&](const std::string& atlas, const std::string& sprite) {
        // The order matters: `sprites` is looked up only after the file has loaded and the member
        // is known to exist. A failure at any stage counts as a missing sprite.
        const auto j = res.LoadJson("Scrivel/" + atlas);
        return j && j->contains("sprites") && (*j)["sprites"].contains(sprite);
    };
    if (res.Exists("Scrivel/SkinsUI") && res.Exists("Scrivel/UI")) {
        ++checked;
        for (const auto& s : g.cm().skinConfigs) EXPECT_TRUE(atlasHas("SkinsUI", s.image)) << s.image;
        for (const auto& r : g.cm().wheelConfigList)
            if (r.type == scrivel::ItemType::DIAMOND) {
                EXPECT_TRUE(atlasHas("UI", r.image)) << r.image;
            }
        for (const auto* list : {&g.cm().dailyBonusList, &g.cm().dailyBonus2List})
            for (const auto& d : *list)
                if (d.type == scrivel::ItemType::DIAMOND) {
                    EXPECT_TRUE(atlasHas("UI", d.image)) << d.image;
                }
    }
    // Reports a skip when nothing could be compared, so that an empty tree does not look like a
    // pass.
    if (checked == 0) GTEST_SKIP() << "no level templates, materials or atlases in this tree yet";
}

// A damaged install stops the start: one error line naming the file and the place, and the tables
// loaded before stay as they were.
TEST(DamagedTables, FailTheLoadWithOneLineAndKeepWhatWasLoaded) {
    struct Case {
        const char* file;
        std::function<void(const TableCopy&, const char* file)> damage;
        std::vector<std::string> line;  // parts of the error line
    };
    // Wraps a change to the parsed table as a damage step: read, change, write back. The result is
    // still well-formed JSON, so these cases get past the parser and test the checks on content.
    // `f` is captured by value because the returned lambda outlives this call.
    auto edit = [](std::function<void(Json&)> f) {
        return [f](const TableCopy& t, const char* file) {
            Json j = t.Read(file);
            f(j);
            t.Write(file, j);
        };
    };
    // Replaces the whole file with raw text, which can therefore be malformed or have the wrong
    // shape at the top level.
    auto text = [](std::string s) { return [s](const TableCopy& t, const char* file) { t.Write(file, s); }; };
    // Messages count rows from 1 while the edits index from 0, so j[1] is reported as row 2.
    // Erasing index 2 removes id 3 and moves id 4 up to row 3, hence "4 where 3". The wheel case
    // relies on the shipped first weight being 30: lowering it to 20 takes the total from 100 to
    // 90. Changing the shipped tables can thus mean changing these expected texts.
    const Case cases[] = {
        {"SkinConfigs.json",
         [](const TableCopy& t, const char* f) { t.Remove(f); },
         {"Scrivel/Config/SkinConfigs", "no such file"}},
        {"WheelConfigs.json",
         text("[{\"id\": 1,\n  \"type\": }]"),
         {"WheelConfigs.json", "malformed JSON", "line 2"}},
        {"SkinConfigs.json",
         edit([](Json& j) { j[1]["color"] = "red"; }),
         {"SkinConfigs.json", "row 2, member \"color\": expected an array of integers"}},
        {"DailyBonusConfigs.json",
         edit([](Json& j) { j[4]["experienceSkin"] = 1; }),
         {"DailyBonusConfigs.json", "row 5, member \"experienceSkin\""}},
        {"LevelConfigs.json",
         edit([](Json& j) { j.erase(2); }),
         {"LevelConfigs", "row 3, member \"id\": 4 where 3"}},
        {"LevelConfigs.json", text("[]"), {"LevelConfigs", "no rows"}},
        {"WheelConfigs.json",
         edit([](Json& j) { j[0]["probability"] = 20; }),
         {"WheelConfigs", "adds up to 90"}},
        {"DailyBonus2Configs.json",
         edit([](Json& j) { j.erase(6); }),
         {"DailyBonus2Configs", "fewer than the 7"}},
        {"UpgradeConfigs.json",
         edit([](Json& j) { j["upgrade2"].erase(0); }),
         {"UpgradeConfigs", "\"upgrade2\" has 9 entries"}},
        {"UpgradeConfigs.json", text("[1, 2]"), {"UpgradeConfigs", "expected an object"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " / " + c.line.back());
        GameStart g;
        // Loads the intact tables first, so there is something to keep when the second load fails.
        ASSERT_TRUE(g.cm().Reload());
        const std::size_t levels = g.cm().levelConfigs.size(), skins = g.cm().skinConfigs.size();
        const auto costs = g.cm().upgradeConfig.upgradeCost2;

        TableCopy t;
        c.damage(t, c.file);
        // The root moves to the copy only after the damage is done, and the capture starts after
        // that, so the counts below belong to the failing load alone.
        g.fx.engine().resources().SetRoot(t.root());
        LogCapture cap;
        EXPECT_FALSE(g.cm().Reload());
        // Must stop the case on failure: the message in the next check reads the last captured
        // line, which needs at least one to exist.
        ASSERT_EQ(cap.Count(LogLevel::Error), 1);
        for (const auto& part : c.line) EXPECT_EQ(cap.Count(part), 1) << cap.Lines().back().second;
        // A table swapped in before its checks would show here: the emptied level file would leave
        // 0 rows, and the one with a row erased would leave one fewer.
        EXPECT_EQ(g.cm().levelConfigs.size(), levels);
        EXPECT_EQ(g.cm().skinConfigs.size(), skins);
        EXPECT_EQ(g.cm().upgradeConfig.upgradeCost2, costs);
    }
}

}  // namespace
