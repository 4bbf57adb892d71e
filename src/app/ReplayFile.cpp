/*
 * Turns a recorded run into text and back, and fingerprints the JSON data it was played on. Parse
 * walks the text line by line: header lines fill ReplayHeader until "start", after which ReadStep
 * appends to the event, frame time and answer lists. A fault in the format, seed, clock or frame
 * time refuses the whole file, while other bad lines are counted by LineLog and skipped. The
 * writing methods produce the lines Parse expects, sharing kKinds for the event names and pairing
 * Escape with Unescape, so a change to one side needs the same change on the other.
 */
#include "app/ReplayFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace scrivel {
namespace {

using Kind = engine::InputEvent::Kind;

// Beyond this many, bad lines are counted, not each logged.
constexpr int kMaxLoggedLines = 20;
// Far outside any screen, still a plain number: a position past this is a damaged line.
constexpr float kMaxCoordinate = 1e6f;
constexpr int kMaxFinger = 255;
// About 1.1 million million frames, some 580 years at 60 frames a second, so a larger number is
// taken as damage.
constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;

struct KindName {
    Kind kind;
    const char* name;
};
// Read in both directions: ReadStep looks up the kind by name, EventLine the name by kind. A kind
// without a row here would be written without a name and could not be read back.
constexpr KindName kKinds[] = {{Kind::Down, "down"},     {Kind::Move, "move"}, {Kind::Up, "up"},
                               {Kind::Cancel, "cancel"}, {Kind::Back, "back"}, {Kind::Focus, "focus"},
                               {Kind::Pause, "pause"}};

// Splits at runs of spaces and tabs. The words are views into the caller's text, so they are valid
// only as long as that text is; Parse also relies on this to find a word's offset within its line.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const std::size_t from = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Blanks at the end of the line leave i equal to from, and no empty word is added. "120
        // down " gives just "120" and "down".
        if (i > from) words.push_back(line.substr(from, i - from));
    }
    return words;
}

