/*
 * Supplies the game's local time from static state shared by the whole process. A reading takes
 * the frozen moment first, then the frame-driven time, then the device clock, and adds the offset.
 * The offset outlives a change of base, until it is set again or the clock is reset.
 */
#include "util/GameClock.h"

#include <ctime>

namespace scrivel {

std::optional<LocalDateTime> GameClock::frozen_;
std::optional<LocalDateTime> GameClock::frames_;
std::chrono::microseconds GameClock::offset_{0};

LocalDateTime GameClock::WallClock() {
    using namespace std::chrono;
    const auto now = time_point_cast<microseconds>(system_clock::now());
    // The local reading of the wall clock: UTC moved by the zone's offset at this instant.
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    long gmtOffset = 0;
    // If the conversion fails, the offset stays 0 and the reading is plain UTC.
    if (localtime_r(&t, &local) != nullptr) gmtOffset = local.tm_gmtoff;
    return LocalDateTime{now.time_since_epoch() + seconds{gmtOffset}};
}

LocalDateTime GameClock::Now() {
    return (frozen_ ? *frozen_ : frames_ ? *frames_ : WallClock()) + offset_;
}

void GameClock::SetOffset(std::chrono::microseconds offset) {
    offset_ = offset;
}

std::chrono::microseconds GameClock::Offset() {
    return offset_;
}

void GameClock::Advance(std::chrono::microseconds delta) {
    offset_ += delta;
}

void GameClock::Freeze(LocalDateTime at) {
    frozen_ = at;
}

void GameClock::Unfreeze() {
    frozen_.reset();
}

bool GameClock::Frozen() {
    return frozen_.has_value();
}

void GameClock::FollowFrames(LocalDateTime start) {
    frames_ = start;
}

bool GameClock::FollowingFrames() {
    return frames_.has_value();
}

void GameClock::Tick(std::chrono::microseconds frameTime) {
    // Frame time adds up even while frozen, so after Unfreeze() the clock jumps to where the
    // frames have got to.
    if (frames_) *frames_ += frameTime;
}

void GameClock::Reset() {
    frozen_.reset();
    frames_.reset();
    offset_ = std::chrono::microseconds{0};
}

}  // namespace scrivel
