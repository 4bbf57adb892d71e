#pragma once
#include <array>

namespace testing_support {

// Every sound key the game plays; each has one clip under Scrivel/Sounds.
inline constexpr std::array<const char*, 18> kGameSoundKeys = {
    "button",    "DashUp02",     "DashDown",     "InkPot",    "pick_diamonds", "die",
    "level_win", "level_failed", "scroll",       "scatter_1", "open_box",      "open_chest",
    "get_items", "warning",      "add_diamonds", "wheel_pin", "wheel_stop",    "wheel_bg"};

}  // namespace testing_support
