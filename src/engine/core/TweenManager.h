#pragma once
#include <vector>

#include "engine/core/Tween.h"

namespace engine {

// Steps every running tween once per frame (after routines, before LateUpdate).
class TweenManager {
public:
    void Add(const TweenPtr& t);
    void Step(float scaledDt, float unscaledDt);
    // Kills the tweens linked to `target`; returns how many.
    int Kill(const Object* target, bool complete = false);
    void KillAll();
    // Drops tweens whose linked object is gone (after a scene unload).
    void KillOrphans();
    std::size_t ActiveCount() const { return active_.size(); }

private:
    std::vector<TweenPtr> active_;
};

}  // namespace engine
