#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A frame-stepped routine written as a C++20 coroutine:
//   Routine Blink() { co_await WaitSeconds(0.5f); ...; co_await NextFrame(); ... }
// It runs on the main thread, between Update and the tweens, and stops when its owner dies.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, Frame, Seconds, Condition, Child };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        float seconds = 0.0f;
        bool realtime = false;
        std::function<bool()> until;
        Handle child;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }
    Handle release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

    // `co_await otherRoutine()` runs it to the end before going on.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<promise_type> parent) {
        parent.promise().wait = WaitKind::Child;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    void Destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = Routine::WaitKind::Frame;
    }
    void await_resume() const noexcept {}
};

// Waits seconds of scaled game time (or of real time when `realtime`).
struct WaitSeconds {
    float seconds;
    bool realtime = false;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = Routine::WaitKind::Seconds;
        h.promise().seconds = seconds;
        h.promise().realtime = realtime;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait = Routine::WaitKind::Condition;
        h.promise().until = condition;
    }
    void await_resume() const noexcept {}
};

// Runs routines once per frame. A routine whose owner object is destroyed is dropped unresumed.
class RoutineRunner {
public:
    ~RoutineRunner();
    // Runs the routine to its first wait at once (as a call would), then once per frame.
    std::uint64_t Start(Routine routine, const Object* owner = nullptr);
    void Stop(std::uint64_t id);
    void StopAllOf(const Object* owner);
    void StopAll();
    bool IsRunning(std::uint64_t id) const { return running_.count(id) != 0; }
    std::size_t Count() const { return running_.size(); }
    void Step(float scaledDt, float unscaledDt);

private:
    struct Entry {
        Routine::Handle handle;
        bool hasOwner = false;
        ObjectId owner;
    };
    // Resumes the innermost awaited routine; true while the whole stack still runs.
    bool Advance(Routine::Handle h, float scaledDt, float unscaledDt, bool firstRun);
    static void DestroyStack(Routine::Handle h);

    std::map<std::uint64_t, Entry> running_;
    std::uint64_t nextId_ = 1;
};

}  // namespace engine
