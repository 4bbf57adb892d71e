/*
 * Runs the clock of one tween and turns elapsed seconds into eased values. Step adds the frame's
 * time; GotoElapsed then waits out the delay, runs Begin once, finds the current loop and passes
 * the time within it to RenderAt, which eases it for the subclass's Apply. Complete and Restart
 * take the same path after setting the elapsed time.
 */
#include "engine/core/Tween.h"

#include <cmath>
#include <limits>

namespace engine {

Tween& Tween::SetEase(Ease e) {
    ease_ = e;
    return *this;
}
Tween& Tween::SetDelay(float s) {
    delay_ = s < 0.0f ? 0.0f : s;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops == 0 ? 1 : loops;
    loopType_ = type;
    return *this;
}
Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    ignoreTimeScale_ = ignoreTimeScale;
    return *this;
}
Tween& Tween::SetLink(const Object* target) {
    hasLink_ = target != nullptr;
    link_ = target ? target->id() : ObjectId{};
    return *this;
}
Tween& Tween::SetAutoKill(bool a) {
    autoKill_ = a;
    return *this;
}
Tween& Tween::OnStart(Callback cb) {
    onStart_ = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(Callback cb) {
    onUpdate_ = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(Callback cb) {
    onComplete_ = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(Callback cb) {
    onKill_ = std::move(cb);
    return *this;
}

bool Tween::LinkAlive() const {
    return !hasLink_ || ObjectTable::Instance().Find(link_) != nullptr;
}

// With a delay of 0.5, a duration of 2 and 3 loops this gives 6.5; the delay is counted once, not
// per loop.
float Tween::FullDuration() const {
    if (loops_ < 0) return std::numeric_limits<float>::infinity();
    return delay_ + duration_ * static_cast<float>(loops_);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    // Completes before killed_ is set, because Complete does nothing on a killed tween.
    if (complete && !completed_ && LinkAlive()) Complete();
    killed_ = true;
    if (onKill_ && LinkAlive()) {
        auto cb = std::move(onKill_);
        cb();
    }
}

void Tween::Complete() {
    if (killed_ || completed_ || loops_ < 0) return;
    elapsed_ = FullDuration();
    GotoElapsed(elapsed_);
}

void Tween::ResetForRestart() {
    // Start values stay as captured: a restarted tween runs the same path again.
    completed_ = false;
    elapsed_ = 0.0f;
}

void Tween::Restart() {
    if (killed_) return;
    ResetForRestart();
    paused_ = false;
    // Once started, a total below the delay is clamped to it, so the start value shows at once and
    // holds until the delay has passed again.
    GotoElapsed(0.0f);
}

void Tween::Step(float dt) {
    if (killed_ || paused_ || completed_) return;
    if (!LinkAlive()) {
        killed_ = true;  // its target is gone: drop it silently
        return;
    }
    elapsed_ += dt;
    GotoElapsed(elapsed_);
}

void Tween::RenderAt(float loopTime, int loopIndex) {
    float t = duration_ > 0.0f ? loopTime / duration_ : 1.0f;
    // Odd loops run backwards: a quarter into loop 1, t goes from 0.25 to 0.75 before easing.
    if (loopType_ == LoopType::Yoyo && (loopIndex % 2) == 1) t = 1.0f - t;
    Apply(EaseValue(ease_, t), loopIndex);
}

void Tween::GotoElapsed(float total) {
    if (total < delay_ && !started_) return;
    // A sequence may be rewound for its next loop: keep the child consistent with `total`.
    if (total < delay_) total = delay_;
    if (!started_) {
        started_ = true;
        Begin();
        if (onStart_) onStart_();
        // Begin or the start callback may have killed the tween or destroyed its object.
        if (killed_ || !LinkAlive()) return;
    }
    const float local = total - delay_;
    const bool finite = loops_ > 0;
    const float loopsTotal = finite ? duration_ * static_cast<float>(loops_) : 0.0f;
    if (finite && local >= loopsTotal) {
        const int last = loops_ - 1;
        RenderAt(duration_, last);
        if (onUpdate_) onUpdate_();
        if (!completed_) {
            // Set before the callback, so a Restart made inside it is not undone afterwards.
            completed_ = true;
            if (onComplete_ && !killed_ && LinkAlive()) onComplete_();
        }
        return;
    }
    int loopIndex = 0;
    float t = local;
    if (duration_ > 0.0f) {
        // With a duration of 2, local 5 is loop 2 at 1 second.
        loopIndex = static_cast<int>(std::floor(local / duration_));
        t = local - duration_ * static_cast<float>(loopIndex);
    }
    RenderAt(t, loopIndex);
    if (onUpdate_ && !killed_) onUpdate_();
}

}  // namespace engine
