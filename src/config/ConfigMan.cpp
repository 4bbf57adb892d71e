/*
 * Loads the game's JSON tables, checks them and answers lookups on levels, skins and upgrades. A
 * load goes from path to file to parsed JSON to records, then through the rule checks, and reaches
 * the members only when every table has passed. The lookups count on those checks: a row's
 * position is its id minus 1. The upgrade table depends on the player's group at the time of the
 * call and can be reloaded alone. ReplaceConfig edits the loaded daily list, so it belongs after a
 * load.
 */
#include "config/ConfigMan.h"

#include <algorithm>

#include "app/AppConstant.h"
#include "config/GameMan.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"
#include "player/PlayerMan.h"

namespace scrivel {
namespace {

// Rows must carry the ids 1, 2, 3 … in order: several lookups go by position.
template <class Row>
std::optional<std::string> CheckIds(const std::vector<Row>& rows) {
    // Position i must hold id i + 1: if the third row has id 4, i is 2 and the error says 4 stands
    // where 3 belongs. Gaps and duplicates fail the same way. An empty list passes, so callers
    // that need rows test for that themselves.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id != static_cast<int>(i) + 1)
            return "row " + std::to_string(i + 1) + ", member \"id\": " + std::to_string(rows[i].id) +
                   " where " + std::to_string(i + 1) + " belongs (ids run 1, 2, 3 … in row order)";
    }
    return std::nullopt;
}

std::optional<std::string> CheckLevels(const std::vector<LevelConfig>& rows) {
    if (rows.empty()) return std::string("the table has no rows");
    return CheckIds(rows);
}

std::optional<std::string> CheckSkins(const std::vector<SkinConfig>& rows) {
    if (rows.empty()) return std::string("the table has no rows");
    return CheckIds(rows);
}

std::optional<std::string> CheckWheel(const std::vector<RewardConfig>& rows) {
    if (rows.size() != 6) return "the wheel needs 6 rows, the table has " + std::to_string(rows.size());
    if (auto e = CheckIds(rows)) return e;
    // Weights of 40, 20, 15, 10, 10 and 5 add up to 100 and pass; a total of 99 is refused.
    int sum = 0;
    for (const auto& r : rows) sum += r.probability;
    if (sum != 100) return "member \"probability\" adds up to " + std::to_string(sum) + ", not 100";
    return std::nullopt;
}

std::optional<std::string> CheckDaily(const std::vector<DailyBonusConfig>& rows) {
    if (rows.size() < 7) return "the daily bonus needs 7 rows, the table has " + std::to_string(rows.size());
    return CheckIds(rows);
}

std::optional<std::string> CheckUpgrade(const UpgradeConfig& c) {
    auto check = [](const std::vector<float>& values, const std::vector<int>& costs, const char* v,
                    const char* k) -> std::optional<std::string> {
        // Extra values are allowed, missing ones are not: 5 prices with 4 values fail, 5 prices
        // with 6 values pass.
        if (values.size() < costs.size())
            return std::string("member \"") + v + "\" has " + std::to_string(values.size()) +
                   " entries, fewer than the " + std::to_string(costs.size()) + " prices of \"" + k + "\"";
        return std::nullopt;
    };
    if (auto e = check(c.upgrade1, c.upgradeCost1, "upgrade1", "upgradeCost1")) return e;
    if (auto e = check(c.upgrade2, c.upgradeCost2, "upgrade2", "upgradeCost2")) return e;
    return check(c.upgrade3, c.upgradeCost3, "upgrade3", "upgradeCost3");
}

}  // namespace

std::string ConfigMan::GamePrefix() {
    return AppConstant::GamePrefix;
}

void ConfigMan::LogTableError(const std::string& path, const std::string& file, const std::string& what) {
    engine::Log::Error("config table " + path + (file.empty() ? "" : " (" + file + ")") + ": " + what);
}

