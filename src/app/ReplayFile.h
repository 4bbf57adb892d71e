#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Settings.h"
#include "engine/input/Touch.h"

namespace scrivel {

// A recorded run as plain text, one thing a line, so a player's report can be read and edited:
//
//   scrivel-input 1                     the format
//   version 0.9.0                       the binary that recorded it
//   data 9c0e4f1a2b3c4d5e               a fingerprint of the resources' JSON files
//   seed 3                              the run's seed
//   clock 1798109036805123              the game's clock at the start (local µs since the epoch)
//   dt 0.0166666675                     the frame time from frame 0
//   headless 1                          how it was played
//   level 1                             the stored level at the start
//   set autoplay.enabled true           every setting that differs from the defaults (JSON value)
//   store scrivel_player_key text {...} every stored value at the start (%XX for odd bytes)
//   start
//   120 down 0 360 896                  frame, then: down|move|up FINGER X Y (game screen pixels),
//   121 move 0 368 896                  cancel FINGER, back, focus 0|1, pause 0|1,
//   130 dt 0.0171                       or dt SECONDS: the frame time from this frame on,
//   131 answer ok {"shortInterval":30}  or answer ok|fail BODY: the next server answer (%XX)
//   2400 end level 3 diamonds 820       the last frame, and what the run left
//
// Blank lines and lines starting with # are skipped. Frames never go back.
struct ReplayHeader {
    std::string version;
    std::string data;
    unsigned seed = 1;
    std::int64_t clockMicros = 0;
    float dt = 1.0f / 60.0f;
    bool headless = true;
    int level = 1;
    std::vector<std::pair<std::string, engine::Settings::Json>> settings;
    struct Stored {
        std::string key;
        bool isInt = false;
        std::string value;
        bool operator==(const Stored&) const = default;
    };
    std::vector<Stored> store;
};

class ReplayFile {
public:
    static constexpr int kFormat = 1;
    // A recording grows with the run (a windowed one by a frame time a frame): ten times the cap of
    // the other files the game reads.
    static constexpr std::size_t kMaxBytes = 10u << 20;

    struct TimedEvent {
        std::int64_t frame = 0;
        engine::InputEvent event;
    };
    struct FrameTime {
        std::int64_t frame = 0;
        float dt = 0.0f;
    };
    struct Answer {
        std::int64_t frame = 0;
        bool ok = false;
        std::string body;
    };
    struct End {
        std::int64_t frame = 0;
        int level = 0;
        int diamonds = 0;
    };

    ReplayHeader header;
    std::vector<TimedEvent> events;     // in frame order
    std::vector<FrameTime> frameTimes;  // changes of the frame time, in frame order
    std::vector<Answer> answers;        // what the server answered, in frame order
    std::optional<End> end;             // none when the recording was cut short
    int skippedLines = 0;

    // The highest frame any line names (0 for none).
    std::int64_t lastFrame() const;

    // Reads a recording. A line that cannot be used is logged ("replay NAME line N: …") and
    // skipped; none when the header is unusable, with `error` naming the line.
    static std::optional<ReplayFile> Parse(std::string_view text, const std::string& name,
                                           std::string& error);
    // Parse() of a regular file of at most kMaxBytes.
    static std::optional<ReplayFile> Load(const std::string& path, std::string& error);

    // What the recorder writes: the header up to and including "start", and one line each.
    static std::string HeaderText(const ReplayHeader& header);
    static std::string EventLine(std::int64_t frame, const engine::InputEvent& event);
    static std::string FrameTimeLine(std::int64_t frame, float dt);
    static std::string AnswerLine(const Answer& answer);
    static std::string EndLine(const End& end);
    // The shortest text that reads back as the same float.
    static std::string Number(float value);
    // A fingerprint of every JSON file under the resources folder (tables, levels, scenes,
    // prefabs): a replay on other data cannot be expected to run the same.
    static std::string DataFingerprint(const std::string& resources);
};

}  // namespace scrivel
