/*
 * Reads a server's JSON answer into a ServerCfg of two intervals and two switches. Parse gives
 * none unless the text is a JSON object. Within an object each field stands alone: a missing, null
 * or unusable one becomes 0 or false and does not affect the others.
 */
#include "app/ServerCfg.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace scrivel {
namespace {

// A missing or null field gives 0 silently; a value of another type, or one out of range, gives 0
// with a warning.
int ReadInt(const nlohmann::json& j, const char* field) {
    const auto it = j.find(field);
    if (it == j.end() || it->is_null()) return 0;
    if (it->is_number_integer()) {
        // Holds both signed and unsigned integers; anything past 32 bits is not an interval.
        if (it->is_number_unsigned()) {
            // Compared as 64 bits before narrowing: 3000000000 is above 2147483647, so it ends in
            // the warning instead of wrapping to a negative interval.
            const auto v = it->get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(v);
        } else {
            const auto v = it->get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                return static_cast<int>(v);
            }
        }
    }
    engine::Log::Warning(std::string("ServerCfg: \"") + field + "\" is not a 32-bit integer (" +
                         it->type_name() + "); ignored");
    return 0;
}

// Takes only true and false. A 1 or the text "true" is not converted but logged and read as false.
bool ReadBool(const nlohmann::json& j, const char* field) {
    const auto it = j.find(field);
    if (it == j.end() || it->is_null()) return false;
    if (it->is_boolean()) return it->get<bool>();
    engine::Log::Warning(std::string("ServerCfg: \"") + field + "\" is not a boolean (" +
                         std::string(it->type_name()) + "); ignored");
    return false;
}

}  // namespace

std::optional<ServerCfg> ServerCfg::Parse(std::string_view text) {
    std::string error;
    const auto parsed = engine::SafeJson::Parse<nlohmann::json>(text, error);
    if (!parsed || !parsed->is_object()) {
        engine::Log::Warning("ServerCfg: the answer is not a JSON object (" +
                             (parsed ? std::string(parsed->type_name()) : error) +
                             "); configuration unchanged");
        // None, not a default ServerCfg, so the caller can tell an unusable answer from one that
        // holds only zeros.
        return std::nullopt;
    }
    const nlohmann::json& j = *parsed;
    ServerCfg cfg;
    cfg.longInterval = ReadInt(j, "longInterval");
    cfg.shortInterval = ReadInt(j, "shortInterval");
    cfg.union3 = ReadBool(j, "union3");
    cfg.noUnion3 = ReadBool(j, "noUnion3");
    return cfg;
}

}  // namespace scrivel
