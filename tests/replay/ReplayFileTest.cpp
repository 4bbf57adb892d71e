// The recording's text: what the recorder writes reads back the same, and a damaged or hand-edited
// file is read line by line, never trusted.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ReplayFile.h"

namespace {

using scrivel::ReplayFile;
using scrivel::ReplayHeader;
using Kind = engine::InputEvent::Kind;

// The smallest header the parser accepts: with seed, clock or dt gone the whole file is refused.
// It ends in "start", so text appended to it is read as body lines.
const std::string kHead = "scrivel-input 1\nseed 7\nclock 1000\ndt 0.0166666675\nstart\n";

// One text is built with the writer functions and parsed once. Each kind of line must land in its
// own list with its values unchanged, and a skipped count of 0 shows that the parser took every
// line the writer made.
TEST(ReplayFile, WhatTheRecorderWritesReadsBackTheSame) {
    ReplayHeader h;
    h.version = "0.1.0";
    h.data = "00ff";
    // Above 2147483647, so it fits 32 bits only when read as unsigned.
    h.seed = 4000000000u;
    h.clockMicros = 1798109036805123;
    h.dt = 1.0f / 60.0f;
    h.headless = false;
    h.level = 37;
    // A boolean, a text with a space in it and an array: the value has to come back with its JSON
    // type, not as plain text.
    h.settings = {{"autoplay.enabled", true}, {"sdk.remoteConfig.upgrade_data", "b c"}, {"x", {1, 2}}};
    // Odd bytes in keys and values: spaces, percent signs, line breaks, Chinese text, a NUL.
    h.store = {{"scrivel_player_key", false, R"({"level":37,"groupName":"a b%c"})"},
               {"is_union", true, "1"},
               {"odd key\n", false, std::string("中文\0\x7f", 8)}};
    // The header text has to bring its own "start" line, since event lines follow it directly and
    // a header without one is refused.
    std::string text = ReplayFile::HeaderText(h);
    // Positions that do not print short in decimal must come back to the same bit.
    const float x = 374.66666f, y = std::nextafter(896.0f, 0.0f);
    // Frame numbers may repeat but must not go down from here to the end line, because a line with
    // an earlier frame is skipped.
    text += ReplayFile::EventLine(3, {Kind::Down, 2, {x, y}, false});
    text += ReplayFile::EventLine(3, {Kind::Move, 2, {x + 1, y}, false});
    text += ReplayFile::FrameTimeLine(4, 0.0171f);
    text += ReplayFile::EventLine(5, {Kind::Up, 2, {x, y}, false});
    text += ReplayFile::EventLine(6, {Kind::Cancel, 1, {}, false});
    text += ReplayFile::EventLine(6, {Kind::Back, 0, {}, false});
    text += ReplayFile::EventLine(7, {Kind::Focus, 0, {}, false});
    text += ReplayFile::EventLine(7, {Kind::Pause, 0, {}, true});
    // The body holds spaces and a line break, yet it must stay one word on one line: an answer
    // with a further word is skipped as bad.
    text += ReplayFile::AnswerLine({8, true, "{\"shortInterval\": 30}\n"});
    text += ReplayFile::AnswerLine({8, false, ""});
    text += ReplayFile::EndLine({900, 38, 1234});

    std::string error;
    const auto f = ReplayFile::Parse(text, "rec.txt", error);
    ASSERT_TRUE(f) << error << "\n" << text;
    EXPECT_EQ(f->skippedLines, 0) << text;
    EXPECT_EQ(f->header.version, h.version);
    EXPECT_EQ(f->header.data, h.data);
    EXPECT_EQ(f->header.seed, h.seed);
    EXPECT_EQ(f->header.clockMicros, h.clockMicros);
    EXPECT_EQ(f->header.dt, h.dt);
    EXPECT_EQ(f->header.headless, false);
    EXPECT_EQ(f->header.level, 37);
    EXPECT_EQ(f->header.settings, h.settings);
    // The odd value is eight bytes: six of UTF-8, a NUL and 0x7f. Its length is given by hand
    // because a plain literal would end at the NUL.
    EXPECT_EQ(f->header.store, h.store);
    // Seven, not eight: the frame time written between Move and Up goes to its own list and takes
    // no place here. A wrong count stops the test before the indexing below.
    ASSERT_EQ(f->events.size(), 7u);
    EXPECT_EQ(f->events[0].frame, 3);
    // Compared exactly. y is one float step under 896, about 895.99994, which six significant
    // digits would turn into 896.
    EXPECT_EQ(f->events[0].event, (engine::InputEvent{Kind::Down, 2, {x, y}, false}));
    EXPECT_EQ(f->events[1].event.position.x, x + 1);
    EXPECT_EQ(f->events[3].event, (engine::InputEvent{Kind::Cancel, 1, {}, false}));
    EXPECT_EQ(f->events[4].event.kind, Kind::Back);
    EXPECT_EQ(f->events[5].event, (engine::InputEvent{Kind::Focus, 0, {}, false}));
    // Focus went out with false and Pause with true, so both values of the flag make the trip.
    EXPECT_EQ(f->events[6].event, (engine::InputEvent{Kind::Pause, 0, {}, true}));
    ASSERT_EQ(f->frameTimes.size(), 1u);
    EXPECT_EQ(f->frameTimes[0].frame, 4);
    EXPECT_EQ(f->frameTimes[0].dt, 0.0171f);
    ASSERT_EQ(f->answers.size(), 2u);
    EXPECT_EQ(f->answers[0].frame, 8);
    EXPECT_TRUE(f->answers[0].ok);
    EXPECT_EQ(f->answers[0].body, "{\"shortInterval\": 30}\n");
    EXPECT_FALSE(f->answers[1].ok);
    EXPECT_EQ(f->answers[1].body, "");
    ASSERT_TRUE(f->end);
    EXPECT_EQ(f->end->frame, 900);
    EXPECT_EQ(f->end->level, 38);
    EXPECT_EQ(f->end->diamonds, 1234);
}

// A header that cannot be used refuses the whole file, naming the file and the line.
TEST(ReplayFile, AnUnusableHeaderIsRefused) {
    // Each faulty text stops at or soon after its fault, so the message can only be about that
    // one. 4294967296 is the first number past 32 bits.
    const struct {
        const char* what;
        // A std::string, because the binary case contains a NUL and passes its length of 7. Its
        // literal is split after \x7f, as the E that follows would be read as another hex digit.
        std::string text;
        std::string error;
    } cases[] = {
        {"empty", "", "rec.txt line 1: empty"},
        {"only comments", "# nothing\n\n", "empty"},
        {"another file", "{\"level\": 3}\n", "line 1: not a Scrivel input recording"},
        {"binary",
         std::string("\x7f"
                     "ELF\0\1\2",
                     7),
         "not a Scrivel input recording"},
        {"a later format", "scrivel-input 2\n", "format 2, this binary reads 1"},
        {"no seed", "scrivel-input 1\nclock 1\ndt 0.02\nstart\n", "line 4: the header lacks its seed"},
        {"no clock", "scrivel-input 1\nseed 1\ndt 0.02\nstart\n", "lacks its clock"},
        {"no frame time", "scrivel-input 1\nseed 1\nclock 1\nstart\n", "lacks its frame time"},
        {"a seed of words", "scrivel-input 1\nseed one\n", "line 2: seed needs a whole number"},
        {"a negative seed", "scrivel-input 1\nseed -1\n", "seed needs a whole number"},
        {"a seed past 32 bits", "scrivel-input 1\nseed 4294967296\n", "seed needs a whole number"},
        {"a clock too large", "scrivel-input 1\nseed 1\nclock 99999999999999999999\n", "clock needs"},
        {"a zero frame time", "scrivel-input 1\nseed 1\nclock 1\ndt 0\n", "dt needs seconds in (0, 1]"},
        {"a frame time of nan", "scrivel-input 1\nseed 1\nclock 1\ndt nan\n", "dt needs"},
        {"a frame time too long", "scrivel-input 1\nseed 1\nclock 1\ndt 2\n", "dt needs"},
        {"cut inside the header", "scrivel-input 1\nseed 1\nclock 1\ndt 0.02\nset a",
         "never reaches its \"start\""},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, "rec.txt", error)) << c.what;
        EXPECT_NE(error.find("replay rec.txt line "), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// A bad line in a usable file is skipped (and logged); the lines around it still count.
TEST(ReplayFile, BadLinesAreSkippedOneByOne) {
    const struct {
        const char* what;
        std::string lines;  // after a usable header
        // Input events only. A good dt line adds to neither number: of the four lines in the frame
        // time case three are skipped and none is an event.
        std::size_t events;
        // Blank lines are not counted. A skipped line does not move the frame limit: with frames
        // 5, 4, 6 the 4 is dropped, then 6 is measured against 5 and kept, giving two events and
        // one skip.
        int skipped;
    } cases[] = {
        {"good lines", "1 down 0 10 20\n2 up 0 10 20\n", 2, 0},
        {"CRLF line ends and blank lines", "1 down 0 10 20\r\n\r\n2 up 0 10 20\r\n", 2, 0},
        {"an unknown event", "1 tap 0 10 20\n2 up 0 10 20\n", 1, 1},
        {"no frame", "down 0 10 20\n", 0, 1},
        {"a negative frame", "-1 down 0 10 20\n", 0, 1},
        {"a frame going back", "5 down 0 1 1\n4 up 0 1 1\n6 up 0 1 1\n", 2, 1},
        {"a finger out of range", "1 down 256 1 1\n1 down -1 1 1\n1 cancel 999\n", 0, 3},
        {"positions that are no numbers", "1 down 0 x 1\n1 move 0 nan 1\n1 up 0 1 inf\n1 up 0 1e7 1\n", 0, 4},
        {"too few or too many words", "1 down 0 1\n1 up 0 1 2 3\n1 back 1\n1 focus\n1 pause 2\n", 0, 5},
        {"a bad frame time", "1 dt 0\n1 dt -0.1\n1 dt x\n2 dt 0.02\n", 0, 3},
        {"a bad server answer", "1 answer maybe {}\n1 answer ok a b\n1 answer ok %4\n", 0, 3},
        {"a bad end line", "9 end level x diamonds 1\n9 end\n", 0, 2},
        {"lines after the end", "9 end level 1 diamonds 0\n10 down 0 1 1\n", 0, 1},
        {"a line cut by a crash", "1 down 0 10 20\n2 mo", 1, 1},
    };
    for (const auto& c : cases) {
        std::string error;
        const auto f = ReplayFile::Parse(kHead + c.lines, "rec.txt", error);
        // However bad the body is, the parse itself must succeed; only the header can refuse a
        // file.
        ASSERT_TRUE(f) << c.what << ": " << error;
        EXPECT_EQ(f->events.size(), c.events) << c.what;
        EXPECT_EQ(f->skippedLines, c.skipped) << c.what;
    }
}

// Header lines that are not needed to run are skipped on their own, keeping the file.
TEST(ReplayFile, BadOptionalHeaderLinesAreSkipped) {
    const std::string text =
        "# a comment\nscrivel-input 1\nseed 7\nclock 1000\ndt 0.02\n"
        "headless yes\nlevel x\nwhat 1\n"
        "set autoplay.levels [[[\nset onlykey\nset ok.key {\"a\": [1, 2]}\n"
        "store k int notanumber\nstore k blob 1\nstore %zz text v\nstore empty text\n"
        "start\n";
    std::string error;
    const auto f = ReplayFile::Parse(text, "rec.txt", error);
    ASSERT_TRUE(f) << error;
    // The eight are headless, level, what, two of the set lines and three of the store lines. The
    // comment line is not among them.
    EXPECT_EQ(f->skippedLines, 8);
    ASSERT_EQ(f->header.settings.size(), 1u);
    EXPECT_EQ(f->header.settings[0].first, "ok.key");
    EXPECT_EQ(f->header.settings[0].second, (engine::Settings::Json{{"a", {1, 2}}}));
    ASSERT_EQ(f->header.store.size(), 1u);
    // "store empty text" has a type and nothing after it, which is a stored empty string and not
    // damage.
    EXPECT_EQ(f->header.store[0].value, "");
    // The line "level x" was skipped, so the header keeps its default of 1.
    EXPECT_EQ(f->header.level, 1);
}

// /dev/zero never comes to an end, so the kind of file has to be checked before reading; a loader
// that read first would not return.
TEST(ReplayFile, OnlyRegularFilesWithinTheCapAreRead) {
    std::string error;
    EXPECT_FALSE(ReplayFile::Load("/dev/zero", error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(ReplayFile::Load("/nonexistent/rec.txt", error));
    // The error string is reused, but the first message cannot pass this check, since it was about
    // another path.
    EXPECT_NE(error.find("/nonexistent/rec.txt"), std::string::npos) << error;
}

}  // namespace
