#pragma once
#include <gmpxx.h>

#include <array>
#include <string>
#include <string_view>

#include "app/SceneSingleton.h"

namespace scrivel {

// Large numbers as short texts with unit suffixes: K, M, B, T, then AA, AB, … ZZ, AAA, …
class UnitHelper : public SceneSingleton<UnitHelper> {
public:
    static constexpr std::array<std::string_view, 5> UNIT_NAME{"", "K", "M", "B", "T"};

    // The scaled form of a large number, e.g. 1234567 → "1.23M" (short) or "1,234K" (long). Only the
    // leading five (short) or four (long) digits count; later digits never round the result up.
    // Needs a non-negative number of at least five digits (short) or four digits (long); anything
    // else is logged and given back in plain comma form.
    static std::string GetExponentialNum(const mpz_class& num, bool shortStr);

    // The suffix of the unit index: "", "K", "M", "B", "T" for 0-4, letter pairs from 5 on.
    static std::string GetUnitName(int unitIndex);

    // Letter suffix of `num` + 26 in bijective base 26: 1 → "AA", 26 → "AZ", 27 → "BA", 677 → "AAA".
    static std::string GetABC(const mpz_class& num);
};

}  // namespace scrivel
