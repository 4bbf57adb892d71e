#include "util/GameClock.h"

#include <ctime>

namespace scrivel {

std::optional<LocalDateTime> GameClock::frozen_;
std::chrono::microseconds GameClock::offset_{0};

LocalDateTime GameClock::WallClock() {
    using namespace std::chrono;
    const auto now = time_point_cast<microseconds>(system_clock::now());
    // The local reading of the wall clock: UTC moved by the zone's offset at this instant.
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    long gmtOffset = 0;
    if (localtime_r(&t, &local) != nullptr) gmtOffset = local.tm_gmtoff;
    return LocalDateTime{now.time_since_epoch() + seconds{gmtOffset}};
}

LocalDateTime GameClock::Now() {
    return (frozen_ ? *frozen_ : WallClock()) + offset_;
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

void GameClock::Reset() {
    frozen_.reset();
    offset_ = std::chrono::microseconds{0};
}

}  // namespace scrivel
