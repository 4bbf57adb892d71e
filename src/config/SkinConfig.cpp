#include "config/SkinConfig.h"

namespace scrivel {

SpriteName SkinConfig::GetSpriteName() const {
    return {"SkinsUI", "skin_" + std::to_string(id)};
}

}  // namespace scrivel
