#pragma once
#include <cstdint>
#include <fstream>
#include <string>

#include "app/ReplayFile.h"

namespace engine {
class HttpSystem;
class Input;
}  // namespace engine

namespace scrivel {

// Writes a run's input as it happens (--record-input): the header first, then every raw event the
// input receives, with the frame it is taken in, each server answer with the frame it is handed
// over in, and each change of the frame time. Every frame
// that wrote something is flushed, so a crash leaves a usable recording.
class InputRecorder {
public:
    // False (with an error line) when the file cannot be written.
    bool Open(const std::string& path, const ReplayHeader& header);
    // Listens to the input's events from its next frame on, and to the server's answers.
    void Attach(engine::Input& input, engine::HttpSystem& http);
    // The time of the frame about to run (a line when it differs from the last).
    void FrameTime(std::int64_t frame, float dt);
    // The frame is over: what it wrote reaches the file.
    void EndFrame();
    // The end line; the recording is complete.
    void Close(const ReplayFile::End& end);

    std::int64_t events() const { return events_; }
    const std::string& path() const { return path_; }

private:
    void Write(const std::string& line);

    std::string path_;
    std::ofstream out_;
    float dt_ = 0.0f;
    bool dirty_ = false;
    bool failed_ = false;
    std::int64_t events_ = 0;
};

}  // namespace scrivel
