/*
 * Turns the framework's record into JSON and back, with titles stored by name in the counts and by
 * number for the latest one. Reading starts from a default record and fills in only what passes
 * its checks, so one bad entry costs that entry and not the whole record. Only text that is not a
 * JSON object yields nothing.
 */
#include "app/AppPlayerInfo.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SafeJson.h"

namespace scrivel {

AppPlayerInfo AppPlayerInfo::CreateDefault() {
    return AppPlayerInfo{};
}

void AppPlayerInfo::FixPlayer(AppPlayerInfo& /*player*/) {}

std::string AppPlayerInfo::ToJson() const {
    // ordered_json keeps "playCount" before "latestPlayApp".
    nlohmann::ordered_json counts = nlohmann::ordered_json::object();
    // Titles are written in enumerator order, as the map sorts them. A key that is not a title
    // would be dropped on the next read.
    for (const auto& [name, count] : playCount) counts[std::string(AppNameText(name))] = count;
    nlohmann::ordered_json j;
    j["playCount"] = std::move(counts);
    j["latestPlayApp"] = static_cast<int32_t>(latestPlayApp);
    return j.dump();
}

std::optional<AppPlayerInfo> AppPlayerInfo::FromJson(std::string_view text) {
    std::string error;
    const auto parsed = engine::SafeJson::Parse<nlohmann::json>(text, error);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& j = *parsed;
    AppPlayerInfo info;
    if (const auto it = j.find("playCount"); it != j.end()) {
        if (!it->is_object()) {
            engine::Log::Warning("AppPlayerInfo: \"playCount\" is not an object; counts start afresh");
        } else {
            for (const auto& [key, value] : it->items()) {
                const auto name = AppNameFromText(key);
                // The second test is needed because AppNameFromText also accepts "None", which
                // cannot have a count.
                if (!name || !IsTitle(*name)) {
                    engine::Log::Warning("AppPlayerInfo: unknown title \"" + key +
                                         "\" in playCount; left out");
                    continue;
                }
                // The kind is tested first, since get on a string would throw; 3.0 is refused as a
                // float. An unsigned value such as 2^63 turns negative in int64_t and fails the
                // second test. The upper bound keeps the cast to int exact.
                if (!value.is_number_integer() || value.get<int64_t>() < 0 ||
                    value.get<int64_t>() > std::numeric_limits<int>::max()) {
                    engine::Log::Warning("AppPlayerInfo: play count of \"" + key +
                                         "\" is not a count; left out");
                    continue;
                }
                info.playCount[*name] = static_cast<int>(value.get<int64_t>());
            }
        }
    }
    if (const auto it = j.find("latestPlayApp"); it != j.end()) {
        // Here -1 is allowed, as it is the stored form of None; 20 is the last title that fits.
        const bool fits =
            it->is_number_integer() && it->get<int64_t>() >= -1 && it->get<int64_t>() < kAppCount;
        if (fits) {
            info.latestPlayApp = static_cast<AppName>(it->get<int64_t>());
        } else {
            engine::Log::Warning("AppPlayerInfo: \"latestPlayApp\" is not a title; reads as none");
        }
    }
    return info;
}

}  // namespace scrivel
