#include "engine/core/SafeJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
