/*
 * Copies a wheel segment into a prize item; a skin segment whose skin has not been picked yet gets
 * an empty picture name.
 */
#include "config/RewardConfig.h"

namespace scrivel {

ItemConfig RewardConfig::CreateItemCfg() const {
    ItemConfig item;
    item.type = type;
    item.count = count;
    item.experienceSkin = experienceSkin;
    item.skinConfig = skinConfig;
    if (type == ItemType::DIAMOND)
        item.image = "icon_coin";
    else if (type == ItemType::SKIN && skinConfig)
        item.image = skinConfig->image;
    return item;
}

}  // namespace scrivel
