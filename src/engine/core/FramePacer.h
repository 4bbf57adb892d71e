#pragma once
#include <chrono>

namespace engine {

// Holds a windowed frame loop to a target rate. The game's rules work per rendered frame (the
// pencil wears by a fixed amount each frame), so a loop that runs faster than the rate it was
// tuned for plays faster. Where vsync already holds the loop at the target the pacer sees frames
// arrive on time and never waits; without vsync, or on a display faster than the target, it waits
// out the rest of each frame.
//
// The arithmetic (NextStart) takes the time as an argument so it can be driven by any clock; the
// wait (WaitUntil) is separate.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // maxFps <= 0: unpaced, NextStart always answers "now".
    explicit FramePacer(double maxFps);

    bool paced() const { return period_.count() > 0; }
    Clock::duration period() const { return period_; }

    // The moment the next frame may start, given that the current one ended at `frameEnd`
    // (after the buffer swap). Frames are planned on a steady grid of one period each, so the
    // small lateness of each wake-up does not add up. A frame that ends within a small tolerance
    // of its slot, or after it (slow frame, or vsync holding the rate), starts at once and the
    // grid moves to it: a late frame is not followed by a burst of quick ones.
    Clock::time_point NextStart(Clock::time_point frameEnd);

    // Sleeps for most of the time left and spins (yielding) for the last fraction of a
    // millisecond, since a plain sleep may wake up to a scheduler tick late.
    static void WaitUntil(Clock::time_point until);

private:
    Clock::duration period_{0};
    Clock::duration tolerance_{0};
    Clock::time_point slot_{};  // the planned start of the current frame
    bool started_ = false;
};

}  // namespace engine
