#pragma once
#include <string>
#include <vector>

#include "app/SceneSingleton.h"

namespace scrivel {

// The coin fly: bursts of diamond icons flying across the canvas. Its tuning lives here; the boot
// sets a faster flight on tablets.
class EffectMan : public SceneSingleton<EffectMan> {
public:
    int EFFECT_ZORDER = 2000;
    float generateTime = 0.3f;
    float explosionRadius = 40.0f;
    float moveSpeed = 2500.0f;
    std::vector<std::string> ResPrefab;
};

}  // namespace scrivel
