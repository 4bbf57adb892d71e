#pragma once
#include <string>

namespace scrivel {

// Where remote configuration values come from: the native SDK on a phone, its simulator on the
// desktop (answering from the settings "sdk.remoteConfig"). The SDK bridge installs one with
// RemoteConfigManager::SetSource and, when the SDK reports new values ("onRemoteConfigReceived"),
// calls RemoteConfigManager::OnRemoteConfigReceived() on the main thread.
class RemoteConfigSource {
public:
    virtual ~RemoteConfigSource() = default;
    // The SDK's "isRemoteConfigReady" answer; the values are ready when it is > 0.
    virtual int IsRemoteConfigReady() = 0;
    // The SDK's "getRemoteConfig" answer for `key`; "" when it has no value.
    virtual std::string GetRemoteConfig(const std::string& key) = 0;
};

}  // namespace scrivel
