#pragma once
#include <optional>

#include "config/ItemType.h"
#include "config/SkinConfig.h"
#include "config/SpriteName.h"
#include "util/Utils.h"

namespace scrivel {

// One chest of the key box, built in code.
struct BoxConfig {
    int count = 0;
    ItemType type = ItemType::NONE;  // DIAMOND or SKIN
    std::optional<SkinConfig> skinConfig;
    bool experienceSkin = false;

    // DIAMOND: "UI"/"icon_coin" whatever the count; SKIN: "SkinsUI"/"skin_" + the skin's id;
    // other kinds, or a skin chest without its skin: none.
    std::optional<SpriteName> GetSpriteName() const;
    // That sprite, loaded; empty for kinds without a picture.
    Utils::Sprite GetSprite() const;
};

}  // namespace scrivel
