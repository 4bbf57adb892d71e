#pragma once
#include <functional>
#include <memory>

#include "engine/core/Ease.h"
#include "engine/core/Object.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

class Sequence;

// One animated change over time. Made by the Tweens factory, owned by the TweenManager (or by the
// sequence it was put in). A tween linked to an object is dropped, callbacks and all, once that
// object is destroyed.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    using Callback = std::function<void()>;
    virtual ~Tween() = default;

    Tween& SetEase(Ease e);
    Tween& SetDelay(float seconds);
    // loops < 0 repeats for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUpdate(bool ignoreTimeScale);
    Tween& SetLink(const Object* target);
    Tween& SetAutoKill(bool autoKill);
    Tween& OnStart(Callback cb);
    Tween& OnUpdate(Callback cb);
    Tween& OnComplete(Callback cb);
    Tween& OnKill(Callback cb);

    void Kill(bool complete = false);
    void Pause() { paused_ = true; }
    void Play() { paused_ = false; }
    void TogglePause() { paused_ = !paused_; }
    // Jumps to the end (of the last loop) and completes.
    void Complete();
    void Restart();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && !paused_ && !completed_; }
    bool IsComplete() const { return completed_; }
    bool ignoresTimeScale() const { return ignoreTimeScale_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    // Delay plus every loop; infinity for endless loops.
    float FullDuration() const;
    bool LinkAlive() const;

    // Advances by dt seconds; the manager calls it each frame.
    void Step(float dt);

protected:
    Tween() = default;
    // Captures the start values; called when the tween first starts (after its delay).
    virtual void Begin() {}
    // Shows the tween at `eased` (0..1, may overshoot) of loop `loopIndex`.
    virtual void Apply(float /*eased*/, int /*loopIndex*/) {}
    // Shows the tween at `loopTime` seconds into loop `loopIndex`.
    virtual void RenderAt(float loopTime, int loopIndex);
    // Moves to `total` seconds since the tween began (delay included).
    void GotoElapsed(float total);
    virtual void ResetForRestart();

    float duration_ = 0.0f;
    Ease ease_ = Ease::Unset;
    LoopType loopType_ = LoopType::Restart;
    int loops_ = 1;

private:
    friend class Sequence;
    friend class TweenManager;

    float delay_ = 0.0f;
    float elapsed_ = 0.0f;
    bool started_ = false;
    bool completed_ = false;
    bool killed_ = false;
    bool paused_ = false;
    bool autoKill_ = true;
    bool ignoreTimeScale_ = false;
    bool hasLink_ = false;
    bool inSequence_ = false;
    ObjectId link_;
    Callback onStart_, onUpdate_, onComplete_, onKill_;
};

using TweenPtr = std::shared_ptr<Tween>;

// A tween between two values of T read and written through functions.
template <class T>
class ValueTween : public Tween {
public:
    ValueTween(std::function<T()> get, std::function<void(const T&)> set, T to, float duration, bool relative)
        : get_(std::move(get)), set_(std::move(set)), to_(to), relative_(relative) {
        duration_ = duration;
    }
    // Start from this value instead of the current one.
    ValueTween& From(T from) {
        from_ = from;
        hasFrom_ = true;
        return *this;
    }

protected:
    void Begin() override {
        if (!hasFrom_) from_ = get_();
        end_ = relative_ ? from_ + to_ : to_;
    }
    void Apply(float e, int loopIndex) override {
        T base = from_;
        if (loopType_ == LoopType::Incremental) base = from_ + (end_ - from_) * static_cast<float>(loopIndex);
        set_(base + (end_ - from_) * e);
    }

private:
    std::function<T()> get_;
    std::function<void(const T&)> set_;
    T to_{};
    T from_{};
    T end_{};
    bool relative_ = false;
    bool hasFrom_ = false;
};

}  // namespace engine
