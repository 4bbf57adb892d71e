#pragma once
#include <optional>
#include <string>

#include "config/ItemConfig.h"
#include "config/ItemType.h"
#include "config/SkinConfig.h"

namespace scrivel {

// One day of the seven-day daily bonus (both daily tables).
struct DailyBonusConfig {
    int id = 0;  // day 1-7
    ItemType type = ItemType::NONE;
    int count = 0;
    int extra = 0;      // SKIN rows: the id of the skin granted
    std::string image;  // sprite of a DIAMOND or COINS row
    bool experienceSkin = false;
    // Not in the table: set by the daily-bonus dialog from `extra`.
    std::optional<SkinConfig> skinConfig;

    // DIAMOND and COINS show the row's image, SKIN "skin_" + extra, other kinds no picture.
    ItemConfig CreateItemCfg() const;
};

}  // namespace scrivel
