/*
 * Pins down the exact text made from numbers and times: comma grouping, short and long unit
 * suffixes, letter names for large units, two-digit padding and clock format. The tests are tables
 * of input and expected string run through static helpers, so they set up no engine or fixture.
 * Values too large for 64 bits are built with GMP, by Pow10 or from a string. Where a helper turns
 * input down, a LogCapture made before the calls counts the messages alongside the returned text.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "util/UnitHelper.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

mpz_class Pow10(unsigned e) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, e);
    return r;
}

struct CommaCase {
    mpz_class num;
    const char* shortText;
    const char* longText;
};

TEST(NumberText, CommaNumShortAndLong) {
    // Positive rows switch to a unit at 10000 in the short form and at 1000000 in the long one.
    // Negative rows get plain commas in both forms, however many digits they have.
    const CommaCase cases[] = {
        {0, "0", "0"},
        {999, "999", "999"},
        {1000, "1,000", "1,000"},
        {9999, "9,999", "9,999"},
        {10000, "10K", "10,000"},
        // 1.2345 * 10 * 100 lands just below 1234.5 in double arithmetic.
        {12345, "12.34K", "12,345"},
        {99999, "100K", "99,999"},
        {123456, "123.45K", "123,456"},
        {999999, "999.99K", "999,999"},
        {1000000, "1M", "1,000K"},
        {1234567, "1.23M", "1,234K"},
        // Only the leading digits count: the trailing 9s never round up.
        {1234999, "1.23M", "1,234K"},
        {12345678, "12.34M", "12,340K"},
        {123456789, "123.45M", "123,400K"},
        {1234567890, "1.23B", "1,234M"},
        {mpz_class("1234567890123"), "1.23T", "1,234B"},
        {Pow10(15), "1AA", "1,000T"},
        {Pow10(18), "1AB", "1,000AA"},
        {Pow10(30), "1AF", "1,000AE"},
        {mpz_class("987654321") * Pow10(90), "987.65BB", "987,600BA"},
        // Index 681 is the first three-letter suffix.
        {Pow10(2043), "1AAA", "1,000ZZ"},
        {-1, "-1", "-1"},
        {-1234, "-1,234", "-1,234"},
        {-1234567, "-1,234,567", "-1,234,567"},
        {-Pow10(20), "-100,000,000,000,000,000,000", "-100,000,000,000,000,000,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.num.get_str());
        EXPECT_EQ(Utils::GetCommaNum(c.num, true), c.shortText);
        EXPECT_EQ(Utils::GetCommaNum(c.num, false), c.longText);
    }
}

TEST(NumberText, ExponentialNumRejectsTooFewDigitsAndNegatives) {
    engine::LogCapture cap;
    EXPECT_EQ(UnitHelper::GetExponentialNum(1234, true), "1,234");
    EXPECT_EQ(UnitHelper::GetExponentialNum(123, false), "123");
    EXPECT_EQ(UnitHelper::GetExponentialNum(-123456, true), "-123,456");
    // One message for each call above: 1234 is a digit short of the five the short form needs, 123
    // a digit short of the long form's four, and the last is negative.
    EXPECT_EQ(cap.Count("needs a non-negative number of at least"), 3);
    // The smallest accepted inputs.
    EXPECT_EQ(UnitHelper::GetExponentialNum(1000, false), "1,000");
    EXPECT_EQ(UnitHelper::GetExponentialNum(10000, true), "10K");
    // Still three, so the accepted 1000 and 10000 added no warning.
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 3);
}

TEST(NumberText, UnitNames) {
    // The 26 * 26 = 676 letter pairs fill indices 5 to 680, so triples start at 681 and, 17576
    // later, four letters at 18257.
    const std::pair<int, const char*> cases[] = {
        {0, ""},      {1, "K"},     {2, "M"},       {3, "B"},        {4, "T"},     {5, "AA"},
        {6, "AB"},    {30, "AZ"},   {31, "BA"},     {680, "ZZ"},     {681, "AAA"}, {682, "AAB"},
        {706, "AAZ"}, {707, "ABA"}, {18256, "ZZZ"}, {18257, "AAAA"},
    };
    for (const auto& [index, name] : cases) EXPECT_EQ(UnitHelper::GetUnitName(index), name) << index;

    engine::LogCapture cap;
    EXPECT_EQ(UnitHelper::GetUnitName(-1), "");
    EXPECT_EQ(cap.Count("negative unit index"), 1);
}

TEST(NumberText, LetterSuffixOfHugeNumbers) {
    // Below the first pair the arithmetic still holds: 0 is "Z", and nothing is left for -26 and less.
    EXPECT_EQ(UnitHelper::GetABC(0), "Z");
    // The letters spell num + 26, so -26 leaves zero to spell.
    EXPECT_EQ(UnitHelper::GetABC(-26), "");
    EXPECT_EQ(UnitHelper::GetABC(-100), "");
    mpz_class big = Pow10(40);
    std::string abc = UnitHelper::GetABC(big);
    // Read the letters back as bijective base 26 (A = 1 … Z = 26): it must give num + 26 again.
    mpz_class back = 0;
    // 'A' is 65, so taking 64 off gives 1; "AB" reads back as 1 * 26 + 2 = 28, the name of 2.
    for (char ch : abc) back = back * 26 + (ch - 64);
    EXPECT_EQ(back - 26, big);
}

TEST(NumberText, TwoDigit) {
    // The minus sign takes up a place, so -5 is already two characters wide and gets no zero.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00"}, {7, "07"}, {9, "09"}, {10, "10"}, {99, "99"}, {100, "100"}, {-5, "-5"}, {-10, "-10"},
    };
    for (const auto& [num, text] : cases) EXPECT_EQ(Utils::GetTwoDigit(num), text) << num;
}

TEST(NumberText, FormatTimeAtBoundaries) {
    // The hours field appears only from 3600 seconds on and grows instead of wrapping: 360000 /
    // 3600 = 100. Zero and negative input show as 00:00.
    const std::pair<int64_t, const char*> cases[] = {
        {INT64_MIN, "00:00"}, {-3, "00:00"},         {0, "00:00"},
        {1, "00:01"},         {59, "00:59"},         {60, "01:00"},
        {61, "01:01"},        {3599, "59:59"},       {3600, "01:00:00"},
        {3661, "01:01:01"},   {35999, "09:59:59"},   {36000, "10:00:00"},
        {359999, "99:59:59"}, {360000, "100:00:00"}, {3600000, "1000:00:00"},
    };
    for (const auto& [sec, text] : cases) EXPECT_EQ(Utils::GetFormatTime(sec), text) << sec;
}

}  // namespace
}  // namespace scrivel
