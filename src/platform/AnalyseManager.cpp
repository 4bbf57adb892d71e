/*
 * Turns an event's parameters into JSON and passes them with the event's name to the native SDK,
 * adding the scene's prefix unless told not to.
 */
#include "platform/AnalyseManager.h"

#include <nlohmann/json.hpp>

#include "app/AppConstant.h"
#include "engine/core/Log.h"
#include "platform/AndroidUtils.h"

namespace scrivel {

std::string AnalyseManager::ToJson(const EventParams& obj) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // A repeated key keeps its first position and takes the last value: a=1, a=2 gives {"a":"2"}.
    for (const auto& [k, v] : obj) j[k] = v;
    return j.dump();
}

void AnalyseManager::TrackEvent(const std::string& name, const EventParams& obj, bool ignorePrefix) {
    const std::string eventName = ignorePrefix ? name : AppConstant::ScenePrefix + name;
    const std::string param = ToJson(obj);
    engine::Log::Info("trackEvent:" + eventName + ",param:" + param);
    AndroidUtils::Instance()->CallStatic("trackEvent", {eventName, param});
}

void AnalyseManager::TrackLoginEvent() { AndroidUtils::Instance()->CallStatic("trackLogin"); }

}  // namespace scrivel
