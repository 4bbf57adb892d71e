// The wheel's spin: the easing curve, where a drawn sector comes to rest, and that the spin ends on
// it whatever the frame times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../support/TestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "ui/Wheel.h"

namespace {

using scrivel::Wheel;

struct WheelRig {
    testing_support::EngineFixture fx;
    engine::GameObject* disc = fx.engine().world().CreateGameObject("disc");
    Wheel* wheel = fx.engine().world().CreateGameObject("wheel")->AddComponent<Wheel>();
    int ends = 0;
    WheelRig() { wheel->InitWith(&disc->transform(), 60.0f); }
    void Spin(int id) {
        wheel->Rotate(5.0f, 60.0f * static_cast<float>(id - 1) + 1080.0f, 60.0f, [this] { ++ends; });
    }
    // How far the wheel rests from `expected` degrees, the short way round.
    float OffBy(float expected) const {
        const float d = std::fmod(std::fabs(wheel->CurrentAngle() - expected), 360.0f);
        return std::min(d, 360.0f - d);
    }
};

TEST(WheelSpin, EasingDipsBackThenPassesOneBeforeTheEnd) {
    WheelRig r;
    const Wheel& w = *r.wheel;
    EXPECT_FLOAT_EQ(w.DefaultEasyFunction(0.0f), 0.0f);
    EXPECT_NEAR(w.DefaultEasyFunction(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(w.DefaultEasyFunction(0.5f), 0.5075f, 1e-4f);
    EXPECT_NEAR(w.DefaultEasyFunction(0.033f), -0.0039f, 1e-4f);  // eases back a few degrees first
    EXPECT_LT(w.DefaultEasyFunction(0.917f), 1.0f);
    EXPECT_GT(w.DefaultEasyFunction(0.918f), 1.0f);
}

TEST(WheelSpin, EachSectorComesToRestUnderThePointer) {
    for (int id = 1; id <= 6; ++id) {
        SCOPED_TRACE(id);
        WheelRig r;
        r.Spin(id);
        EXPECT_FLOAT_EQ(r.wheel->GetTargetRotation(), -1440.0f + 60.0f * static_cast<float>(id - 1));
        int frames = 0;
        while (r.wheel->IsRotating() && frames < 1000) {
            r.wheel->MoveByFrame(1.0f / 60.0f);
            ++frames;
        }
        EXPECT_EQ(r.ends, 1);
        // 0.91736 of the 5 s: the first 60 Hz frame past 4.587 s.
        EXPECT_EQ(frames, 276);
        EXPECT_NEAR(r.OffBy(std::fmod(60.0f * static_cast<float>(id - 1), 360.0f)), 0.0f, 0.01f);
    }
}

TEST(WheelSpin, ASecondSpinStartsFromWhereTheFirstStopped) {
    WheelRig r;
    r.Spin(4);
    r.wheel->MoveByFrame(10.0f);
    EXPECT_NEAR(r.OffBy(180.0f), 0.0f, 0.01f);
    r.Spin(2);
    EXPECT_NEAR(r.wheel->startRotation, 180.0f, 0.01f);
    r.wheel->MoveByFrame(10.0f);
    EXPECT_NEAR(r.OffBy(60.0f), 0.0f, 0.01f);
    EXPECT_EQ(r.ends, 2);
}

TEST(WheelSpin, AFrameJumpingPastTheEndStillStopsOnTheTarget) {
    // After the end of the spin time the curve falls back below 1, so a test on the curve alone
    // would never stop a spin whose frame jumped from before the stop window to beyond the end.
    struct Case {
        float first, second;
    };
    for (const Case c : {Case{2.0f, 4.0f}, Case{4.5f, 1.0f}, Case{0.0f, 60.0f}}) {
        SCOPED_TRACE(c.second);
        WheelRig r;
        r.Spin(3);
        r.wheel->MoveByFrame(c.first);
        EXPECT_TRUE(r.wheel->IsRotating());
        r.wheel->MoveByFrame(c.second);
        EXPECT_FALSE(r.wheel->IsRotating());
        EXPECT_EQ(r.ends, 1);
        EXPECT_NEAR(r.OffBy(120.0f), 0.0f, 0.01f);
    }
}

TEST(WheelSpin, RotateDuringASpinIsIgnored) {
    WheelRig r;
    r.Spin(1);
    r.wheel->MoveByFrame(1.0f);
    const float target = r.wheel->GetTargetRotation();
    r.Spin(5);
    EXPECT_FLOAT_EQ(r.wheel->GetTargetRotation(), target);
    r.wheel->MoveByFrame(5.0f);
    EXPECT_EQ(r.ends, 1);
    EXPECT_NEAR(r.OffBy(0.0f), 0.0f, 0.01f);
}

}  // namespace
