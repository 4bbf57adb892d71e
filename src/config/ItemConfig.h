#pragma once
#include <optional>
#include <string>

#include "config/ItemType.h"
#include "config/SkinConfig.h"
#include "config/SpriteName.h"
#include "util/Utils.h"

namespace scrivel {

// A prize being handed over, built in code from a wheel or daily-bonus row (or by a dialog).
struct ItemConfig {
    ItemType type = ItemType::NONE;
    int count = 0;
    std::string image;  // sprite name; empty when the kind has no picture
    std::optional<SkinConfig> skinConfig;
    bool experienceSkin = false;

    // DIAMOND: atlas "UI", SKIN: atlas "SkinsUI", sprite `image`; other kinds: none.
    std::optional<SpriteName> GetSpriteName() const;
    // That sprite, loaded; empty for kinds without a picture.
    Utils::Sprite GetSprite() const;
};

}  // namespace scrivel
