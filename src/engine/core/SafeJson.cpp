#include "engine/core/SafeJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Builds the document from the parser's events. Unlike the library's own builder it keeps the
// member order of an ordered object without searching it for every new key (which makes an
// object of n members cost n² to read), and it stops at the first fault with its position.
template <class J>
class Builder {
public:
    using Object = typename J::object_t;
    static constexpr bool kOrdered = !std::is_same_v<Object, typename nlohmann::json::object_t>;

    explicit Builder(J& root) : root_(root) {}

    bool null() { return Put(J(nullptr)); }
    bool boolean(bool v) { return Put(J(v)); }
    bool number_integer(typename J::number_integer_t v) { return Put(J(v)); }
    bool number_unsigned(typename J::number_unsigned_t v) { return Put(J(v)); }
    bool number_float(typename J::number_float_t v, const typename J::string_t&) { return Put(J(v)); }
    bool string(typename J::string_t& v) { return Put(J(std::move(v))); }
    bool binary(typename J::binary_t& v) { return Put(J(std::move(v))); }
    bool start_object(std::size_t) {
        if (!Put(J::object())) return false;
        stack_.push_back(last_);
        seen_.emplace_back();
        return true;
    }
    bool key(typename J::string_t& k) {
        J& obj = *stack_.back();
        if constexpr (kOrdered) {
            if (seen_.back().insert(k).second) {
                auto& members = static_cast<typename Object::Container&>(*obj.template get_ptr<Object*>());
                members.emplace_back(std::move(k), nullptr);
                slot_ = &members.back().second;
                return true;
            }
        }
        slot_ = &obj[k];  // a repeated key: the last value wins, as the library does it
        return true;
    }
    bool end_object() { return Pop(); }
    bool start_array(std::size_t) {
        if (!Put(J::array())) return false;
        stack_.push_back(last_);
        seen_.emplace_back();
        return true;
    }
    bool end_array() { return Pop(); }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        // The parser counts what it has read: the failing byte is the last of it, but a number out
        // of range is only known once read whole, so its place is where it starts.
        if (ex.id == 406)
            errorAt = position - std::min(position, token.size());
        else
            errorAt = position > 0 ? position - 1 : 0;
        message = ex.what();
        return false;
    }

    std::size_t errorAt = 0;
    std::string message;

private:
    bool Put(J&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            last_ = &root_;
            return true;
        }
        J& top = *stack_.back();
        if (top.is_array()) {
            top.push_back(std::move(v));
            last_ = &top.back();
        } else {
            *slot_ = std::move(v);
            last_ = slot_;
        }
        return true;
    }
    bool Pop() {
        stack_.pop_back();
        seen_.pop_back();
        return true;
    }

    J& root_;
    J* last_ = nullptr;
    J* slot_ = nullptr;
    std::vector<J*> stack_;
    std::vector<std::unordered_set<std::string>> seen_;
};

// Reads well-formed JSON in one pass straight into the document, counting the nesting as it goes.
// It takes what the library's parser takes, less what is rare in our files (a byte-order mark, a
// NUL byte, a number too large for a double), and builds the very document the builder above
// builds from the same text. On anything else, faults included, it gives up and the text goes
// the library's way, which also words the fault: so it changes the cost of reading, never what
// is read.
template <class J>
class FastReader {
public:
    using String = typename J::string_t;
    static constexpr bool kOrdered = Builder<J>::kOrdered;

    FastReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool Read(J& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

private:
    // Members of an object at one depth, gathered before the object is made at its exact size.
    struct Members {
        std::vector<std::pair<String, J>> items;
        // Objects with many members find repeated keys through this (built at kIndexFrom).
        std::unordered_map<String, std::size_t> index;
    };
    static constexpr std::size_t kIndexFrom = 16;

    void SkipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }
    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        return true;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Value(J& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                String s;
                if (!Text(s)) return false;
                out = J(std::move(s));
                return true;
            }
            case 't':
                out = J(true);
                return Literal("true");
            case 'f':
                out = J(false);
                return Literal("false");
            case 'n':
                out = J(nullptr);
                return Literal("null");
            default:
                return Number(out);
        }
    }

    bool Array(J& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        while (arrays_.size() <= static_cast<std::size_t>(depth)) arrays_.emplace_back();
        std::vector<J>& items = arrays_[static_cast<std::size_t>(depth)];  // a deque: stays put
        items.clear();
        SkipSpace();
        if (p_ < end_ && *p_ == ']') {
            ++p_;
        } else {
            while (true) {
                SkipSpace();
                items.emplace_back();
                if (!Value(items.back(), depth)) return false;
                SkipSpace();
                if (p_ == end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != ']') return false;
                ++p_;
                break;
            }
        }
        out = J(nlohmann::json::value_t::array);
        auto& array = *out.template get_ptr<typename J::array_t*>();
        array.assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
        items.clear();
        return true;
    }

    bool Object(J& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        while (objects_.size() <= static_cast<std::size_t>(depth)) objects_.emplace_back();
        Members& m = objects_[static_cast<std::size_t>(depth)];
        m.items.clear();
        m.index.clear();
        SkipSpace();
        if (p_ < end_ && *p_ == '}') {
            ++p_;
        } else {
            String key;
            while (true) {
                SkipSpace();
                if (p_ == end_ || *p_ != '"' || !Text(key)) return false;
                SkipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                SkipSpace();
                J* slot = nullptr;
                if constexpr (kOrdered) {
                    // A repeated key: the last value wins, in the place of the first.
                    const std::size_t at = Find(m, key);
                    if (at != m.items.size()) slot = &m.items[at].second;
                }
                if (!slot) {
                    if (kOrdered && m.items.size() >= kIndexFrom) {
                        if (m.index.empty())
                            for (std::size_t i = 0; i < m.items.size(); ++i)
                                m.index.emplace(m.items[i].first, i);
                        m.index.emplace(key, m.items.size());
                    }
                    m.items.emplace_back(std::move(key), nullptr);
                    slot = &m.items.back().second;
                }
                if (!Value(*slot, depth)) return false;
                SkipSpace();
                if (p_ == end_) return false;
                if (*p_ == ',') {
                    ++p_;
                    continue;
                }
                if (*p_ != '}') return false;
                ++p_;
                break;
            }
        }
        out = J(nlohmann::json::value_t::object);
        auto& object = *out.template get_ptr<typename J::object_t*>();
        if constexpr (kOrdered) {
            auto& members = static_cast<typename J::object_t::Container&>(object);
            members.reserve(m.items.size());
            for (auto& [k, v] : m.items) members.emplace_back(std::move(k), std::move(v));
        } else {
            // A repeated key: the last value wins.
            for (auto& [k, v] : m.items) object.insert_or_assign(std::move(k), std::move(v));
        }
        m.items.clear();
        m.index.clear();
        return true;
    }

    // Where a key already is among the members, or their count.
    static std::size_t Find(const Members& m, const String& key) {
        if (!m.index.empty()) {
            const auto it = m.index.find(key);
            return it == m.index.end() ? m.items.size() : it->second;
        }
        for (std::size_t i = 0; i < m.items.size(); ++i)
            if (m.items[i].first == key) return i;
        return m.items.size();
    }

    static int Hex(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // The four hex digits after "\u", or -1.
    int Escaped16() {
        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return -1;
        int v = 0;
        for (int i = 2; i < 6; ++i) {
            const int h = Hex(p_[i]);
            if (h < 0) return -1;
            v = v * 16 + h;
        }
        p_ += 6;
        return v;
    }
    static void PutUtf8(String& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    // The length of the well-formed UTF-8 sequence at p_ (a lead byte of 0x80 or more), or 0.
    std::size_t Utf8Length() const {
        const auto b = [&](std::ptrdiff_t i) { return static_cast<unsigned char>(p_[i]); };
        const auto in = [&](std::ptrdiff_t i, unsigned lo, unsigned hi) {
            return end_ - p_ > i && b(i) >= lo && b(i) <= hi;
        };
        const unsigned c = b(0);
        if (c >= 0xC2 && c <= 0xDF) return in(1, 0x80, 0xBF) ? 2 : 0;
        if (c == 0xE0) return in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xED) return in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF) ? 3 : 0;
        if (c == 0xF0) return in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c >= 0xF1 && c <= 0xF3)
            return in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        if (c == 0xF4) return in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF) ? 4 : 0;
        return 0;
    }

    // A string; p_ is on its opening quote.
    bool Text(String& out) {
        ++p_;
        const char* start = p_;
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.assign(start, p_);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80) break;
            ++p_;
        }
        out.assign(start, p_);
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t n = Utf8Length();
                if (n == 0) return false;
                out.append(p_, n);
                p_ += n;
                continue;
            }
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++p_;
                continue;
            }
            if (end_ - p_ < 2) return false;
            switch (p_[1]) {
                case '"':
                case '\\':
                case '/':
                    out.push_back(p_[1]);
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    const int hi = Escaped16();
                    if (hi < 0) return false;
                    std::uint32_t cp = static_cast<std::uint32_t>(hi);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        const int lo = Escaped16();
                        if (lo < 0xDC00 || lo > 0xDFFF) return false;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(lo) - 0xDC00);
                    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                        return false;
                    }
                    PutUtf8(out, cp);
                    continue;  // Escaped16 stepped over the escapes
                }
                default:
                    return false;
            }
            p_ += 2;
        }
        return false;
    }

    // A number as the library reads it: without a fraction or an exponent it is a whole number
    // (signed when it has a minus), or a double when it does not fit one.
    bool Number(J& out) {
        const char* start = p_;
        if (p_ < end_ && *p_ == '-') ++p_;
        if (p_ == end_) return false;
        if (*p_ == '0') {
            ++p_;
        } else if (*p_ >= '1' && *p_ <= '9') {
            while (p_ < end_ && Digit(*p_)) ++p_;
        } else {
            return false;
        }
        bool whole = true;
        if (p_ < end_ && *p_ == '.') {
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            whole = false;
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ < end_ && Digit(*p_)) ++p_;
            whole = false;
        }
        if (whole) {
            if (*start == '-') {
                typename J::number_integer_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = J(v);
                    return true;
                }
            } else {
                typename J::number_unsigned_t v = 0;
                const auto r = std::from_chars(start, p_, v);
                if (r.ec == std::errc() && r.ptr == p_) {
                    out = J(v);
                    return true;
                }
            }
        }
        typename J::number_float_t d = 0;
        const auto r = std::from_chars(start, p_, d);
        if (r.ec != std::errc() || r.ptr != p_ || !std::isfinite(d)) return false;
        out = J(d);
        return true;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
    // Per depth, reused from one array or object to the next at that depth.
    std::deque<std::vector<J>> arrays_;
    std::deque<Members> objects_;
};

