/*
 * Feeds a loaded recording back through the input's feed callback, with one forward-only cursor
 * each for events, answers and frame times. Because the cursors never move back, frames must be
 * played in rising order.
 */
#include "app/InputReplay.h"

#include "engine/core/Time.h"
#include "engine/http/HttpSystem.h"
#include "engine/input/Input.h"

namespace scrivel {

void InputReplay::Attach(engine::Input& input, engine::HttpSystem& http) {
    input.SetFeed([this, &http](std::vector<engine::InputEvent>& arrived) {
        const std::int64_t frame = engine::Time::frameCount();
        // An answer is handed over in its frame, or as soon after as a request waits for it.
        const auto& answers = file_.answers;
        // Answers go out strictly in recorded order: one with no request waiting holds back those
        // behind it until a later frame.
        while (nextAnswer_ < answers.size() && answers[nextAnswer_].frame <= frame && http.waiting() > 0) {
            http.Answer(answers[nextAnswer_].ok, answers[nextAnswer_].body);
            ++nextAnswer_;
        }
        arrived.clear();
        // Unlike answers, events of a frame already past are skipped, not delivered late.
        const auto& events = file_.events;
        while (nextEvent_ < events.size() && events[nextEvent_].frame < frame) ++nextEvent_;
        for (; nextEvent_ < events.size() && events[nextEvent_].frame == frame; ++nextEvent_) {
            arrived.push_back(events[nextEvent_].event);
            ++fed_;
        }
    });
}

float InputReplay::FrameTime(std::int64_t frame) {
    const auto& times = file_.frameTimes;
    // A recorded time holds until the next change: with changes at frames 10 and 40, frame 25 gets
    // the one from 10.
    for (; nextTime_ < times.size() && times[nextTime_].frame <= frame; ++nextTime_)
        dt_ = times[nextTime_].dt;
    return dt_;
}

std::int64_t InputReplay::frameLimit() const {
    // Without an end line, a last line in frame 500 gives a limit of 560.
    return file_.end ? file_.end->frame : file_.lastFrame() + kFramesPastTheCut;
}

}  // namespace scrivel
