#include "engine/core/FramePacer.h"

#include <thread>

namespace engine {

namespace {
// A frame this close to its slot counts as on time: display refresh rates sit a little off their
// nominal value (59.94 Hz, 60.05 Hz), and under vsync pacing must leave them alone.
constexpr double kToleranceOfPeriod = 0.02;
// The last part of a wait is spun: sleeps on a busy desktop can wake up late by this much.
constexpr auto kSpin = std::chrono::microseconds(500);
}  // namespace

FramePacer::FramePacer(double maxFps) {
    if (maxFps > 0.0) {
        period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / maxFps));
        tolerance_ = std::chrono::duration_cast<Clock::duration>(period_ * kToleranceOfPeriod);
    }
}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point frameEnd) {
    if (!paced()) return frameEnd;
    if (!started_) {
        // The first frame has no slot yet: it starts the grid.
        started_ = true;
        slot_ = frameEnd;
        return frameEnd;
    }
    const Clock::time_point next = slot_ + period_;
    if (frameEnd + tolerance_ >= next) {
        slot_ = frameEnd;
        return frameEnd;
    }
    slot_ = next;
    return next;
}

void FramePacer::WaitUntil(Clock::time_point until) {
    if (Clock::now() + kSpin < until) std::this_thread::sleep_until(until - kSpin);
    while (Clock::now() < until) std::this_thread::yield();
}

}  // namespace engine
