#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/AppName.h"
#include "app/PromCfg.h"
#include "app/SceneSingleton.h"

namespace scrivel {

// The title catalogue: which title runs, the interstitial interval of each title, the server
// configuration that may change those intervals, and the cross-promotion pick.
class AppsMan : public SceneSingleton<AppsMan> {
public:
    AppName currentAppName = static_cast<AppName>(0);
    // Titles selected since the last "Common_PlayCount" event.
    int currentPlayCount = 0;
    // Title prefix → interstitial interval in seconds.
    std::map<std::string, int> adsIntervalMap;
    bool openedTest = false;
    std::vector<PromCfg> promCfgs;
    bool openZoomItem = false;
    bool crossOpened = false;
    // Selections per title since the app started (not stored).
    std::map<AppName, int> playedCountMap;

    // Once, at boot, after AppPlayerMan::InitData.
    void Init();
    void SelectApp(AppName appName);
    void OnAppExited(AppName appName);
    void OnAppEntered(AppName appName);

    void UpdateAdsInterval();
    int GetAdsInterval(AppName appName) const;
    int GetAdsDefaultInterval() const;

    void RequestServerCfg();
    // What RequestServerCfg does with the answer. The server's flags are stored only once the
    // tables are known good (the answer often comes first); until then they wait in memory.
    void OnServerCfgResponse(bool ok, const std::string& s);
    // Stores what waited for the tables (called once they have loaded).
    void ReleaseWrites();

    static std::string GetAppPrefix(AppName appName);
    std::string GetCurrentAppPrefix() const;
    AppName GetCurrentName() const { return currentAppName; }
    int GetPlayedCount(AppName name) const;

    int GetMinPlayCount(AppName excludeAppName) const;
    int GetHighPriority(const std::vector<PromCfg>& appList) const;
    // A row for cross-promotion: least played, then highest priority, then at random. A row with
    // name None when every row is excluded.
    PromCfg GetRandomPromCfg(AppName excludeAppName);
    const std::vector<PromCfg>& GetAppConfigs() const { return promCfgs; }

    static void LogAppAction(const std::string& actionName, AppName appName);
    // When the app goes to the background.
    void FlushTrackLog();

    bool IsUnion() const { return false; }
    bool IsCrossOpened() const { return crossOpened; }
    bool IsChinese() const;

    int GetDiamonds() const;
    int GetWatchAdsDiamonds() const;
    void CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> resultAction);

    void SeedRandom(uint32_t seed) { rng_.seed(seed); }

private:
    // Seeded from the run's seed in Init (a fixed seed outside a running engine), so a replay picks
    // the same titles.
    std::mt19937 rng_{1u};
    bool unionToStore_ = false;
};

}  // namespace scrivel
