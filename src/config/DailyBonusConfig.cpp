/*
 * Copies a daily-bonus row into the item to hand over; a skin's picture name comes from `extra`,
 * so 7 gives "skin_7" even while skinConfig is empty.
 */
#include "config/DailyBonusConfig.h"

namespace scrivel {

ItemConfig DailyBonusConfig::CreateItemCfg() const {
    ItemConfig item;
    item.type = type;
    item.count = count;
    item.experienceSkin = experienceSkin;
    item.skinConfig = skinConfig;
    if (type == ItemType::DIAMOND || type == ItemType::COINS)
        item.image = image;
    else if (type == ItemType::SKIN)
        item.image = "skin_" + std::to_string(extra);
    return item;
}

}  // namespace scrivel
