// The tester's clock shift on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameApp.h"

namespace {

// Builds the writable argv that Parse needs. The program name goes in before any pointer is taken,
// since inserting afterwards could move the strings and leave the pointers stale. A returned value
// means that the line was refused.
std::optional<std::string> ParseLine(std::vector<std::string> args, scrivel::LaunchOptions& o) {
    args.insert(args.begin(), "scrivel");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return scrivel::GameApp::Parse(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(ClockOffsetOption, TakesHoursEitherWayAndRefusesTheRest) {
    struct Case {
        std::string value;
        bool ok;
        double hours;
    };
    // The whole text has to be a usable number: "24h" is refused despite its leading 24, and "nan"
    // and "1e9" are refused although both read as doubles.
    const Case cases[] = {
        {"24", true, 24.0},     {"-1.5", true, -1.5}, {"0", true, 0.0},  {"13", true, 13.0}, {"", false, 0},
        {"tomorrow", false, 0}, {"24h", false, 0},    {"nan", false, 0}, {"1e9", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        scrivel::LaunchOptions o;
        const auto err = ParseLine({"--clock-offset-hours", c.value}, o);
        EXPECT_EQ(!err.has_value(), c.ok);
        if (c.ok) {
            ASSERT_TRUE(o.clockOffsetHours.has_value());
            EXPECT_DOUBLE_EQ(*o.clockOffsetHours, c.hours);
        }
    }
    // A fresh options object, so the final check shows that a line without the option leaves the
    // offset unset rather than 0.
    scrivel::LaunchOptions o;
    EXPECT_TRUE(ParseLine({"--clock-offset-hours"}, o).has_value()) << "the value is missing";
    EXPECT_FALSE(ParseLine({"--headless"}, o).has_value());
    EXPECT_FALSE(o.clockOffsetHours.has_value());
}

}  // namespace
