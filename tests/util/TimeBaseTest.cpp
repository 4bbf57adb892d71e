#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "util/GameClock.h"
#include "util/Utils.h"

namespace scrivel {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

LocalDateTime At(year_month_day date, microseconds timeOfDay = 0us) {
    return local_days{date} + timeOfDay;
}

// Runs a test body under a fixed POSIX time zone and puts the old one back.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> old_;
};

class TimeBase : public ::testing::Test {
protected:
    void SetUp() override { GameClock::Reset(); }
    void TearDown() override { GameClock::Reset(); }
};

constexpr int64_t kDay = 86400000;
constexpr int kNewYear2024 = 19723;  // day number of 2024-01-01

TEST_F(TimeBase, DayNumbersInSinglePrecision) {
    const std::pair<int64_t, int> cases[] = {
        {0, 0},
        {1, 0},
        {-1, -1},
        // 86399999 rounds to 86400000 as a float.
        {86399999, 1},
        {86400000, 1},
        {kNewYear2024 * kDay + 12 * 3600000, kNewYear2024},
        // Near a present-day midnight the float has a step of about two minutes: one minute before
        // midnight already counts as the new day, two minutes before does not.
        {kNewYear2024 * kDay - 60000, kNewYear2024},
        {kNewYear2024 * kDay - 120000, kNewYear2024 - 1},
        {kNewYear2024 * kDay + 90000, kNewYear2024},
    };
    for (const auto& [ts, day] : cases) EXPECT_EQ(Utils::GetDayByTs(ts), day) << ts;
}

TEST_F(TimeBase, DayNumbersDifferFromExactDivisionOnlyNearMidnight) {
    // Present-day days, every 20 s over whole days: the float day never goes backwards and differs from
    // exact division by at most one, and only within a few minutes of midnight.
    int previous = Utils::GetDayByTs(kNewYear2024 * kDay - 20000);
    for (int64_t ts = kNewYear2024 * kDay; ts < (kNewYear2024 + 3) * kDay; ts += 20000) {
        const int day = Utils::GetDayByTs(ts);
        const int64_t exact = ts / kDay;
        const int64_t intoDay = ts - exact * kDay;
        const bool nearMidnight = intoDay < 5 * 60000 || intoDay > kDay - 5 * 60000;
        ASSERT_GE(day, previous) << ts;
        if (nearMidnight) {
            ASSERT_LE(std::abs(day - exact), 1) << ts;
        } else {
            ASSERT_EQ(day, exact) << ts;
        }
        previous = day;
    }
}

TEST_F(TimeBase, DamagedStampsAreClampedNotUndefined) {
    engine::LogCapture cap;
    EXPECT_EQ(Utils::GetDayByTs(INT64_MAX), INT32_MAX);
    EXPECT_EQ(Utils::GetDayByTs(INT64_MIN), INT32_MIN);
    EXPECT_EQ(cap.Count("time stamp out of range"), 2);
}

TEST_F(TimeBase, MillisecondsRoundHalfToEven) {
    const std::pair<microseconds, int64_t> cases[] = {
        {0us, 0},    {499us, 0},  {500us, 0},  {501us, 1},    {1500us, 2},
        {2500us, 2}, {2501us, 3}, {-500us, 0}, {-1500us, -2}, {-2500us, -2},
    };
    for (const auto& [since, ms] : cases) {
        EXPECT_EQ(Utils::GetTotalMillionSeconds(Utils::startTime + since), ms) << since.count();
    }
    EXPECT_EQ(Utils::GetTotalMillionSeconds(At(2024y / January / 1)), kNewYear2024 * kDay);
}

TEST_F(TimeBase, CurrentTimeFollowsTheClockSeam) {
    GameClock::Freeze(At(2024y / March / 1, 12h));
    const int64_t noon = (19783 * 24 + 12) * 3600000LL;
    EXPECT_EQ(Utils::GetCurrentTime(), noon);

    GameClock::Advance(12h + 1ms);
    EXPECT_EQ(Utils::GetCurrentTime(), noon + 12 * 3600000 + 1);
    EXPECT_EQ(Utils::GetDayByTs(Utils::GetCurrentTime()), 19784);

    GameClock::Unfreeze();
    GameClock::SetOffset(0us);
    const int64_t wall = Utils::GetTotalMillionSeconds(GameClock::WallClock());
    GameClock::SetOffset(-48h);
    EXPECT_NEAR(static_cast<double>(Utils::GetCurrentTime()), static_cast<double>(wall - 2 * kDay), 5000);
}

TEST_F(TimeBase, NowIsTheLocalWallClockWithoutZoneConversion) {
    for (const auto& [tz, offsetHours] :
         {std::pair{"XXX-8", 8}, std::pair{"XXX+5", -5}, std::pair{"UTC0", 0}}) {
        ScopedTimeZone zone(tz);
        const int64_t utc = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        const int64_t local = Utils::GetCurrentTime();
        EXPECT_NEAR(static_cast<double>(local - utc), offsetHours * 3600000.0, 5000) << tz;
    }
}

TEST_F(TimeBase, DateTimeToUnixSecondsTruncates) {
    ScopedTimeZone zone("XXX-8");
    EXPECT_EQ(Utils::ConvertDateTimeToLong(At(1970y / January / 1, 8h)), 0);
    EXPECT_EQ(Utils::ConvertDateTimeToLong(At(2024y / January / 1, 8h + 999ms)), kNewYear2024 * 86400LL);
    // Truncation goes toward zero on both sides of the epoch.
    EXPECT_EQ(Utils::ConvertDateTimeToLong(At(1970y / January / 1, 8h - 500ms)), 0);
    EXPECT_EQ(Utils::ConvertDateTimeToLong(At(1970y / January / 1, 8h - 1500ms)), -1);
}

}  // namespace
}  // namespace scrivel
