#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace scrivel {

struct InterstitialReturnInfo {
    std::string channelName;
};
struct VideoReturnInfo {
    bool isSkipped = false;
    // False when the message was not the JSON it should be; such a video never counts as earned.
    bool valid = false;
    bool earned() const { return valid && !isSkipped; }
};

// Receives the native SDK's messages (on the object "NativeCallBack") and hands them on.
class NativeCallBack : public engine::Component {
public:
    void HandleMessage(const std::string& method, const std::string& arg);

    void OnInterstitialAdFinished(const std::string& str);
    void OnVideoAdFinished(const std::string& str);
    void OnShowVideoAdBegin(const std::string& str);
    void OnShowVideoAdEnd(const std::string& str);
    void OnShowInterstitialAdStart(const std::string& str);
    void OnRemoteConfigReceived(const std::string& str);

    // Message text → record. Text that is not the JSON it should be gives one warning and defaults.
    static InterstitialReturnInfo ParseInterstitial(const std::string& str);
    static VideoReturnInfo ParseVideo(const std::string& str);
};

}  // namespace scrivel
