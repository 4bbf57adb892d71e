#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace scrivel {

// Prize kinds. The game grants DIAMOND and SKIN; the daily-bonus table also knows COINS.
enum class ItemType : int {
    NONE = 0,
    DIAMOND = 1,
    SKIN = 2,
    EGG_SKIN = 3,
    WALL_SKIN = 4,
    COINS = 5,
    BUF = 6,
    BOX = 7,
    EGG_AND_WALL_SKIN = 8,
    SPLIT = 9,
    NEW = 10,
    BOMB = 11,
    PULL = 12,
    BG = 13,
    OBSTACLE = 14,
    ENERGY = 15,
    SKIN_AND_EGG_SKIN = 16,
};

// The member name ("DIAMOND"); a value outside the list is written as its decimal number.
std::string ItemTypeName(ItemType type);
// A member name, or the decimal number of a listed value; none for anything else.
std::optional<ItemType> ParseItemType(std::string_view text);

}  // namespace scrivel