// True only when the whole word is a number that fits T. from_chars ignores the locale and skips
// no blanks; the test against end refuses "12x", where reading stops after the 2.
template <typename T>
bool ReadNumber(std::string_view word, T& out) {
    const char* end = word.data() + word.size();
    const auto [at, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && at == end;
}

// from_chars accepts "inf" and "nan" for a float, so a successful read alone does not make a
// usable number.
bool ReadFloat(std::string_view word, float& out, float limit) {
    return ReadNumber(word, out) && std::isfinite(out) && std::fabs(out) <= limit;
}

bool ReadFrame(std::string_view word, std::int64_t& out) {
    return ReadNumber(word, out) && out >= 0 && out <= kMaxFrame;
}

// Zero is refused and 1 is accepted, for the header's frame time and for later changes alike.
bool ReadDt(std::string_view word, float& out) {
    return ReadNumber(word, out) && std::isfinite(out) && out > 0.0f && out <= 1.0f;
}

bool ReadSwitch(std::string_view word, bool& out) {
    if (word != "0" && word != "1") return false;
    out = word == "1";
    return true;
}

// Bytes that would break a line or a word, and '%' itself, as %XX.
std::string Escape(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // char may be signed. Without the cast a byte such as 0xE4 could turn negative, miss the
        // 0x7f test and reach the output raw.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '%') {
            // Room for '%', two hex digits and the terminating zero: a space becomes "%20".
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Undoes Escape. Gives none if a '%' is not followed by two hex digits, so a damaged text is
// refused as a whole rather than partly decoded.
std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must lie inside the text. In "a%2" the '%' is at 1 and the size is 3, so 1 +
        // 2 >= 3 refuses it; in "%20" the sum is 2 and reading goes on.
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [at, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // "%2G" reads one digit and stops early, which only the position check notices.
        if (ec != std::errc() || at != text.data() + i + 3) return std::nullopt;
        out += static_cast<char>(value);
        // Steps over the two digits; the loop's own ++i steps over the '%'.
        i += 2;
    }
    return out;
}

// Reports the lines a file cannot use: each of the first few, then how many in all.
class LineLog {
public:
    explicit LineLog(const std::string& name) : name_(name) {}
    void Skip(std::size_t line, const std::string& why) {
        // Counts past the limit too, since Summary and skippedLines need the full number.
        if (++count_ <= kMaxLoggedLines)
            engine::Log::Warning("replay " + name_ + " line " + std::to_string(line) + ": " + why +
                                 "; skipped");
    }
    int count() const { return count_; }
    void Summary() const {
        if (count_ > kMaxLoggedLines)
            engine::Log::Warning("replay " + name_ + ": " + std::to_string(count_) + " lines skipped in all");
    }

private:
    // A reference, so the string given to the constructor must outlive the log. Parse passes its
    // own name parameter, which does.
    const std::string& name_;
    int count_ = 0;
};

// One line after "start": an event, a frame time or the end. False with `why` when unusable.
bool ReadStep(const std::vector<std::string_view>& w, ReplayFile& file, std::int64_t& lastFrame, bool& ended,
              std::string& why) {
    std::int64_t frame = 0;
    if (w.size() < 2 || !ReadFrame(w[0], frame)) {
        why = "not \"FRAME WHAT …\"";
        return false;
    }
    // An equal frame is fine, as several things can happen in one frame; only going back is
    // refused. This keeps the lists in frame order, which ReplayFile::lastFrame() depends on.
    if (frame < lastFrame) {
        why = "frame " + std::to_string(frame) + " comes after frame " + std::to_string(lastFrame);
        return false;
    }
    const std::string_view what = w[1];
    if (what == "dt") {
        float dt = 0.0f;
        if (w.size() != 3 || !ReadDt(w[2], dt)) {
            why = "a frame time needs seconds in (0, 1]";
            return false;
        }
        file.frameTimes.push_back({frame, dt});
    } else if (what == "answer") {
        // AnswerLine leaves an empty body out, so three words mean an empty one. A wrong word
        // count also gets an empty body here and is turned down by the size test below. An empty
        // optional means the escapes were bad.
        std::optional<std::string> body = w.size() == 4 ? Unescape(w[3]) : std::string();
        if ((w.size() != 3 && w.size() != 4) || (w[2] != "ok" && w[2] != "fail") || !body) {
            why = "not \"FRAME answer ok|fail BODY\"";
            return false;
        }
        file.answers.push_back({frame, w[2] == "ok", std::move(*body)});
    } else if (what == "end") {
        ReplayFile::End end{frame, 0, 0};
        // The size test comes first, as it guards the indexing after it. Six words are needed, as
        // in "2400 end level 3 diamonds 820".
        if (w.size() != 6 || w[2] != "level" || !ReadNumber(w[3], end.level) || w[4] != "diamonds" ||
            !ReadNumber(w[5], end.diamonds)) {
            why = "not \"FRAME end level L diamonds D\"";
            return false;
        }
        file.end = end;
        ended = true;
    } else {
        const KindName* kind = nullptr;
        for (const KindName& k : kKinds)
            if (what == k.name) kind = &k;
        if (!kind) {
            why = "unknown event \"" + std::string(what.substr(0, 32)) + "\"";
            return false;
        }
        engine::InputEvent e;
        e.kind = kind->kind;
        // Each case sets why whether or not the line is good; the caller looks at it only when
        // false is returned. The word count is tested before any word beyond the second is read.
        bool ok = true;
        switch (e.kind) {
            case Kind::Down:
            case Kind::Move:
            case Kind::Up:
                ok = w.size() == 5 && ReadNumber(w[2], e.finger) && e.finger >= 0 && e.finger <= kMaxFinger &&
                     ReadFloat(w[3], e.position.x, kMaxCoordinate) &&
                     ReadFloat(w[4], e.position.y, kMaxCoordinate);
                why = std::string(what) + " needs a finger 0.." + std::to_string(kMaxFinger) + " and X Y";
                break;
            case Kind::Cancel:
                ok = w.size() == 3 && ReadNumber(w[2], e.finger) && e.finger >= 0 && e.finger <= kMaxFinger;
                why = "cancel needs a finger 0.." + std::to_string(kMaxFinger);
                break;
            case Kind::Back:
                ok = w.size() == 2;
                why = "back takes nothing more";
                break;
            case Kind::Focus:
            case Kind::Pause:
                ok = w.size() == 3 && ReadSwitch(w[2], e.on);
                why = std::string(what) + " needs 0 or 1";
                break;
        }
        if (!ok) return false;
        file.events.push_back({frame, e});
    }
    // Moves only when the line was accepted. If "900 jump" follows frame 120, it is skipped as
    // unknown and a later line for frame 130 still counts.
    lastFrame = frame;
    return true;
}

}  // namespace

