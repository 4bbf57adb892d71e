#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/SceneSingleton.h"
#include "config/RemoteConfigSource.h"

namespace scrivel {

// Thin access to the SDK's remote configuration.
class RemoteConfigManager : public SceneSingleton<RemoteConfigManager> {
public:
    std::function<void()> remoteReceivedCB;

    void SetRemoteConfigReceivedCallback(std::function<void()> callback);
    // The SDK has new values: runs the stored callback, if any.
    void OnRemoteConfigReceived();
    bool IsRemoteConfigReady();
    // "" when there is no value (or no source yet).
    std::string GetRemoteConfig(const std::string& key);

    void SetSource(std::shared_ptr<RemoteConfigSource> source) { source_ = std::move(source); }

private:
    std::shared_ptr<RemoteConfigSource> source_;
};

}  // namespace scrivel
