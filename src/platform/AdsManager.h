#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/SceneSingleton.h"
#include "platform/IAdListener.h"

namespace scrivel {

struct AdPlaceInfo {
    int interval = 0;               // ms between two interstitials of this placement
    std::int64_t lastShowTime = 0;  // ms
};

// Every advertisement goes through here: the interstitial frequency policy, the SDK's ad messages
// turned into listener calls, and the game's audio paused while an ad covers the screen.
//
// An ad the SDK never answers for does not hold the game for ever: when an interstitial or a video
// asked for has not ended after "ads.answerTimeoutSeconds" of the game's clock, it is taken as
// ended (a video as not earned), and the late messages of that ad, should they still come, are
// dropped.
class AdsManager : public SceneSingleton<AdsManager> {
public:
    std::map<AdsPlace, AdPlaceInfo> adPlaceMap;
    IAdListener* adListener = nullptr;
    std::int64_t disableInterstitialTime = 0;
    std::int64_t lastInterstitialTime = 0;
    std::int64_t lastRewardedTime = 0;
    AdsPlace currentPlace = AdsPlace::Pass;
    bool enabledInterstitialAd = true;
    std::function<void()> interstitialFinishAction;
    bool canResume = false;

    static std::string GetAdsPlaceName(AdsPlace place);
    static std::string PlaceEnumName(AdsPlace place);

    void Init(int defaultAdInteval);
    void SetAdInterval(int interval);
    void SetAdListener(IAdListener* listener) { adListener = listener; }
    bool ShowInterstitial(AdsPlace place, std::function<void()> endCallback);
    bool IsInterstitialAdReady(const std::string& placement);
    bool IsInterstitialDisabled() const;
    void DisableInterstitialWithTime(std::int64_t seconds);
    void EnabledInterstitial(bool e) { enabledInterstitialAd = e; }
    void SetInterstitialShowed(AdsPlace place);
    bool IsRewardVideoReady();
    // False when no video could be asked for (nothing is shown then).
    bool ShowRewardVideoAd(const std::string& placement);
    void ShowBannerAd(const std::string& placement);
    void RemoveBannerAd(const std::string& placement);
    bool IsShowBannerAds(const std::string& placement);
    bool IsShowNativeAd(const std::string& placement);
    void ShowNativeAd(const std::string& placement, int x, int y);
    void RemoveNativeAd(const std::string& placement);
    void PauseAudio();
    void ResumeAudio();

    void OnAdStart();
    void OnAdFinished(const std::string& str);
    void OnVideoAdFinished(const std::string& str);
    void OnShowVideoAdBegin();
    void OnShowVideoAdEnd();

    void Update() override;
    // Whether an ad asked for is still to end (the time-out runs for it).
    bool awaitingInterstitial() const { return interstitialAskedAt_ >= 0.0f; }
    bool awaitingVideo() const { return videoAskedAt_ >= 0.0f; }

private:
    void TrackBoth(const std::string& event, bool withGame);
    void EndInterstitial();
    void EndVideo();
    float AnswerTimeout();

    // The game's unscaled clock when the ad was asked for; negative when none is awaited.
    float interstitialAskedAt_ = -1.0f;
    float videoAskedAt_ = -1.0f;
    // The ad was given up on; its messages, if they still come, are not its game's any more.
    bool interstitialTimedOut_ = false;
    bool videoTimedOut_ = false;
    float answerTimeout_ = -1.0f;
};

}  // namespace scrivel
