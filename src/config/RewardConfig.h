#pragma once
#include <map>
#include <optional>
#include <string>

#include "config/ItemConfig.h"
#include "config/ItemType.h"
#include "config/SkinConfig.h"

namespace scrivel {

// One segment of the lucky wheel.
struct RewardConfig {
    int id = 0;
    ItemType type = ItemType::NONE;    // DIAMOND or SKIN
    int count = 0;                     // diamonds won, or the number shown on a skin segment
    std::string image;                 // sprite of a diamond segment
    int probability = 0;               // percent; the rows add up to 100
    bool experienceSkin = false;       // a skin won here is a timed trial
    std::map<std::string, int> extra;  // carried, not read
    // Not in the table: the wheel picks the skin of a skin segment when it opens.
    std::optional<SkinConfig> skinConfig;

    // DIAMOND shows "icon_coin", SKIN the picked skin's image, other kinds no picture.
    ItemConfig CreateItemCfg() const;
};

}  // namespace scrivel