std::optional<ConfigReader::Json> ConfigMan::LoadTableJson(const std::string& path, std::string& file) {
    engine::Resources& res = engine::Engine::Get().resources();
    const auto resolved = res.ResolveFile(path, {".json"});
    if (!resolved) {
        LogTableError(path, "", "no such file under " + res.root());
        return std::nullopt;
    }
    // Handed back as soon as it is known, so the caller can name the file in faults found after
    // parsing.
    file = *resolved;
    std::string error;
    const auto text = engine::SafeJson::ReadFile(file, error);
    if (!text) {
        LogTableError(path, file, "cannot be read (" + error + ")");
        return std::nullopt;
    }
    auto j = engine::SafeJson::Parse<ConfigReader::Json>(*text, error);
    if (!j) LogTableError(path, file, "malformed JSON at " + error);
    return j;
}

bool ConfigMan::Reload() {
    // Everything is read into locals first, so an early return cannot leave old and new tables
    // mixed.
    auto levels = loadConfig<std::vector<LevelConfig>>(LEVEL_CONFIG);
    if (!levels) return false;
    auto skins = loadConfig<std::vector<SkinConfig>>(SKIN_CONFIGS);
    if (!skins) return false;
    auto wheel = loadConfig<std::vector<RewardConfig>>(WHEEL_CONFIGS);
    if (!wheel) return false;
    auto daily = loadConfig<std::vector<DailyBonusConfig>>(DAILY_BONUS_CONFIGS);
    if (!daily) return false;
    auto daily2 = loadConfig<std::vector<DailyBonusConfig>>(DAILY_BONUS2_CONFIGS);
    if (!daily2) return false;

    const std::string p = GamePrefix();
    auto fail = [](const std::string& path, const std::optional<std::string>& e) {
        if (e) LogTableError(path, "", *e);
        return e.has_value();
    };
    // The chain stops at the first fault, so one error line is logged. The second daily table gets
    // only the id check here, because the size comparison below rules out an empty one: the first
    // table has at least 7 rows by then.
    if (fail(p + LEVEL_CONFIG, CheckLevels(*levels)) || fail(p + SKIN_CONFIGS, CheckSkins(*skins)) ||
        fail(p + WHEEL_CONFIGS, CheckWheel(*wheel)) || fail(p + DAILY_BONUS_CONFIGS, CheckDaily(*daily)) ||
        fail(p + DAILY_BONUS2_CONFIGS, CheckIds(*daily2)))
        return false;
    // ReplaceConfig swaps rows by position, so each day needs a counterpart: 7 days against 6
    // replacement rows is refused.
    if (daily2->size() < daily->size()) {
        LogTableError(p + DAILY_BONUS2_CONFIGS, "",
                      "has " + std::to_string(daily2->size()) + " rows, fewer than the " +
                          std::to_string(daily->size()) + " of " + p + DAILY_BONUS_CONFIGS);
        return false;
    }
    auto upgrade = LoadUpgradeForGroup();
    if (!upgrade) return false;

    // No step from here on can report a failure, so the tables change together.
    levelConfigs = std::move(*levels);
    skinConfigs = std::move(*skins);
    wheelConfigList = std::move(*wheel);
    dailyBonusList = std::move(*daily);
    dailyBonus2List = std::move(*daily2);
    upgradeConfig = std::move(*upgrade);
    loaded_ = true;
    return true;
}

std::optional<UpgradeConfig> ConfigMan::LoadUpgradeForGroup() {
    // Serves both the group's table and the standard one, so the fallback has to meet the same
    // rule on prices and values.
    auto checked = [this](const std::string& config) -> std::optional<UpgradeConfig> {
        auto c = loadConfig<UpgradeConfig>(config);
        if (!c) return std::nullopt;
        if (auto e = CheckUpgrade(*c)) {
            LogTableError(GamePrefix() + config, "", *e);
            return std::nullopt;
        }
        return c;
    };
    if (GameMan::Instance()->IsNewGroup()) {
        const std::string group = PlayerMan::Instance()->player.groupName;
        // Group "b" reads "Config/UpgradeConfigs-b" under the prefix. A variant that loads but
        // breaks the price rule falls back just like a missing one.
        if (auto c = checked(UPGRADE_CONFIGS + "-" + group)) return c;
        engine::Log::Error("upgrade table of group " + group + " unusable; the standard table stands in");
    }
    return checked(UPGRADE_CONFIGS);
}

bool ConfigMan::ReloadABTest() {
    auto c = LoadUpgradeForGroup();
    if (!c) return false;
    upgradeConfig = std::move(*c);
    return true;
}

