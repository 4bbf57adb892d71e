/*
 * Steps an engine fixture through frames of fixed length to test tweens, coroutine routines and
 * fixed updates without real time. Tests set up their work, advance with Run or Frames, then look
 * at positions, counters or a list of recorded events. Captured locals such as that list are used
 * by reference, so they have to outlive the callbacks and routines that write to them.
 */
#include <gtest/gtest.h>

#include "../support/TestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Tweens.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;

class Timeline : public ::testing::Test {
protected:
    // Adding a half rounds to the nearest frame. 0.3 / 0.02 may come out just under 15 in floating
    // point, and plain truncation would then run 14 frames.
    void Run(float seconds) { fx.Frames(static_cast<int>(seconds / kDt + 0.5f), kDt); }
    testing_support::EngineFixture fx;
};

TEST_F(Timeline, EasesHitTheirEnds) {
    for (Ease e :
         {Ease::Linear, Ease::OutQuart, Ease::OutElastic, Ease::InOutBack, Ease::OutBounce, Ease::Unset}) {
        EXPECT_FLOAT_EQ(EaseValue(e, 0.0f), 0.0f);
        EXPECT_FLOAT_EQ(EaseValue(e, 1.0f), 1.0f);
    }
    EXPECT_GT(EaseValue(Ease::OutElastic, 0.1f), 1.0f) << "out-elastic overshoots early";
    // Out-quart is 1 - (1 - t)^4, so at one half it gives 1 - 0.0625 = 0.9375.
    EXPECT_NEAR(EaseValue(Ease::OutQuart, 0.5f), 1.0f - 0.0625f, 1e-6f);
}

TEST_F(Timeline, SequenceAppendJoinIntervalCallbackOrder) {
    GameObject* go = fx.engine().world().CreateGameObject("S");
    std::vector<std::string> order;
    // The resulting timeline: the move runs from 0 to 0.2 s and the joined scale from 0 to 0.4 s,
    // the first callback falls at 0.4 s, and the interval puts the second at 0.7 s. The checks are
    // made at 0.3, 0.5 and 0.9 s.
    auto seq = Tweens::NewSequence(go);
    seq->Append(Tweens::MoveLocal(go->transform(), {1, 0, 0}, 0.2f));
    seq->Join(Tweens::Scale(go->transform(), 2.0f, 0.4f));
    seq->AppendCallback([&] { order.push_back("after-join"); });
    seq->AppendInterval(0.3f);
    seq->AppendCallback([&] { order.push_back("end"); });
    seq->OnComplete([&] { order.push_back("complete"); });
    Run(0.3f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1.0f);
    EXPECT_TRUE(order.empty()) << "the join lasts 0.4 s, so the callback waits";
    Run(0.2f);
    EXPECT_EQ(order, (std::vector<std::string>{"after-join"}));
    Run(0.4f);
    EXPECT_EQ(order, (std::vector<std::string>{"after-join", "end", "complete"}));
    EXPECT_FLOAT_EQ(go->transform().localScale().x, 2.0f);
}

TEST_F(Timeline, EndlessLoopPauseResumeAndKill) {
    GameObject* go = fx.engine().world().CreateGameObject("L");
    int loops = 0;
    auto seq = Tweens::NewSequence(go);
    seq->AppendInterval(0.1f).AppendCallback([&] { ++loops; });
    seq->SetLoops(-1);
    Run(1.0f);
    // One second over a 0.1 s loop gives ten rounds; one either way is allowed because time
    // advances in whole frames.
    EXPECT_NEAR(loops, 10, 1);
    seq->Pause();
    const int paused = loops;
    Run(0.5f);
    EXPECT_EQ(loops, paused);
    seq->Play();
    Run(0.5f);
    EXPECT_GT(loops, paused);
    seq->Kill();
    const int killed = loops;
    Run(0.5f);
    EXPECT_EQ(loops, killed);
}

TEST_F(Timeline, TimeScaleSlowsScaledTweensOnly) {
    GameObject* go = fx.engine().world().CreateGameObject("T");
    GameObject* ui = fx.engine().world().CreateGameObject("U");
    Tweens::MoveLocal(go->transform(), {1, 0, 0}, 1.0f)->SetEase(Ease::Linear);
    // SetUpdate(true) makes this tween ignore the time scale, so it keeps moving while the other
    // stands still.
    Tweens::MoveLocal(ui->transform(), {1, 0, 0}, 1.0f)->SetEase(Ease::Linear).SetUpdate(true);
    Time::SetTimeScale(0.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 0.0f);
    EXPECT_NEAR(ui->transform().localPosition().x, 0.5f, 0.03f);
    // The scale is set through a static call, so it is put back to normal before the test ends.
    Time::SetTimeScale(1.0f);
}

// Both parameters are references kept across the waits, so the caller's variables must live until
// the routine ends or is dropped.
Routine Steps(std::vector<std::string>& out, bool& gate) {
    out.push_back("start");
    co_await NextFrame();
    out.push_back("frame");
    co_await WaitSeconds(0.5f);
    out.push_back("seconds");
    co_await WaitUntil{[&gate] { return gate; }};
    out.push_back("condition");
}

Routine Outer(std::vector<std::string>& out, bool& gate) {
    co_await Steps(out, gate);
    out.push_back("outer-done");
}

class Owner : public Component {};

TEST_F(Timeline, RoutineWaitsAndNestsAndDiesWithItsOwner) {
    std::vector<std::string> out;
    bool gate = false;
    GameObject* go = fx.engine().world().CreateGameObject("R");
    auto* owner = go->AddComponent<Owner>();
    owner->StartRoutine(Outer(out, gate));
    EXPECT_EQ(out, (std::vector<std::string>{"start"})) << "runs to its first wait at once";
    Run(kDt);
    EXPECT_EQ(out.back(), "frame");
    Run(0.3f);
    EXPECT_EQ(out.back(), "frame");
    // 0.3 s was short of the half-second wait; this brings it to 0.6 s.
    Run(0.3f);
    EXPECT_EQ(out.back(), "seconds");
    gate = true;
    Run(kDt);
    // A single frame is enough to see the condition, finish the inner routine and carry on in the
    // outer one.
    EXPECT_EQ(out, (std::vector<std::string>{"start", "frame", "seconds", "condition", "outer-done"}));

    out.clear();
    gate = false;
    owner->StartRoutine(Steps(out, gate));
    fx.engine().world().Destroy(go);
    Run(1.0f);
    EXPECT_EQ(out, (std::vector<std::string>{"start"})) << "never resumed after its owner was destroyed";
    EXPECT_EQ(fx.engine().routines().Count(), 0u);
}

TEST_F(Timeline, FixedStepsFollowScaledTime) {
    class Fixed : public Component {
    public:
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = fx.engine().world().CreateGameObject("F")->AddComponent<Fixed>();
    fx.Frames(1, kDt);  // Start runs in the first Update, FixedUpdate from then on
    const int before = f->steps;
    fx.Frames(50, 1.0f / 60.0f);
    // 50 / 60 s is about 0.833 s, or 41.7 steps, hence 42 with one step of tolerance.
    EXPECT_NEAR(f->steps - before, 42, 1) << "50/60 s at 0.02 s per step";
    fx.Frames(1, 1.0f);  // a long hitch is clamped, and capped at a few steps
    // The bound is the 42 steps so far, their tolerance of one, and the most steps a single frame
    // may take; unclamped, one second would add 50.
    EXPECT_LE(f->steps - before, 42 + 1 + fx.engine().timeState().maxFixedStepsPerFrame);
}

}  // namespace
