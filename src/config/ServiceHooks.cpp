/*
 * Forwards each service call to its installed function, or writes a log line when there is none.
 */
#include "config/ServiceHooks.h"

#include "engine/core/Log.h"

namespace scrivel {

void ServiceHooks::TrackEvent(const std::string& name, const Params& params) {
    if (trackEvent) return trackEvent(name, params);
    std::string line = "analytics event " + name;
    // Parameters keep their order, giving for example "analytics event WatchGetSkin skinId=7".
    for (const auto& [k, v] : params) line += " " + k + "=" + v;
    engine::Log::Info(line);
}

void ServiceHooks::PlayEffect(const std::string& key) {
    if (playEffect) return playEffect(key);
    engine::Log::Info("effect " + key);
}

void ServiceHooks::VibrateShort() {
    if (vibrateShort) return vibrateShort();
    engine::Log::Info("vibrate short");
}

}  // namespace scrivel
