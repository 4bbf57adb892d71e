/*
 * Plays tweens and callbacks along one timeline. The building methods give each entry a start time
 * and stretch duration_, and RenderAt later drives the entries from the loop time. Entries run in
 * the order they were added, not sorted by time.
 */
#include "engine/core/Sequence.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Sequence::Adopt(const TweenPtr& t) {
    t->inSequence_ = true;  // the manager no longer steps it on its own
}

Sequence& Sequence::Append(const TweenPtr& t) {
    if (!t) return *this;
    Adopt(t);
    // Taken before duration_ grows, so Join can find this start. Appending 1 s and then 2 s puts
    // the second tween at 1, ends the timeline at 3, and a Join then starts at 1.
    lastAppendAt_ = duration_;
    entries_.push_back({duration_, t, nullptr, false});
    const float d = t->FullDuration();
    // A tween without a finite length adds nothing, or every later entry would start at infinity.
    if (std::isfinite(d)) duration_ += d;
    return *this;
}

Sequence& Sequence::Join(const TweenPtr& t) {
    if (!t) return *this;
    Adopt(t);
    entries_.push_back({lastAppendAt_, t, nullptr, false});
    const float d = t->FullDuration();
    if (std::isfinite(d)) duration_ = std::max(duration_, lastAppendAt_ + d);
    return *this;
}

Sequence& Sequence::Insert(float at, const TweenPtr& t) {
    if (!t) return *this;
    Adopt(t);
    entries_.push_back({at, t, nullptr, false});
    const float d = t->FullDuration();
    if (std::isfinite(d)) duration_ = std::max(duration_, at + d);
    return *this;
}

Sequence& Sequence::AppendInterval(float s) {
    // A Join after this starts where the interval begins, not where it ends.
    lastAppendAt_ = duration_;
    duration_ += std::max(0.0f, s);
    return *this;
}

Sequence& Sequence::PrependInterval(float s) {
    s = std::max(0.0f, s);
    for (auto& e : entries_) e.at += s;
    lastAppendAt_ += s;
    duration_ += s;
    return *this;
}

Sequence& Sequence::AppendCallback(Callback cb) {
    entries_.push_back({duration_, nullptr, std::move(cb), false});
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback cb) {
    entries_.push_back({at, nullptr, std::move(cb), false});
    duration_ = std::max(duration_, at);
    return *this;
}

void Sequence::RenderEntries(float time) {
    // Goes by index and reads the size anew each round, because a callback may add entries and
    // move the vector's storage.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (killed_ || !LinkAlive()) return;
        Entry& e = entries_[i];
        if (time < e.at) continue;
        if (e.tween) {
            if (e.tween->killed_ || !e.tween->LinkAlive()) continue;
            e.tween->GotoElapsed(time - e.at);
        } else if (!e.fired) {
            // Marked before the call, so a callback that renders this sequence again does not fire
            // itself twice.
            e.fired = true;
            if (e.callback) {
                auto cb = e.callback;  // the callback may kill or rebuild this sequence
                cb();
            }
        }
    }
}

void Sequence::ResetEntries() {
    for (auto& e : entries_) {
        e.fired = false;
        if (e.tween) e.tween->ResetForRestart();
    }
}

void Sequence::RenderAt(float loopTime, int loopIndex) {
    // A frame can step over the end of a loop. With a duration of 1 and a callback at 0.95, going
    // from 0.9 to 0.1 of the next loop fires the callback here before the flags are cleared.
    if (lastLoop_ >= 0 && loopIndex != lastLoop_) {
        RenderEntries(duration_);  // finish what the previous loop had left
        ResetEntries();
    }
    lastLoop_ = loopIndex;
    RenderEntries(loopTime);
}

void Sequence::ResetForRestart() {
    Tween::ResetForRestart();
    ResetEntries();
    lastLoop_ = -1;
}

}  // namespace engine