// Looks only at the last entry of each list, which is the highest because the lists are in frame
// order. Code that fills them by hand must keep that order.
std::int64_t ReplayFile::lastFrame() const {
    std::int64_t last = 0;
    if (!events.empty()) last = std::max(last, events.back().frame);
    if (!frameTimes.empty()) last = std::max(last, frameTimes.back().frame);
    if (!answers.empty()) last = std::max(last, answers.back().frame);
    if (end) last = std::max(last, end->frame);
    return last;
}

// The format line must come first; the other header lines may stand in any order before "start". A
// repeated seed, clock or dt replaces the earlier value, while set and store lines add up.
std::optional<ReplayFile> ReplayFile::Parse(std::string_view text, const std::string& name,
                                            std::string& error) {
    ReplayFile file;
    LineLog skipped(name);
    bool started = false, ended = false, sawFormat = false, sawSeed = false, sawClock = false, sawDt = false;
    std::int64_t lastFrame = 0;
    std::size_t lineNo = 0;
    // Captures lineNo by reference, so the error names the line being read when it is called.
    const auto refuse = [&](const std::string& why) {
        error = "replay " + name + " line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t nl = text.find('\n', at);
        // The last line may lack its newline. It then ends at the text's end, and at moves past
        // the size, which ends the loop.
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(at, nl - at);
        at = nl + 1;
        ++lineNo;
        // Lets files with Windows line ends through; otherwise the '\r' would stick to the last
        // word and spoil its number.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto w = Words(line);
        // Skipped after lineNo has gone up, so reported numbers match what an editor shows.
        if (w.empty() || w[0].front() == '#') continue;
        if (!sawFormat) {
            int format = 0;
            if (w.size() != 2 || w[0] != "scrivel-input" || !ReadNumber(w[1], format))
                return refuse("not a Scrivel input recording (the first line is not \"scrivel-input " +
                              std::to_string(kFormat) + "\")");
            if (format != kFormat)
                return refuse("format " + std::to_string(format) + ", this binary reads " +
                              std::to_string(kFormat));
            sawFormat = true;
            continue;
        }
        if (ended) {
            skipped.Skip(lineNo, "after the end line");
            continue;
        }
        if (started) {
            std::string why;
            if (!ReadStep(w, file, lastFrame, ended, why)) skipped.Skip(lineNo, why);
            continue;
        }
        const std::string_view key = w[0];
        if (key == "start") {
            // Only these three are required. Without a headless or level line the defaults of
            // ReplayHeader stay.
            if (!sawSeed || !sawClock || !sawDt)
                return refuse(std::string("the header lacks its ") + (!sawSeed    ? "seed"
                                                                      : !sawClock ? "clock"
                                                                                  : "frame time (dt)"));
            started = true;
        } else if (key == "seed") {
            if (w.size() != 2 || !ReadNumber(w[1], file.header.seed))
                return refuse("seed needs a whole number");
            sawSeed = true;
        } else if (key == "clock") {
            if (w.size() != 2 || !ReadNumber(w[1], file.header.clockMicros))
                return refuse("clock needs microseconds");
            sawClock = true;
        } else if (key == "dt") {
            if (w.size() != 2 || !ReadDt(w[1], file.header.dt)) return refuse("dt needs seconds in (0, 1]");
            sawDt = true;
        } else if (key == "version" || key == "data") {
            // HeaderText writes "-" for an empty value, since a missing word could not be told
            // from a damaged line. Bad escapes or a wrong word count also give an empty value
            // here, without a log line.
            const std::optional<std::string> value =
                w.size() == 2 && w[1] != "-" ? Unescape(w[1]) : std::nullopt;
            (key == "version" ? file.header.version : file.header.data) = value.value_or("");
        } else if (key == "headless") {
            if (w.size() != 2 || !ReadSwitch(w[1], file.header.headless))
                skipped.Skip(lineNo, "headless needs 0 or 1");
        } else if (key == "level") {
            if (w.size() != 2 || !ReadNumber(w[1], file.header.level))
                skipped.Skip(lineNo, "level needs a number");
        } else if (key == "set") {
            // The value is the rest of the line and may hold spaces.
            std::string jsonError;
            std::optional<engine::Settings::Json> value;
            if (w.size() >= 3) {
                // Words returned views into line, so the pointer difference is the value's offset.
                // In "set autoplay.enabled true" it is 21, and everything from there on goes to
                // the JSON parser.
                const auto valueAt = static_cast<std::size_t>(w[2].data() - line.data());
                value = engine::SafeJson::Parse<engine::Settings::Json>(line.substr(valueAt), jsonError);
            }
            if (!value) {
                skipped.Skip(lineNo, "set needs KEY and a JSON value" +
                                         (jsonError.empty() ? "" : " (" + jsonError + ")"));
                continue;
            }
            file.header.settings.emplace_back(std::string(w[1]), std::move(*value));
        } else if (key == "store") {
            ReplayHeader::Stored s;
            std::optional<std::string> k, v;
            // A stored empty text is written with nothing after "text", which leaves three words
            // instead of four.
            if (w.size() == 4) {
                k = Unescape(w[1]);
                v = Unescape(w[3]);
            } else if (w.size() == 3) {
                k = Unescape(w[1]);
                v = std::string();
            }
            std::int32_t number = 0;
            s.isInt = w.size() >= 3 && w[2] == "int";
            // With fewer than three or more than four words k is still empty, so the || stops
            // before w[2] is touched. The number is read only to check that an int value fits 32
            // bits; the text itself is what gets stored.
            if (!k || k->empty() || !v || (w[2] != "int" && w[2] != "text") ||
                (s.isInt && !ReadNumber(*v, number))) {
                skipped.Skip(lineNo, "store needs KEY text|int VALUE");
                continue;
            }
            s.key = std::move(*k);
            s.value = std::move(*v);
            file.header.store.push_back(std::move(s));
        } else {
            skipped.Skip(lineNo, "unknown header line \"" + std::string(key.substr(0, 32)) + "\"");
        }
    }
    ++lineNo;
    if (!sawFormat) return refuse("empty: not a Scrivel input recording");
    if (!started) return refuse("the header never reaches its \"start\" line");
    skipped.Summary();
    // A recording without an end line is still returned, with end empty.
    file.skippedLines = skipped.count();
    return file;
}

