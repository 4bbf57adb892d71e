#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/SceneSingleton.h"

namespace scrivel {

// The calls the game data makes into services of the platform layer: analytics, sound effects and
// vibration. The platform layer sets the functions at boot (TrackEvent of the analytics manager with
// the title prefix, the audio player's effect by key, its short vibration). Until a function is set
// the call writes an information line instead, so nothing is lost silently.
class ServiceHooks : public SceneSingleton<ServiceHooks> {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    std::function<void(const std::string& name, const Params& params)> trackEvent;
    std::function<void(const std::string& key)> playEffect;
    std::function<void()> vibrateShort;

    // An analytics event sent with the title prefix.
    void TrackEvent(const std::string& name, const Params& params);
    void PlayEffect(const std::string& key);
    void VibrateShort();
};

}  // namespace scrivel
