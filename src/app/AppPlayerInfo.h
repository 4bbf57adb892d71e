#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/AppName.h"

namespace scrivel {

// The framework's own stored record: how often each title was selected, and the last one.
// Stored as compact JSON: {"playCount":{"Scrivel":3},"latestPlayApp":15}.
struct AppPlayerInfo {
    std::map<AppName, int> playCount;
    AppName latestPlayApp = AppName::None;

    static AppPlayerInfo CreateDefault();
    // Repairs a loaded record; the record has nothing to repair yet.
    static void FixPlayer(AppPlayerInfo& player);

    std::string ToJson() const;
    // Nothing when the text is not a JSON object. Entries that do not fit (unknown title names,
    // counts that are not integers, a latestPlayApp outside the titles) are logged and left out.
    static std::optional<AppPlayerInfo> FromJson(std::string_view text);

    bool operator==(const AppPlayerInfo&) const = default;
};

}  // namespace scrivel
