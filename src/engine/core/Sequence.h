#pragma once
#include <vector>

#include "engine/core/Tween.h"

namespace engine {

// A timeline of tweens, intervals and callbacks. Append puts a tween after everything so far; Join
// starts it with the last appended one; Insert places it at a time. Loops repeat the whole timeline.
class Sequence : public Tween {
public:
    Sequence() = default;

    Sequence& Append(const TweenPtr& t);
    Sequence& Join(const TweenPtr& t);
    Sequence& Insert(float at, const TweenPtr& t);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(Callback cb);
    Sequence& InsertCallback(float at, Callback cb);

protected:
    void RenderAt(float loopTime, int loopIndex) override;
    void ResetForRestart() override;

private:
    struct Entry {
        float at = 0.0f;
        TweenPtr tween;
        Callback callback;
        bool fired = false;
    };
    void Adopt(const TweenPtr& t);
    void RenderEntries(float time);
    void ResetEntries();

    std::vector<Entry> entries_;
    float lastAppendAt_ = 0.0f;
    int lastLoop_ = -1;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace engine
