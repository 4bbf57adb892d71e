#include "player/PlayerClock.h"

#include <time.h>

#include <cmath>
#include <limits>

namespace scrivel {
namespace {
std::function<int64_t()>& Override() {
    static std::function<int64_t()> fn;
    return fn;
}
}  // namespace

int64_t PlayerClock::Now() {
    if (const auto& fn = Override()) return fn();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    // Local wall-clock seconds: the zone's offset added, as if the local time were UTC.
    const double total =
        static_cast<double>(ts.tv_sec + local.tm_gmtoff) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1.0e6;
    return static_cast<int64_t>(std::nearbyint(total));  // halves go to the even neighbour
}

int PlayerClock::GetDayByTs(int64_t ts) {
    const float days = std::floor(static_cast<float>(ts) / 86400000.0f);
    constexpr float kMax = 2147483520.0f;  // the largest float below 2^31
    if (!(days >= -kMax)) return std::numeric_limits<int>::min();
    if (days > kMax) return std::numeric_limits<int>::max();
    return static_cast<int>(days);
}

void PlayerClock::SetOverride(std::function<int64_t()> now) {
    Override() = std::move(now);
}

}  // namespace scrivel
