/*
 * Maps a prize's kind to the atlas that holds its picture, then loads that sprite, with an empty
 * result for kinds that have no atlas here.
 */
#include "config/ItemConfig.h"

namespace scrivel {

std::optional<SpriteName> ItemConfig::GetSpriteName() const {
    switch (type) {
        case ItemType::DIAMOND:
            return SpriteName{"UI", image};
        case ItemType::SKIN:
            return SpriteName{"SkinsUI", image};
        default:
            return std::nullopt;
    }
}

Utils::Sprite ItemConfig::GetSprite() const {
    const auto s = GetSpriteName();
    return s ? Utils::GetSpriteFrame(s->atlas, s->name) : Utils::Sprite{};
}

}  // namespace scrivel