// The path doubles as the name in Parse's messages. A file that cannot be read gives none and the
// reader's own reason in error.
std::optional<ReplayFile> ReplayFile::Load(const std::string& path, std::string& error) {
    std::string readError;
    const auto text = engine::SafeJson::ReadFile(path, readError, kMaxBytes);
    if (!text) {
        error = "replay " + path + ": " + readError;
        return std::nullopt;
    }
    return Parse(*text, path, error);
}

// to_chars ignores the locale, so the decimal point stays a point and ReadNumber can read it back.
std::string ReplayFile::Number(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The leading # line is skipped by Parse, so "scrivel-input" still counts as the first. "start"
// must stay last, as Parse treats everything after it as frames.
std::string ReplayFile::HeaderText(const ReplayHeader& h) {
    std::string out = "# Scrivel input recording: see the README (--record-input) for the lines\n";
    out += "scrivel-input " + std::to_string(kFormat) + "\n";
    out += "version " + (h.version.empty() ? std::string("-") : Escape(h.version)) + "\n";
    out += "data " + (h.data.empty() ? std::string("-") : Escape(h.data)) + "\n";
    out += "seed " + std::to_string(h.seed) + "\n";
    out += "clock " + std::to_string(h.clockMicros) + "\n";
    out += "dt " + Number(h.dt) + "\n";
    out += std::string("headless ") + (h.headless ? "1" : "0") + "\n";
    out += "level " + std::to_string(h.level) + "\n";
    // The indent of -1 keeps the JSON on one line, which the format needs. The replace handler
    // swaps invalid UTF-8 for a substitute character, where the default would throw.
    for (const auto& [key, value] : h.settings)
        out +=
            "set " + key + " " + value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // Key and value are escaped so that each stays a single word, even if it holds spaces or line
    // breaks.
    for (const ReplayHeader::Stored& s : h.store)
        out += "store " + Escape(s.key) + (s.isInt ? " int " : " text ") + Escape(s.value) + "\n";
    out += "start\n";
    return out;
}

std::string ReplayFile::EventLine(std::int64_t frame, const engine::InputEvent& e) {
    std::string out = std::to_string(frame) + " ";
    for (const KindName& k : kKinds)
        if (k.kind == e.kind) out += k.name;
    // The number of words written per kind must match what ReadStep demands: five for down, move
    // and up, three for cancel, focus and pause, two for back.
    switch (e.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
            out += " " + std::to_string(e.finger) + " " + Number(e.position.x) + " " + Number(e.position.y);
            break;
        case Kind::Cancel:
            out += " " + std::to_string(e.finger);
            break;
        case Kind::Back:
            break;
        case Kind::Focus:
        case Kind::Pause:
            out += e.on ? " 1" : " 0";
            break;
    }
    return out + "\n";
}

std::string ReplayFile::FrameTimeLine(std::int64_t frame, float dt) {
    return std::to_string(frame) + " dt " + Number(dt) + "\n";
}

// The space before the body is left out along with an empty body, giving the three-word form that
// ReadStep accepts.
std::string ReplayFile::AnswerLine(const Answer& answer) {
    return std::to_string(answer.frame) + " answer " + (answer.ok ? "ok" : "fail") +
           (answer.body.empty() ? "" : " " + Escape(answer.body)) + "\n";
}

std::string ReplayFile::EndLine(const End& end) {
    return std::to_string(end.frame) + " end level " + std::to_string(end.level) + " diamonds " +
           std::to_string(end.diamonds) + "\n";
}

}  // namespace scrivel

namespace scrivel {

std::string ReplayFile::DataFingerprint(const std::string& resources) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms report trouble without throwing. A folder that cannot be opened yields
    // no files, and the result is then the hash's starting value.
    for (fs::recursive_directory_iterator it(resources, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified, and the hash depends on order, so without sorting equal data
    // could give different fingerprints.
    std::sort(files.begin(), files.end());
    // FNV-1a over each file's name inside the folder and its bytes.
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::string_view bytes) {
        for (const char c : bytes) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ull;
        }
    };
    for (const fs::path& f : files) {
        std::string error;
        const auto text = engine::SafeJson::ReadFile(f.string(), error);
        // The relative path with forward slashes keeps the fingerprint the same wherever the
        // folder lies and whatever separator the platform uses.
        mix(f.lexically_relative(resources).generic_string());
        // A zero byte marks where the name ends, so moving a character from the name to the
        // contents changes the hash.
        mix(std::string_view("\0", 1));
        // A file that cannot be read still counts, through its name and this fixed word.
        mix(text ? *text : std::string("unreadable"));
    }
    // Sixteen digits, padded with zeros, and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}  // namespace scrivel
