/*
 * Supplies the name table for prize kinds and passes both conversions to the shared enumeration
 * helpers, so "DIAMOND" and "1" parse to the same value.
 */
#include "config/ItemType.h"

#include "config/EnumText.h"

namespace scrivel {
namespace {

// Keep the size equal to the number of rows. A larger size adds zeroed pairs with an empty name,
// and empty text would then parse as NONE.
constexpr std::array<std::pair<ItemType, std::string_view>, 17> kItemNames{{
    {ItemType::NONE, "NONE"},
    {ItemType::DIAMOND, "DIAMOND"},
    {ItemType::SKIN, "SKIN"},
    {ItemType::EGG_SKIN, "EGG_SKIN"},
    {ItemType::WALL_SKIN, "WALL_SKIN"},
    {ItemType::COINS, "COINS"},
    {ItemType::BUF, "BUF"},
    {ItemType::BOX, "BOX"},
    {ItemType::EGG_AND_WALL_SKIN, "EGG_AND_WALL_SKIN"},
    {ItemType::SPLIT, "SPLIT"},
    {ItemType::NEW, "NEW"},
    {ItemType::BOMB, "BOMB"},
    {ItemType::PULL, "PULL"},
    {ItemType::BG, "BG"},
    {ItemType::OBSTACLE, "OBSTACLE"},
    {ItemType::ENERGY, "ENERGY"},
    {ItemType::SKIN_AND_EGG_SKIN, "SKIN_AND_EGG_SKIN"},
}};

}  // namespace

std::string ItemTypeName(ItemType type) {
    return enum_text::NameOf(kItemNames, type);
}

std::optional<ItemType> ParseItemType(std::string_view text) {
    return enum_text::Parse(kItemNames, text);
}

}  // namespace scrivel
