#pragma once
#include <string>
#include <utility>
#include <vector>

#include "app/SceneSingleton.h"

namespace scrivel {

// Event parameters: string to string, in insertion order.
using EventParams = std::vector<std::pair<std::string, std::string>>;

class AnalyseManager : public SceneSingleton<AnalyseManager> {
public:
    void TrackEvent(const std::string& name, const EventParams& obj, bool ignorePrefix = false);
    void TrackEvent(const std::string& name, bool ignorePrefix = false) { TrackEvent(name, EventParams{}, ignorePrefix); }
    void TrackLoginEvent();
    // Compact JSON object of string values in insertion order: {"level":"3"}.
    static std::string ToJson(const EventParams& obj);
};

}  // namespace scrivel
