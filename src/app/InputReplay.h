#pragma once
#include <cstdint>

#include "app/ReplayFile.h"

namespace engine {
class HttpSystem;
class Input;
}  // namespace engine

namespace scrivel {

// Plays a recording back (--replay): in every frame the input gets the recorded events of that
// frame in place of whatever arrived live (the window, a bot's touches), requests get the recorded
// server answers in that frame instead of going to the network, and the frame runs with the
// recorded frame time.
class InputReplay {
public:
    // How long a recording cut short (no end line) runs past its last line: the frames a crash can
    // lie behind the last flushed one.
    static constexpr std::int64_t kFramesPastTheCut = 60;

    explicit InputReplay(ReplayFile file) : file_(std::move(file)), dt_(file_.header.dt) {}

    // `http` must stand in for the network from before the game's first request.
    void Attach(engine::Input& input, engine::HttpSystem& http);
    // The recorded time of `frame` (frames are asked in order).
    float FrameTime(std::int64_t frame);
    // The frames to run: the end line's, or a little past the last line of a recording cut short.
    std::int64_t frameLimit() const;

    const ReplayFile& file() const { return file_; }
    std::int64_t fed() const { return fed_; }

private:
    ReplayFile file_;
    std::size_t nextEvent_ = 0;
    std::size_t nextTime_ = 0;
    std::size_t nextAnswer_ = 0;
    float dt_;
    std::int64_t fed_ = 0;
};

}  // namespace scrivel