void ConfigMan::ReplaceConfig() {
    PlayerMan* pm = PlayerMan::Instance();
    for (std::size_t i = 0; i < dailyBonusList.size(); ++i) {
        const DailyBonusConfig& row = dailyBonusList[i];
        // For skin rows, extra is the skin id that is looked up.
        if (row.type != ItemType::SKIN || !pm->HasSkin(row.extra)) continue;
        if (i >= dailyBonus2List.size()) {
            engine::Log::Error("daily bonus day " + std::to_string(i + 1) + " has no replacement row");
            continue;
        }
        // Overwrites in place; the first table's row comes back only with a new Reload. A repeated
        // call changes nothing for this day, as a replaced row that still matches gets the same
        // row again.
        dailyBonusList[i] = dailyBonus2List[i];
    }
}

int ConfigMan::GetMaxLevel() const {
    // The last id equals the number of rows, since ids run from 1 without gaps.
    return levelConfigs.empty() ? 1 : levelConfigs.back().id;
}

const LevelConfig& ConfigMan::GetLevelConfig(int id) const {
    // Static, so the returned reference stays valid when there is no table to point into.
    static const LevelConfig kFirst{1};
    if (levelConfigs.empty()) {
        engine::Log::Error("GetLevelConfig: the level table is not loaded");
        return kFirst;
    }
    if (id < 1) {
        engine::Log::Warning("GetLevelConfig: level " + std::to_string(id) + " below 1, using level 1");
        return levelConfigs.front();
    }
    // With 50 rows, id 50 gives position 49, and id 60 is capped at 50 and gives 49 too.
    const std::size_t pos = std::min<std::size_t>(static_cast<std::size_t>(id), levelConfigs.size()) - 1;
    return levelConfigs[pos];
}

const SkinConfig* ConfigMan::GetSkinConfig(int id) const {
    if (id < 1 || static_cast<std::size_t>(id) > skinConfigs.size()) {
        engine::Log::Warning("GetSkinConfig: no skin " + std::to_string(id));
        return nullptr;
    }
    // Points into the table; a later successful Reload replaces the rows, so the pointer must not
    // be kept across one.
    return &skinConfigs[static_cast<std::size_t>(id) - 1];
}

const std::vector<int>* ConfigMan::GetUpgradeCosts(UpgradeType type) const {
    switch (type) {
        case UpgradeType::RewardCount:
            return &upgradeConfig.upgradeCost1;
        case UpgradeType::PencilAdd:
            return &upgradeConfig.upgradeCost2;
        case UpgradeType::PencilConsume:
            return &upgradeConfig.upgradeCost3;
    }
    return nullptr;
}

float ConfigMan::GetUpgrade(UpgradeType type, int count) const {
    const std::vector<float>* values = nullptr;
    switch (type) {
        case UpgradeType::RewardCount: {
            const auto& v = upgradeConfig.upgrade1;
            // Level 0 already has a value, the first entry; this type reads a single entry and
            // adds nothing up.
            if (count < 0 || v.empty()) return 0.0f;
            if (static_cast<std::size_t>(count) >= v.size()) {
                engine::Log::Warning("GetUpgrade: RewardCount level " + std::to_string(count) +
                                     " beyond the table, using its last value");
                return v.back();
            }
            return v[static_cast<std::size_t>(count)];
        }
        case UpgradeType::PencilAdd:
            values = &upgradeConfig.upgrade2;
            break;
        case UpgradeType::PencilConsume:
            values = &upgradeConfig.upgrade3;
            break;
        default:
            return 0.0f;
    }
    if (count > 0 && static_cast<std::size_t>(count) > values->size())
        engine::Log::Warning("GetUpgrade: " + UpgradeTypeName(type) + " level " + std::to_string(count) +
                             " beyond the table's " + std::to_string(values->size()) + " values");
    float sum = 0.0f;
    // With increments 0.5, 0.25 and 0.25, count 2 gives 0.75 and count 5 gives 1.0, the sum of all
    // there is. A zero or negative count skips the loop and gives 0.
    for (int i = 0; i < count && static_cast<std::size_t>(i) < values->size(); ++i)
        sum += (*values)[static_cast<std::size_t>(i)];
    return sum;
}

}  // namespace scrivel
