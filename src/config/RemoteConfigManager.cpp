/*
 * Passes remote configuration queries to static calls on the Android side and keeps one callback
 * for newly arrived values.
 */
#include "config/RemoteConfigManager.h"

#include "platform/AndroidUtils.h"

namespace scrivel {

// A new callback replaces the earlier one. Past notifications are not repeated for it.
void RemoteConfigManager::SetRemoteConfigReceivedCallback(std::function<void()> callback) {
    remoteReceivedCB = std::move(callback);
}

void RemoteConfigManager::OnRemoteConfigReceived() {
    // A copy: the callback may replace itself while it runs.
    if (auto cb = remoteReceivedCB) cb();
}

bool RemoteConfigManager::IsRemoteConfigReady() {
    return AndroidUtils::Instance()->CallStaticReturnInt("isRemoteConfigReady") > 0;
}

std::string RemoteConfigManager::GetRemoteConfig(const std::string& key) {
    return AndroidUtils::Instance()->CallStaticReturnStr("getRemoteConfig", {key});
}

}  // namespace scrivel
