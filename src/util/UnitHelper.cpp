/*
 * Turns big integers into short texts by working on their decimal digits, so the full value never
 * has to fit a double. The leading digits become a small scaled number, and the power of ten left
 * over picks the suffix. Suffixes come from a fixed table first and are then generated as letters.
 */
#include "util/UnitHelper.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "util/Utils.h"

namespace scrivel {

std::string UnitHelper::GetExponentialNum(const mpz_class& num, bool shortStr) {
    const std::string digits = num.get_str();
    const std::size_t lead = shortStr ? 5 : 4;
    if (sgn(num) < 0 || digits.size() < lead) {
        engine::Log::Warning("UnitHelper.GetExponentialNum: needs a non-negative number of at least " +
                             std::to_string(lead) + " digits, got " + digits);
        return Utils::InsertCommas(digits);
    }
    const int length = static_cast<int>(digits.size());

    // The leading digits read as d.ddd(d); from_chars always takes a point, whatever the locale.
    const std::string text = digits.substr(0, 1).append(".").append(digits, 1, lead - 1);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);

    int exponent = 0;
    if (shortStr) {
        exponent = length - 1;
    } else {
        // The long form keeps four digits before the point, so 12345678 becomes 1234 with exponent
        // 4. The remainder 1 scales it to 12340 and the quotient 1 picks "K", giving "12,340K".
        value *= 1000;
        exponent = length - 4;
    }
    value *= std::pow(10.0, exponent % 3);
    // Rounding can still carry within the kept digits: 99999 in short form is 99.999 here and ends
    // as "100K".
    value = std::nearbyint(value * 100) / 100;  // halves to even

    char buffer[64];
    // The general format drops trailing zeros, so 15000 in short form reads "15K".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15).ptr;
    std::string shown(buffer, end);
    if (!shortStr) shown = Utils::InsertCommas(shown);
    return shown + GetUnitName(exponent / 3);
}

std::string UnitHelper::GetUnitName(int unitIndex) {
    if (unitIndex < 0) {
        engine::Log::Warning("UnitHelper.GetUnitName: negative unit index " + std::to_string(unitIndex));
        return "";
    }
    if (unitIndex < static_cast<int>(UNIT_NAME.size())) return std::string(UNIT_NAME[unitIndex]);
    return GetABC(mpz_class(unitIndex - static_cast<int>(UNIT_NAME.size()) + 1));
}

std::string UnitHelper::GetABC(const mpz_class& num) {
    mpz_class n = num + 26;
    std::string letters;
    while (sgn(n) > 0) {
        long m = mpz_class(n % 26).get_si();
        if (m == 0) {
            m = 26;
            // A remainder of 0 stands for Z and borrows one from the next letter. For 52 this
            // writes Z, then 51 / 26 leaves 1 for A, giving "AZ" once reversed.
            n -= 1;
        }
        letters.push_back(static_cast<char>(64 + m));
        n /= 26;
    }
    std::reverse(letters.begin(), letters.end());
    return letters;
}

}  // namespace scrivel
