/*
 * Maps a chest's kind to an atlas and sprite name, and loads that sprite only when there is a
 * name.
 */
#include "config/BoxConfig.h"

namespace scrivel {

std::optional<SpriteName> BoxConfig::GetSpriteName() const {
    switch (type) {
        case ItemType::DIAMOND:
            return SpriteName{"UI", "icon_coin"};
        case ItemType::SKIN:
            if (!skinConfig) return std::nullopt;
            // A skin with id 3 gives "skin_3".
            return SpriteName{"SkinsUI", "skin_" + std::to_string(skinConfig->id)};
        default:
            return std::nullopt;
    }
}

Utils::Sprite BoxConfig::GetSprite() const {
    const auto s = GetSpriteName();
    return s ? Utils::GetSpriteFrame(s->atlas, s->name) : Utils::Sprite{};
}

}  // namespace scrivel
