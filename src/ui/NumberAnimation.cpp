/*
 * Counts a label from one number to another over a fixed time. Init finds the label and sets the
 * text around the number, PlayNumAnim arms the count, and Update writes the values and calls back
 * at the end. Init has to come first, since without a label nothing is shown.
 */
#include "ui/NumberAnimation.h"

#include <cmath>

#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace scrivel {

void NumberAnimation::BindFields(engine::FieldBinder& b) { b.Field("time", time); }

void NumberAnimation::Init(const std::string& p, const std::string& s) {
    label = gameObject().GetComponent<engine::Text>();
    prefix = p;
    suffix = s;
}

void NumberAnimation::PlayNumAnim(int from, int to, std::function<void()> cb) {
    elapsedTime = 0.0f;
    startNum = from;
    endNum = to;
    endCallback = std::move(cb);
    // Change per second: from 0 to 100 in 0.8 s it is 125, so 50 is shown after 0.4 s. With a time
    // of 0 the first Update goes straight to the end number.
    step = time > 0.0f ? static_cast<float>(to - from) / time : 0.0f;
    animing = true;
}

void NumberAnimation::Show(long long n) {
    if (engine::Text* t = label.get()) t->SetText(prefix + std::to_string(n) + suffix);
}

void NumberAnimation::Update() {
    if (!animing) return;
    elapsedTime += engine::Time::deltaTime();
    if (elapsedTime >= time) {
        // Writes the exact end number, free of the rounding in the running value.
        Show(endNum);
        animing = false;
        if (endCallback) {
            // Moved out before the call, so the callback may start a new count with a callback of
            // its own.
            auto cb = std::move(endCallback);
            endCallback = nullptr;
            cb();
        }
        return;
    }
    // Rounds down in both directions: a count from 10 to 0 shows 8 when the value is 8.75.
    Show(static_cast<long long>(std::floor(static_cast<double>(startNum) + elapsedTime * step)));
}

}  // namespace scrivel
