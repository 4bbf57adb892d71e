#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "engine/core/FramePacer.h"

using namespace engine;
using namespace std::chrono;

namespace {

using Clock = FramePacer::Clock;

// A loop on a made-up clock: each frame renders for `render`, then (with a display) the swap
// waits for the next refresh, then the pacer plans the next start and the wait wakes up `late`
// after it. Reports the frame rate over `frames` frames and how many frames waited.
struct Display {
    double refreshHz = 0;  // 0: no vsync, the swap returns at once
    int swapInterval = 1;
};

struct Outcome {
    double fps = 0;
    int waits = 0;
};

Outcome Simulate(double maxFps, Display display, duration<double> render, duration<double> late, int frames) {
    FramePacer pacer(maxFps);
    const auto d = [](duration<double> s) { return duration_cast<Clock::duration>(s); };
    const Clock::time_point t0{seconds(100)};
    Clock::time_point start = t0;
    Outcome out;
    for (int i = 0; i < frames; ++i) {
        Clock::time_point end = start + d(render);
        if (display.refreshHz > 0) {
            // The swap returns on the refresh that ends the swap interval.
            const duration<double> refresh(1.0 / display.refreshHz);
            const double since = duration<double>(end - t0).count() / refresh.count();
            const double ticks = std::floor(since) + display.swapInterval;
            end = t0 + d(refresh * ticks);
        }
        const Clock::time_point next = pacer.NextStart(end);
        if (next > end) {
            ++out.waits;
            start = next + d(late);
        } else {
            start = end;
        }
    }
    out.fps = frames / duration<double>(start - t0).count();
    return out;
}

TEST(FramePacer, HoldsTheTargetWhateverTheDisplay) {
    const auto ms = [](double v) { return duration<double, std::milli>(v); };
    struct Row {
        const char* what;
        double maxFps;
        Display display;
        double renderMs, lateMs;
        double fps;      // expected rate
        bool waitsNone;  // true: the pacer must never wait
    } rows[] = {
        {"no vsync, quick frames", 60, {}, 3, 0, 60, false},
        {"no vsync, each wake-up late: lateness does not add up", 60, {}, 3, 0.4, 60, false},
        {"vsync at 60 Hz", 60, {60, 1}, 3, 0, 60, true},
        {"vsync a hair fast (60.05 Hz) is left alone", 60, {60.05, 1}, 3, 0, 60.05, true},
        {"vsync a hair slow (59.94 Hz)", 60, {59.94, 1}, 3, 0, 59.94, true},
        {"120 Hz display, every refresh", 60, {120, 1}, 3, 0.05, 60, false},
        {"120 Hz display, every second refresh", 60, {120, 2}, 3, 0, 60, true},
        {"144 Hz display", 60, {144, 1}, 3, 0.05, 60, false},
        {"slow machine: frames longer than the period", 60, {}, 25, 0, 40, true},
        {"unpaced", 0, {}, 3, 0, 1000.0 / 3, true},
        {"a lower target", 30, {}, 3, 0.2, 30, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const Outcome o = Simulate(r.maxFps, r.display, ms(r.renderMs), ms(r.lateMs), 3000);
        EXPECT_NEAR(o.fps, r.fps, r.fps * 0.01);
        if (r.waitsNone) {
            EXPECT_EQ(o.waits, 0);
        }
    }
}

TEST(FramePacer, SlowFrameIsNotMadeUpWithABurst) {
    FramePacer pacer(50);  // 20 ms
    Clock::time_point t{seconds(5)};
    t = pacer.NextStart(t);  // starts the grid
    // A 70 ms hitch: the next frame starts at once...
    const Clock::time_point afterHitch = t + milliseconds(70);
    EXPECT_EQ(pacer.NextStart(afterHitch), afterHitch);
    // ...and the one after a quick frame waits a whole period from there, not from the old grid.
    EXPECT_EQ(pacer.NextStart(afterHitch + milliseconds(2)), afterHitch + milliseconds(20));
}

}  // namespace
