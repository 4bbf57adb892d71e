/*
 * Supplies the upgrade name table to the shared enumeration helpers, so "PencilAdd" and "2" parse
 * alike.
 */
#include "config/UpgradeType.h"

#include "config/EnumText.h"

namespace scrivel {
namespace {

// A size above the row count would add an entry that empty text matches.
constexpr std::array<std::pair<UpgradeType, std::string_view>, 3> kUpgradeNames{{
    {UpgradeType::RewardCount, "RewardCount"},
    {UpgradeType::PencilAdd, "PencilAdd"},
    {UpgradeType::PencilConsume, "PencilConsume"},
}};

}  // namespace

std::string UpgradeTypeName(UpgradeType type) {
    return enum_text::NameOf(kUpgradeNames, type);
}

std::optional<UpgradeType> ParseUpgradeType(std::string_view text) {
    return enum_text::Parse(kUpgradeNames, text);
}

}  // namespace scrivel
