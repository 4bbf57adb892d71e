#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace scrivel {

enum class UpgradeType : int {
    RewardCount = 1,
    PencilAdd = 2,
    PencilConsume = 3,
};

// The member name ("PencilAdd"); a value outside the list is written as its decimal number.
std::string UpgradeTypeName(UpgradeType type);
// A member name, or the decimal number of a listed value; none for anything else.
std::optional<UpgradeType> ParseUpgradeType(std::string_view text);

}  // namespace scrivel
