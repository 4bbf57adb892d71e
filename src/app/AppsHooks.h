#pragma once
#include <functional>
#include <map>
#include <string>

namespace scrivel {

// The calls the title catalogue makes into services that live elsewhere: the ads manager,
// analytics, audio, render quality, the player record, the reward flow and the preference store.
// Each service points its hook at itself when it starts; until then the default below stands in.
struct AppsHooks {
    using Params = std::map<std::string, std::string>;

    // Ads manager: start every placement's timer at `seconds`; change the interstitial interval.
    std::function<void(int seconds)> adsInit;
    std::function<void(int seconds)> adsSetAdInterval;
    // Analytics: the login event; an event sent without the title prefix.
    std::function<void()> trackLoginEvent;
    std::function<void(const std::string& name, const Params& params)> trackEventNoPrefix;
    // Audio.
    std::function<bool()> isMusicPlaying;
    std::function<void()> stopAllMusic;
    // Render quality: multisample count.
    std::function<void(int samples)> setAntiAliasing;
    // Player record and reward flow of this title.
    std::function<int()> playerDiamonds;
    std::function<void(const std::string& rewardName, std::function<void(bool)> resultAction)>
        checkAndShowRewardVideo;
    // The device's language name ("ChineseSimplified", "English", …).
    std::function<std::string()> systemLanguage;
    // Preference store.
    std::function<std::string(const std::string& key, const std::string& def)> prefsGetString;
    std::function<void(const std::string& key, const std::string& value)> prefsSetString;
    std::function<void(const std::string& key, int value)> prefsSetInt;

    static AppsHooks& Get();
    // Puts every hook back to its default.
    static void Reset();
};

}  // namespace scrivel
