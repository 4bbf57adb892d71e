#pragma once
#include <functional>
#include <string>

#include "app/SceneSingleton.h"

namespace scrivel {

// Thin access to the SDK's remote configuration. The native callback receiver hands it the SDK's
// "onRemoteConfigReceived" from the moment it exists.
class RemoteConfigManager : public SceneSingleton<RemoteConfigManager> {
public:
    std::function<void()> remoteReceivedCB;

    void SetRemoteConfigReceivedCallback(std::function<void()> callback);
    // The SDK has new values: runs the stored callback, if any.
    void OnRemoteConfigReceived();
    // SDK "isRemoteConfigReady" > 0.
    bool IsRemoteConfigReady();
    // SDK "getRemoteConfig"; "" when there is no value.
    std::string GetRemoteConfig(const std::string& key);
};

}  // namespace scrivel
