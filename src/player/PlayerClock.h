#pragma once
#include <cstdint>
#include <functional>

namespace scrivel {

// The record's time base: milliseconds on the device's local wall clock since 1970-01-01 00:00:00,
// with no time-zone conversion, and day numbers from it. Every "now" of the player record comes
// from here, so tests can move it.
class PlayerClock {
public:
    static int64_t Now();
    // Whole days of a time stamp. The division is in single precision on purpose: every stored and
    // compared day number comes from here, so near midnight a day may turn a few minutes early or
    // late, but always the same way.
    static int GetDayByTs(int64_t ts);
    static int CurrentDay() { return GetDayByTs(Now()); }

    // Tests: Now() answers from `now` until it is cleared with an empty function.
    static void SetOverride(std::function<int64_t()> now);
};

}  // namespace scrivel
