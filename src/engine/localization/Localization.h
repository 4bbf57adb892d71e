#pragma once
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// The texts the player reads, by term key, in the current language.
//
// One table per language, a flat JSON object of term → text, read on first use from
// <folder>/<Language> (".json" on disk). A term missing from the current language falls back to
// English, then to empty text; each missing term is reported once. Texts may carry
// positional placeholders {0}, {1}, … filled by Format.
class Localization {
public:
    // Reads a table's text by resource path (no extension); nullopt when there is none.
    using TextReader = std::function<std::optional<std::string>(const std::string& path)>;

    static constexpr std::string_view kFallbackLanguage = "English";
    static constexpr std::string_view kDefaultFolder = "Scrivel/Localization";

    // Starts in English with no reader: until one is set every term reads as its key.
    Localization();

    // Reads tables as files: <root>/<path>.json.
    void SetResourceRoot(const std::string& root);
    void SetReader(TextReader reader);
    // The resource folder of the tables; kDefaultFolder unless set.
    void SetFolder(std::string folder);

    // Makes `name` ("Chinese", "English", …) the current language and reads its table. A name
    // that is not a plain word is refused (false, language unchanged); a language without a
    // table is kept, with an error line, and its terms come from English (false).
    bool SetLanguage(std::string_view name);
    const std::string& CurrentLanguage() const { return language_; }

    // The text of `key`: current language, else English, else empty text.
    std::string GetTerm(std::string_view key);
    // The text of `key` from the current language or English; nullopt (and no log line) when
    // neither has it — for views where a missing term leaves the label empty.
    std::optional<std::string> FindTerm(std::string_view key);

    // GetTerm(key) with {0}, {1}, … replaced by the arguments in order. Arguments are strings or
    // numbers; floating-point numbers print in their shortest exact form (1.5, 2).
    template <typename... Args>
    std::string Format(std::string_view key, const Args&... args) {
        const std::vector<std::string> list{ToText(args)...};
        return FormatText(GetTerm(key), list, key);
    }
    // Replaces each {n} whose n is below args.size(); other braces stay as written, and a
    // placeholder without its argument is reported (with `key` naming the text) and kept.
    static std::string FormatText(std::string_view pattern, std::span<const std::string> args,
                                  std::string_view key = {});

    // Forgets the loaded tables (they are read again on next use) and the reported terms.
    void Reload();

private:
    using Table = std::map<std::string, std::string, std::less<>>;

    const Table& TableOf(const std::string& language);
    std::optional<std::string> Lookup(std::string_view key, bool report);

    static std::string ToText(const std::string& s) { return s; }
    static std::string ToText(std::string_view s) { return std::string(s); }
    static std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
    template <typename T>
    requires std::is_arithmetic_v<T>
    static std::string ToText(T value) {
        if constexpr (std::is_same_v<T, bool>) {
            return value ? "true" : "false";
        } else {
            char buf[64];
            const auto result = std::to_chars(buf, buf + sizeof buf, value);
            return std::string(buf, result.ptr);
        }
    }

    TextReader reader_;
    std::string folder_{kDefaultFolder};
    std::string language_{kFallbackLanguage};
    std::map<std::string, Table, std::less<>> tables_;
    std::set<std::string, std::less<>> reported_;
};

}  // namespace engine
