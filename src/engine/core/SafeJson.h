#pragma once
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads JSON that comes from outside the program (files, the preference store, the server, the
// SDK, the command line). Nothing it is given can crash or hang it: files must be regular files
// under a size cap, nesting is limited before any value is built, and every fault (malformed
// text, a number too large for its type, too deep, too big) comes back as one message naming the
// place ("line 3, column 12: number overflow parsing '1e999'").
class SafeJson {
public:
    // Far above every shipped file (the largest is under 100 KB) and every stored record.
    static constexpr std::size_t kMaxBytes = 1u << 20;
    // Shipped files nest about a dozen levels; our walkers recurse once per level.
    static constexpr int kMaxDepth = 64;

    // The whole file, when it is a regular file of at most `maxBytes`; else none and the fault.
    // Never blocks on a pipe or a device.
    static std::optional<std::string> ReadFile(const std::string& path, std::string& error,
                                               std::size_t maxBytes = kMaxBytes);

    // The parsed text; none and the fault (with its line and column) when it is not one JSON
    // value of at most `maxDepth` levels and `maxBytes` bytes.
    template <class J>
    static std::optional<J> Parse(std::string_view text, std::string& error, int maxDepth = kMaxDepth,
                                  std::size_t maxBytes = kMaxBytes);

    // ReadFile then Parse; on a fault writes one error line "<what> <path>: <fault>".
    template <class J>
    static std::optional<J> Load(const std::string& path, std::string_view what);

    // The deepest nesting of arrays and objects in a text, counted without parsing it; stops
    // counting (and returns) as soon as `limit` is passed, with the byte in `at`.
    static int Depth(std::string_view text, int limit, std::size_t& at);
};

extern template std::optional<nlohmann::json> SafeJson::Parse<nlohmann::json>(std::string_view, std::string&,
                                                                              int, std::size_t);
extern template std::optional<nlohmann::ordered_json> SafeJson::Parse<nlohmann::ordered_json>(
    std::string_view, std::string&, int, std::size_t);
extern template std::optional<nlohmann::json> SafeJson::Load<nlohmann::json>(const std::string&,
                                                                             std::string_view);
extern template std::optional<nlohmann::ordered_json> SafeJson::Load<nlohmann::ordered_json>(
    const std::string&, std::string_view);

}  // namespace engine
