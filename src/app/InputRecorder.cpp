/*
 * Turns live input, server answers and frame time changes into text lines in one file. Open must
 * come first, since it sets the path and the starting frame time; Attach then installs the
 * callbacks that write. All lines pass through Write, and EndFrame flushes them.
 */
#include "app/InputRecorder.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/http/HttpSystem.h"
#include "engine/input/Input.h"

namespace scrivel {

bool InputRecorder::Open(const std::string& path, const ReplayHeader& header) {
    path_ = path;
    out_.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
    dt_ = header.dt;
    Write(ReplayFile::HeaderText(header));
    // Flushing the header at once makes an unwritable file show up here instead of during the run.
    EndFrame();
    if (failed_) return false;
    engine::Log::Info("record-input: recording the input to " + path);
    return true;
}

void InputRecorder::Attach(engine::Input& input, engine::HttpSystem& http) {
    // Both callbacks capture this, so the recorder must outlive their use.
    http.SetTap([this](bool ok, const std::string& body) {
        Write(ReplayFile::AnswerLine({engine::Time::frameCount(), ok, body}));
    });
    input.SetFeed([this](std::vector<engine::InputEvent>& arrived) {
        const std::int64_t frame = engine::Time::frameCount();
        for (const engine::InputEvent& e : arrived) Write(ReplayFile::EventLine(frame, e));
        events_ += static_cast<std::int64_t>(arrived.size());
    });
}

void InputRecorder::FrameTime(std::int64_t frame, float dt) {
    // The comparison is exact: after a header of 0.02, frames of 0.02, 0.02 and 0.03 write one
    // line, for the third.
    if (dt == dt_) return;
    dt_ = dt;
    Write(ReplayFile::FrameTimeLine(frame, dt));
}

void InputRecorder::EndFrame() {
    if (!dirty_ || failed_) return;
    dirty_ = false;
    if (!out_.flush()) {
        failed_ = true;
        engine::Log::Error("record-input: " + path_ +
                           " cannot be written any more; the recording stops here");
    }
}

void InputRecorder::Close(const ReplayFile::End& end) {
    Write(ReplayFile::EndLine(end));
    EndFrame();
    out_.close();
}

void InputRecorder::Write(const std::string& line) {
    if (failed_) return;
    // The first failure latches failed_, so the error is logged once and later lines are dropped.
    if (!out_.is_open() || !(out_ << line)) {
        failed_ = true;
        engine::Log::Error("record-input: " + path_ + " cannot be written; the recording stops here");
        return;
    }
    dirty_ = true;
}

}  // namespace scrivel
