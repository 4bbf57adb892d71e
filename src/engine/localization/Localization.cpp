/*
 * Looks up texts by term key in tables that are loaded per language and cached in tables_. Lookup
 * tries the current language and then English, calling TableOf, which reads and parses a table on
 * first use through the installed reader. GetTerm and FindTerm differ in whether a miss is logged
 * and how it is returned, while FormatText fills numbered placeholders in a finished text.
 * Changing the reader or the folder clears the cache, so later lookups read from the new source.
 */
#include "engine/localization/Localization.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace engine {
namespace {

// The one place that touches the disk; the engine's resource loader can take its place.
std::optional<std::string> ReadTextFile(const std::string& file) {
    // The detailed reason is dropped here; TableOf logs the missing table with its language and
    // path.
    std::string error;
    return SafeJson::ReadFile(file, error);
}

// Language names become file names, so only plain words are allowed ("Chinese", "English_UK").
bool IsPlainName(std::string_view name) {
    // Dots and slashes fail the test below, so "a/b" is refused and the path TableOf builds stays
    // directly inside the folder.
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

Localization::Localization() = default;

void Localization::SetResourceRoot(const std::string& root) {
    // The root is captured by value because the reader outlives this call. With root "data", the
    // path "Scrivel/Localization/English" becomes "data/Scrivel/Localization/English.json".
    SetReader([root](const std::string& path) { return ReadTextFile(root + "/" + path + ".json"); });
}

void Localization::SetReader(TextReader reader) {
    reader_ = std::move(reader);
    Reload();
}

void Localization::SetFolder(std::string folder) {
    folder_ = std::move(folder);
    Reload();
}

void Localization::Reload() {
    tables_.clear();
    reported_.clear();
}

bool Localization::SetLanguage(std::string_view name) {
    if (!IsPlainName(name)) {
        Log::Error("localization: refusing language name '" + std::string(name) + "'; keeping " + language_);
        return false;
    }
    language_ = std::string(name);
    // Loading at once brings a missing or broken table to light at the switch instead of at the
    // first term. A valid table without any texts also gives false.
    const auto& table = TableOf(language_);
    return !table.empty();
}

// The returned reference stays valid while other languages are loaded, because std::map does not
// move its elements on insertion. Lookup depends on this when it holds the current table and loads
// the English one. Reload ends that validity.
const Localization::Table& Localization::TableOf(const std::string& language) {
    if (const auto it = tables_.find(language); it != tables_.end()) return it->second;
    // Stored even when empty, so a broken table is reported once, not at every term.
    Table& table = tables_[language];
    const std::string path = folder_ + "/" + language;
    if (!reader_) {
        Log::Error("localization: no resource reader set; cannot read " + path);
        return table;
    }
    const std::optional<std::string> text = reader_(path);
    if (!text) {
        Log::Error("localization: no table for language " + language + " at " + path);
        return table;
    }
    std::string error;
    const auto parsed = SafeJson::Parse<nlohmann::json>(*text, error);
    if (!parsed || !parsed->is_object()) {
        Log::Error("localization: " + path + " is not a JSON object of term → text (" +
                   (parsed ? std::string(parsed->type_name()) : error) + "); language " + language +
                   " has no texts");
        return table;
    }
    const nlohmann::json& json = *parsed;
    for (const auto& [key, value] : json.items()) {
        // One bad entry costs only itself; the remaining terms are still loaded.
        if (!value.is_string()) {
            Log::Warning("localization: term '" + key + "' in " + path + " is not a text; skipped");
            continue;
        }
        table[key] = value.get<std::string>();
    }
    return table;
}

std::optional<std::string> Localization::Lookup(std::string_view key, bool report) {
    const Table& current = TableOf(language_);
    if (const auto it = current.find(key); it != current.end()) return it->second;
    if (language_ != kFallbackLanguage) {
        const Table& fallback = TableOf(std::string(kFallbackLanguage));
        if (const auto it = fallback.find(key); it != fallback.end()) {
            // The language prefix gives a term its own warning for each language that lacks it,
            // while the bare key below marks terms found in neither table. Testing report first
            // keeps FindTerm from using up a warning that GetTerm would later give.
            if (report && reported_.insert(language_ + ":" + std::string(key)).second) {
                Log::Warning("localization: term '" + std::string(key) + "' has no " + language_ +
                             " text; using English");
            }
            return it->second;
        }
    }
    if (report && reported_.insert(std::string(key)).second) {
        Log::Warning("localization: unknown term '" + std::string(key) + "'; showing the key");
    }
    return std::nullopt;
}

std::string Localization::GetTerm(std::string_view key) {
    std::optional<std::string> text = Lookup(key, true);
    return text ? std::move(*text) : std::string();
}

std::optional<std::string> Localization::FindTerm(std::string_view key) {
    return Lookup(key, false);
}

// Works in one pass from left to right: "{0} of {1}" with 3 and 10 gives "3 of 10". Inserted
// arguments are not scanned again, so an argument that itself contains "{1}" appears unchanged.
std::string Localization::FormatText(std::string_view pattern, std::span<const std::string> args,
                                     std::string_view key) {
    std::string out;
    out.reserve(pattern.size());
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '{') {
            size_t j = i + 1;
            size_t index = 0;
            bool digits = false;
            // At most 6 digits, so the index cannot overflow.
            while (j < pattern.size() && j - i <= 6 && pattern[j] >= '0' && pattern[j] <= '9') {
                index = index * 10 + static_cast<size_t>(pattern[j] - '0');
                digits = true;
                ++j;
            }
            // A placeholder needs a digit and then the closing brace straight after the digits.
            // "{}", "{a}" and the seven-digit "{1234567}" fail this and are copied character by
            // character.
            if (digits && j < pattern.size() && pattern[j] == '}') {
                if (index < args.size()) {
                    out += args[index];
                } else {
                    // Copies the placeholder as it was written, so "{007}" keeps its zeros
                    // although the warning names index 7.
                    out.append(pattern.substr(i, j + 1 - i));
                    Log::Warning("localization: text of '" + std::string(key) + "' has placeholder {" +
                                 std::to_string(index) + "} but only " + std::to_string(args.size()) +
                                 " argument(s)");
                }
                i = j + 1;
                continue;
            }
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace engine
