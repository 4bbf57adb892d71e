/*
 * Drives coroutines kept in a map from id to root handle. Each step moves a root routine forward
 * through Advance, which follows the chain of awaited children down to the innermost one and
 * resumes a routine once its wait is over. The map owns the frames through bare handles, so an
 * entry that leaves it must have its whole chain destroyed by hand.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"

namespace engine {

RoutineRunner::~RoutineRunner() {
    StopAll();
}

void RoutineRunner::DestroyStack(Routine::Handle h) {
    // The child handle sits in the promise, inside the frame being destroyed, so it is read first.
    while (h) {
        Routine::Handle child = h.promise().child;
        h.destroy();
        h = child;
    }
}

std::uint64_t RoutineRunner::Start(Routine routine, const Object* owner) {
    Routine::Handle h = routine.release();
    // An empty routine gives 0, an id that is not handed out because counting starts at 1.
    if (!h) return 0;
    const std::uint64_t id = nextId_++;
    // Stored before the first run, so code called from the routine already finds it in the map.
    running_[id] = Entry{h, owner != nullptr, owner ? owner->id() : ObjectId{}};
    if (!Advance(h, 0.0f, 0.0f, true)) {
        // Looked up afresh, since the routine's own code may have changed the map while it ran.
        auto it = running_.find(id);
        if (it != running_.end() && it->second.handle == h) {
            DestroyStack(h);
            running_.erase(it);
        }
    }
    return id;
}

void RoutineRunner::Stop(std::uint64_t id) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    Routine::Handle h = it->second.handle;
    running_.erase(it);
    DestroyStack(h);
}

void RoutineRunner::StopAllOf(const Object* owner) {
    if (!owner) return;
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->second.hasOwner && it->second.owner == owner->id()) {
            Routine::Handle h = it->second.handle;
            it = running_.erase(it);
            DestroyStack(h);
        } else {
            ++it;
        }
    }
}

void RoutineRunner::StopAll() {
    // Emptying the map first means destructors of the frames' locals see no running entries if
    // they call back here.
    auto all = std::move(running_);
    running_.clear();
    for (auto& [id, e] : all) DestroyStack(e.handle);
}

// On false the frame is still allocated, and the caller has to destroy it.
bool RoutineRunner::Advance(Routine::Handle h, float dt, float udt, bool firstRun) {
    auto& p = h.promise();
    if (!firstRun) {
        switch (p.wait) {
            case Routine::WaitKind::None:
            case Routine::WaitKind::Frame:
                break;
            case Routine::WaitKind::Seconds:
                // A wait of 0.5 with steps of 0.2 leaves 0.3, then 0.1, and ends on the third
                // step; the overshoot is not carried over.
                p.seconds -= p.realtime ? udt : dt;
                if (p.seconds > 0.0f) return true;
                break;
            case Routine::WaitKind::Condition:
                if (!p.until || !p.until()) return true;
                break;
            case Routine::WaitKind::Child: {
                Routine::Handle c = p.child;
                if (c && !c.done()) {
                    const bool childFirst = c.promise().wait == Routine::WaitKind::None;
                    // Only the innermost wait uses up this step's time; when the child ends, its
                    // parent resumes in the same step.
                    if (Advance(c, dt, udt, childFirst) && !c.done()) return true;
                }
                if (c) {
                    if (c.promise().error) p.error = c.promise().error;
                    DestroyStack(c);
                }
                p.child = {};
                break;
            }
        }
    }
    // Cleared so that the value found after resuming comes from the new suspension.
    p.wait = Routine::WaitKind::None;
    h.resume();
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& e) {
            Log::Error(std::string("routine failed: ") + e.what());
        } catch (...) {
            Log::Error("routine failed");
        }
        return false;
    }
    if (h.done()) return false;
    if (p.wait == Routine::WaitKind::Child && p.child) {
        // Run the awaited routine to its first wait right away.
        Routine::Handle c = p.child;
        if (!Advance(c, 0.0f, 0.0f, true) || c.done()) {
            DestroyStack(c);
            p.child = {};
            // With the child cleared, this call falls through the Child case and resumes the
            // parent at once, without losing a frame.
            return Advance(h, dt, udt, false);
        }
    }
    return true;
}

void RoutineRunner::Step(float dt, float udt) {
    // Iterates over a copy of the ids because routines may start or stop others: new ones wait for
    // the next step, stopped ones fail the lookup.
    std::vector<std::uint64_t> ids;
    ids.reserve(running_.size());
    for (const auto& [id, e] : running_) ids.push_back(id);
    const ObjectTable& table = ObjectTable::Instance();
    for (std::uint64_t id : ids) {
        auto it = running_.find(id);
        if (it == running_.end()) continue;
        Entry e = it->second;
        // The owner is looked up by its stored id, so no pointer to a destroyed object is
        // followed.
        if (e.hasOwner && !table.Find(e.owner)) {
            running_.erase(it);
            DestroyStack(e.handle);
            continue;
        }
        if (!Advance(e.handle, dt, udt, false)) {
            auto again = running_.find(id);
            if (again != running_.end() && again->second.handle == e.handle) {
                running_.erase(again);
                DestroyStack(e.handle);
            }
        }
    }
}

}  // namespace engine
