#pragma once
#include <array>
#include <string>
#include <string_view>

#include "app/SceneSingleton.h"

namespace scrivel {

// The unit suffixes on their own, for code that only needs the names.
class Unit : public SceneSingleton<Unit> {
public:
    static constexpr std::array<std::string_view, 5> UNIT_NAME{"", "K", "M", "B", "T"};
};

}  // namespace scrivel
