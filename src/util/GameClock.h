#pragma once
#include <chrono>
#include <optional>

namespace scrivel {

// A date and time on the device's local wall clock, with no time zone attached.
using LocalDateTime = std::chrono::local_time<std::chrono::microseconds>;

// The game's "now". Normally the device's local wall clock; tests and debug tools can freeze it at a
// given moment and move it forward, and everything that reads the time (ad timers, stored dates, day
// numbers) follows.
class GameClock {
public:
    // The current local date and time as the game sees it: the wall clock (or the frozen moment)
    // plus the offset.
    static LocalDateTime Now();

    // The device's local wall clock, untouched by freezing or offsets.
    static LocalDateTime WallClock();

    // Shifts Now() by a fixed amount (may be negative).
    static void SetOffset(std::chrono::microseconds offset);
    static std::chrono::microseconds Offset();
    // Moves Now() forward by `delta` on top of the current offset.
    static void Advance(std::chrono::microseconds delta);

    // Stops the clock at `at`: Now() returns `at` plus the offset until Unfreeze() or Reset().
    static void Freeze(LocalDateTime at);
    static void Unfreeze();
    static bool Frozen();

    // Runs the clock on the frames instead of the wall: Now() is `start` plus every frame time
    // handed to Tick() since (plus the offset), so a run at a fixed frame time, or a replay of one,
    // sees the same times whatever the machine's speed.
    static void FollowFrames(LocalDateTime start);
    static bool FollowingFrames();
    static void Tick(std::chrono::microseconds frameTime);

    // Back to the plain wall clock: no offset, not frozen, not following frames.
    static void Reset();

private:
    static std::optional<LocalDateTime> frozen_;
    static std::optional<LocalDateTime> frames_;
    static std::chrono::microseconds offset_;
};

}  // namespace scrivel
