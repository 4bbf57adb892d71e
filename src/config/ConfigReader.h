#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "config/DailyBonusConfig.h"
#include "config/LevelConfig.h"
#include "config/RewardConfig.h"
#include "config/SkinConfig.h"
#include "config/UpgradeConfig.h"

namespace scrivel {

// Reads the parsed text of a table into its records. A list table is an array of objects, the
// upgrade table one object; every member is named as its field. Members a row leaves out keep the
// field's default and unknown members are ignored; a member of the wrong JSON type fails the whole
// table. A failure returns the place and the fault ("row 3, member \"color\": expected an array of
// integers"); the output is then left as it was.
class ConfigReader {
public:
    using Json = nlohmann::ordered_json;

    static std::optional<std::string> Read(const Json& j, std::vector<LevelConfig>& out);
    static std::optional<std::string> Read(const Json& j, std::vector<SkinConfig>& out);
    static std::optional<std::string> Read(const Json& j, std::vector<RewardConfig>& out);
    static std::optional<std::string> Read(const Json& j, std::vector<DailyBonusConfig>& out);
    static std::optional<std::string> Read(const Json& j, UpgradeConfig& out);
};

}  // namespace scrivel
