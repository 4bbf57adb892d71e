/*
 * Plain arithmetic for the difficulty ramp: the level terms rise linearly up to a cap and are then
 * combined with the scene value and the upgrade.
 */
#include "run/RunDifficulty.h"

#include <algorithm>
#include <charconv>

namespace scrivel {

float RunDifficulty::WearLevelTerm(int id, bool newGroup) {
    if (id < 6) return 0.0f;
    // Level 20 gives 15 * 0.003 = 0.045, and the term stays at 0.18 from level 65.
    if (newGroup) return static_cast<float>(std::min(65, id) - 5) * 0.003f;
    return static_cast<float>(std::min(35, id) - 5) * 0.005f;
}

float RunDifficulty::GrowthLevelTerm(int id, bool newGroup) {
    if (id < 11) return 0.0f;
    if (newGroup) return static_cast<float>(std::min(70, id) - 10) * 0.03f;
    return static_cast<float>(std::min(40, id) - 10) * 0.05f;
}

float RunDifficulty::WearUnclamped(float sceneValue, float levelTerm, float upgrade) {
    return sceneValue + levelTerm - upgrade;
}

float RunDifficulty::GrowthUnclamped(float sceneValue, float levelTerm, float upgrade) {
    return upgrade + (sceneValue - levelTerm);
}

std::string RunDifficulty::Num(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof(buf), v);
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(buf, r.ptr);
}

}  // namespace scrivel
