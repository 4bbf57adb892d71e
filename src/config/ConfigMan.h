#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "config/ConfigReader.h"
#include "config/DailyBonusConfig.h"
#include "config/LevelConfig.h"
#include "config/RewardConfig.h"
#include "config/SkinConfig.h"
#include "config/UpgradeConfig.h"
#include "config/UpgradeType.h"

namespace scrivel {

// The game's static tables, loaded from the JSON resources under the title's prefix when the game
// starts. A table that is missing, unreadable, of the wrong shape or breaking the rules the game
// relies on (ids 1, 2, 3 … in row order, weights adding up to 100, …) fails the load with one error
// line naming the file and the place; the tables then stay as they were, so the game never runs on
// half its data.
class ConfigMan : public SceneSingleton<ConfigMan> {
public:
    static inline const std::string LEVEL_CONFIG = "Config/LevelConfigs";
    static inline const std::string SKIN_CONFIGS = "Config/SkinConfigs";
    static inline const std::string WHEEL_CONFIGS = "Config/WheelConfigs";
    static inline const std::string DAILY_BONUS_CONFIGS = "Config/DailyBonusConfigs";
    static inline const std::string DAILY_BONUS2_CONFIGS = "Config/DailyBonus2Configs";
    static inline const std::string UPGRADE_CONFIGS = "Config/UpgradeConfigs";

    // The title's resource prefix every table path is read under.
    static std::string GamePrefix();

    std::vector<LevelConfig> levelConfigs;
    std::vector<SkinConfig> skinConfigs;
    std::vector<RewardConfig> wheelConfigList;
    std::vector<DailyBonusConfig> dailyBonusList;
    std::vector<DailyBonusConfig> dailyBonus2List;
    UpgradeConfig upgradeConfig;

    // Loads every table, the upgrade table of the player's group last. False when any table failed;
    // nothing is replaced then.
    bool Reload();
    // Loads the upgrade table of the player's group ("-b" / "-c" variants for the new groups; the
    // standard table when the variant is missing, with an error line). False, keeping the current
    // table, when no upgrade table could be read.
    bool ReloadABTest();
    // Daily-bonus days whose skin the player owns take the row of the second table instead.
    void ReplaceConfig();

    // The table at GamePrefix() + `config` read as a T (a list of records or the upgrade table);
    // none, after one error line, when it cannot be.
    template <class T>
    std::optional<T> loadConfig(const std::string& config) {
        const std::string path = GamePrefix() + config;
        std::string file;
        const auto json = LoadTableJson(path, file);
        if (!json) return std::nullopt;
        T value{};
        if (const auto err = ConfigReader::Read(*json, value)) {
            LogTableError(path, file, *err);
            return std::nullopt;
        }
        return value;
    }

    bool loaded() const { return loaded_; }
    int GetMaxLevel() const;
    // Ids past the end give the last row.
    const LevelConfig& GetLevelConfig(int id) const;
    // Null (with a warning) for an id outside the table.
    const SkinConfig* GetSkinConfig(int id) const;
    // Null for a type outside RewardCount, PencilAdd, PencilConsume.
    const std::vector<int>* GetUpgradeCosts(UpgradeType type) const;
    // RewardCount: the value at `count`; PencilAdd / PencilConsume: the first `count` increments
    // summed in single precision; other types 0.
    float GetUpgrade(UpgradeType type, int count) const;

private:
    // Parses the table file; false after one error line naming it.
    std::optional<ConfigReader::Json> LoadTableJson(const std::string& path, std::string& file);
    static void LogTableError(const std::string& path, const std::string& file, const std::string& what);
    std::optional<UpgradeConfig> LoadUpgradeForGroup();

    bool loaded_ = false;
};

}  // namespace scrivel
