/*
 * Derives a skin's sprite from its id, so skin 7 is looked up as "skin_7" whatever its `image`
 * field says.
 */
#include "config/SkinConfig.h"

namespace scrivel {

SpriteName SkinConfig::GetSpriteName() const {
    return {"SkinsUI", "skin_" + std::to_string(id)};
}

Utils::Sprite SkinConfig::GetSprite() const {
    const SpriteName s = GetSpriteName();
    return Utils::GetSpriteFrame(s.atlas, s.name);
}

}  // namespace scrivel
