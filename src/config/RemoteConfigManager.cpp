#include "config/RemoteConfigManager.h"

namespace scrivel {

void RemoteConfigManager::SetRemoteConfigReceivedCallback(std::function<void()> callback) {
    remoteReceivedCB = std::move(callback);
}

void RemoteConfigManager::OnRemoteConfigReceived() {
    // A copy: the callback may replace itself while it runs.
    if (auto cb = remoteReceivedCB) cb();
}

bool RemoteConfigManager::IsRemoteConfigReady() {
    return source_ && source_->IsRemoteConfigReady() > 0;
}

std::string RemoteConfigManager::GetRemoteConfig(const std::string& key) {
    return source_ ? source_->GetRemoteConfig(key) : std::string();
}

}  // namespace scrivel
