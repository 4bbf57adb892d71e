#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "config/ItemType.h"
#include "config/UpgradeType.h"

namespace scrivel {

// Everything the game remembers about the player between app runs. The members are stored in this
// order as one compact JSON object; map keys are decimal text (ints) or member names (enums).
struct PlayerInfo {
    int level = 1;
    int diamonds = 0;
    bool rated = false;
    bool guided = false;
    int currentSkinId = 1;
    int interstitialAdCount = 0;
    int rewardedAdCount = 0;
    int64_t createDt = 0;
    std::optional<std::map<int, int64_t>> skinTimeMap;  // trial skins: id -> expiry
    int currentKeyCount = 0;
    std::optional<std::map<int, bool>> keyCollectedMap;
    std::optional<std::map<int, bool>> skinMap;  // id -> owned; false: owned once, no longer
    std::optional<std::map<ItemType, int>> itemMap;
    int randomSkinCount = 0;
    bool skinGuided = false;
    int lastLoginDay = 0;
    int consecutiveLoginDays = 1;
    int lastClaimDailyBonusDay = 0;
    int mysteryBoxProgress = 0;
    std::string groupName;
    std::optional<std::map<UpgradeType, int>> upgradeCountMap;
    float skinPercent = 0.0f;
    int waitSkinId = 0;

    // A record before anything is read into it: created `now`, maps absent.
    static PlayerInfo Constructed(int64_t now);
    // The record of a first start: skin 1 owned, every map present and empty otherwise.
    static PlayerInfo CreateDefault(int64_t now);
    // After a load: absent skinMap -> {1: true}; absent skinTimeMap, keyCollectedMap and
    // upgradeCountMap -> empty. An absent itemMap stays absent (read as empty).
    static void FixPlayer(PlayerInfo& player);

    // The stored text. Absent maps are written as null.
    std::string ToJson() const;
    // Reads a stored text over Constructed(now): members it leaves out keep those values, null maps
    // stay absent, unknown members are ignored. None, with the fault in `error`, when the text is
    // not a JSON object or a member has the wrong type.
    static std::optional<PlayerInfo> FromJson(std::string_view text, int64_t now, std::string& error);

    bool operator==(const PlayerInfo&) const = default;
};

}  // namespace scrivel
