#pragma once
#include <functional>
#include <string>

#include "app/SceneSingleton.h"
#include "config/BoxConfig.h"
#include "config/ItemConfig.h"
#include "config/SkinConfig.h"
#include "platform/IAdListener.h"

namespace scrivel {

// The reward service: every rewarded video of the game is asked for here, this decides whether the
// video earned its reward, and it grants diamonds, skins and prizes. The single listener of the ads
// manager.
//
// One video is pending at a time. Every request hears back exactly once: true after an earned video,
// false when no video could be shown, when the video was not earned, or when a newer request took
// its place.
class StoreMan : public SceneSingleton<StoreMan>, public IAdListener {
public:
    // Seconds between the end of a video and the decision.
    static constexpr float DECISION_DELAY = 0.5f;

    std::string rewardVideoName;
    std::function<void(bool)> watchAdsAction;
    bool isRewarded = false;

    // Registers this service as the ads manager's listener (at boot).
    void Init();
    // Asks for a rewarded video named `rewardName`. `resultAction` may be empty: an earned video
    // then grants the standard diamonds through the get-item dialog.
    void CheckAndShowRewardVideo(const std::string& rewardName, std::function<void(bool)> resultAction);

    void OnRewardedVideoFinished(bool rewarded) override;
    void OnInterstitialAdEnd(const std::string& channelName) override;
    void OnShowVideoAdBegin() override;
    void OnShowVideoAdEnd() override;
    void OnRewardedVideoRewarded();

    // Diamonds for a video without a result action; the price of a random skin unlock.
    static int GetWatchAdsDiamonds() { return 200; }
    static int GetRandomCostDiamonds() { return 500; }

    void ClaimSkin(const SkinConfig& skinCfg);
    // The result dialog's multiplier offer: a multiplier drawn before the video, shown in the lucky
    // spin after an earned one; `callback` gets it, or 0 when no video was watched.
    void CheckAndGetRandomMulti(const std::string& name, std::function<void(int)> callback);
    // A random amount of diamonds for a video, shown in the lucky spin and then handed over;
    // `callback` runs only when no video was watched.
    void CheckAndGetRandomDiamonds(const std::string& name, std::function<void()> callback);
    void ClaimBoxReward(const BoxConfig& boxConfig);
    // Shows the prize in the get-item dialog; grants it when the dialog closes.
    void PopupRewardItemDlg(const ItemConfig& itemCfg, const std::string& rewardName,
                            std::function<void()> callback);
    void PopupDoubleItemDlg(const ItemConfig& itemCfg, const std::string& rewardName,
                            std::function<void()> callback);
    // Grants a prize (`d`: doubled), then runs `callback`.
    void ClaimItemReward(const ItemConfig& itemCfg, const std::string& rewardName, bool d,
                         std::function<void()> callback);

    void OnDestroy() override;

private:
    // Hands a pending action its answer once, clearing it first so it can ask again.
    void Answer(bool result);
};

}  // namespace scrivel
