#pragma once
#include <string>
#include <vector>

#include "config/SkinRewardType.h"
#include "config/SpriteName.h"
#include "util/Utils.h"

namespace scrivel {

// One row of the skin table. Skin 1 is the default every player owns.
struct SkinConfig {
    int id = 0;
    int count = 0;      // carried, not read
    std::string image;  // "skin_" + id in the "SkinsUI" atlas
    SkinRewardType type = SkinRewardType::Normal;
    std::vector<int> color;  // red, green, blue, 0-255

    // Atlas "SkinsUI", sprite "skin_" + id (built from the id, not from `image`).
    SpriteName GetSpriteName() const;
    // That sprite, loaded (empty when the atlas has no such sprite).
    Utils::Sprite GetSprite() const;
};

}  // namespace scrivel
