#pragma once
#include <string>

namespace scrivel {

enum class AdsPlace : int { Pass = 1, Home = 2, BackGround = 3, Refresh = 4 };

// The one receiver of ad results (the reward flows).
class IAdListener {
public:
    virtual ~IAdListener() = default;
    virtual void OnRewardedVideoFinished(bool isRewarded) = 0;
    virtual void OnInterstitialAdEnd(const std::string& channelName) = 0;
    virtual void OnShowVideoAdBegin() = 0;
    virtual void OnShowVideoAdEnd() = 0;
};

}  // namespace scrivel
