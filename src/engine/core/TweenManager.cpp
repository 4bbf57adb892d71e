/*
 * Keeps the list of running tweens and advances it each frame. Step and the Kill calls walk a
 * copy, since callbacks may change the list. Killing only sets a flag; Step's last pass drops the
 * flagged tweens and those a sequence has taken over.
 */
#include "engine/core/TweenManager.h"

#include <algorithm>

namespace engine {

void TweenManager::Add(const TweenPtr& t) {
    if (t) active_.push_back(t);
}

void TweenManager::Step(float scaledDt, float unscaledDt) {
    const auto list = active_;  // callbacks may add or kill tweens
    for (const auto& t : list) {
        if (t->inSequence_ || t->killed_) continue;
        t->Step(t->ignoreTimeScale_ ? unscaledDt : scaledDt);
        // Sets the flag directly, so a tween that simply ran out does not call OnKill.
        if (t->completed_ && t->autoKill_ && !t->killed_) t->killed_ = true;
    }
    active_.erase(std::remove_if(active_.begin(), active_.end(),
                                 [](const TweenPtr& t) { return t->killed_ || t->inSequence_; }),
                  active_.end());
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    const auto list = active_;
    for (const auto& t : list)
        if (t->hasLink_ && t->link_ == target->id() && !t->killed_) {
            t->Kill(complete);
            ++n;
        }
    return n;
}

void TweenManager::KillAll() {
    const auto list = active_;
    for (const auto& t : list) t->killed_ = true;
    active_.clear();
}

void TweenManager::KillOrphans() {
    for (const auto& t : active_)
        if (!t->LinkAlive()) t->killed_ = true;
    active_.erase(
        std::remove_if(active_.begin(), active_.end(), [](const TweenPtr& t) { return t->killed_; }),
        active_.end());
}

}  // namespace engine