// "line 3, column 12" of a byte offset (0-based).
std::string Place(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(at - lineStart + 1);
}

// The library's message without its code and its own (byte-counting) place.
std::string Reason(const std::string& what) {
    std::string s = what;
    if (s.rfind("[json.exception.", 0) == 0) {
        if (auto close = s.find("] "); close != std::string::npos) s = s.substr(close + 2);
    }
    if (s.rfind("parse error at ", 0) == 0) {
        if (auto colon = s.find(": "); colon != std::string::npos) s = s.substr(colon + 2);
    }
    return s;
}

}  // namespace

int SafeJson::Depth(std::string_view text, int limit, std::size_t& at) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (depth > limit) {
                at = i;
                return depth;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<std::string> SafeJson::ReadFile(const std::string& path, std::string& error,
                                              std::size_t maxBytes) {
    // Look before opening: opening a pipe for reading waits for a writer.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
        return std::nullopt;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // What was opened is checked again: the name may have been swapped since the look.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return std::nullopt;
    }
    std::string text;
    if (static_cast<std::size_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    text.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than trusting the size: the file may grow while it is read.
    char buf[1 << 16];
    while (true) {
        const std::size_t want = std::min(sizeof buf, maxBytes + 1 - text.size());
        const ssize_t n = ::read(fd, buf, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > maxBytes) {
            ::close(fd);
            error = "more than the " + std::to_string(maxBytes) + " bytes allowed";
            return std::nullopt;
        }
    }
    ::close(fd);
    return text;
}

template <class J>
std::optional<J> SafeJson::Parse(std::string_view text, std::string& error, int maxDepth,
                                 std::size_t maxBytes) {
    if (text.size() > maxBytes) {
        error =
            std::to_string(text.size()) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
        return std::nullopt;
    }
    // Well-formed text is read in one pass; the rest (faults first of all) the library's way.
    {
        J fast;
        if (text.empty() || static_cast<unsigned char>(text.front()) != 0xEF)
            if (FastReader<J>(text, maxDepth).Read(fast)) return fast;
    }
    std::size_t at = 0;
    if (Depth(text, maxDepth, at) > maxDepth) {
        error = Place(text, at) + ": nested deeper than " + std::to_string(maxDepth) + " levels";
        return std::nullopt;
    }
    J root;
    Builder<J> builder(root);
    if (!J::sax_parse(text, &builder)) {
        error = Place(text, builder.errorAt) + ": " + Reason(builder.message);
        return std::nullopt;
    }
    return root;
}

template <class J>
std::optional<J> SafeJson::Load(const std::string& path, std::string_view what) {
    std::string error;
    auto text = ReadFile(path, error);
    if (!text) {
        Log::Error(std::string(what) + " " + path + ": cannot be read (" + error + ")");
        return std::nullopt;
    }
    auto j = Parse<J>(*text, error);
    if (!j) Log::Error(std::string(what) + " " + path + ": " + error);
    return j;
}

template std::optional<nlohmann::json> SafeJson::Parse<nlohmann::json>(std::string_view, std::string&, int,
                                                                       std::size_t);
template std::optional<nlohmann::ordered_json> SafeJson::Parse<nlohmann::ordered_json>(std::string_view,
                                                                                       std::string&, int,
                                                                                       std::size_t);
template std::optional<nlohmann::json> SafeJson::Load<nlohmann::json>(const std::string&, std::string_view);
template std::optional<nlohmann::ordered_json> SafeJson::Load<nlohmann::ordered_json>(const std::string&,
                                                                                      std::string_view);

}  // namespace engine
