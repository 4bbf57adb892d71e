#include "config/GameMan.h"

#include <cctype>

#include "config/ConfigMan.h"
#include "config/RemoteConfigManager.h"
#include "engine/core/Log.h"
#include "platform/AnalyseManager.h"
#include "player/PlayerMan.h"

namespace scrivel {
namespace {

// Group names are short words. Anything else in the remote value is a fault of the remote side:
// it is not stored, so it cannot end up in the record or in a table path.
bool PlausibleGroupName(const std::string& value) {
    if (value.size() > 32) return false;
    for (const unsigned char c : value)
        if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
    return true;
}

}  // namespace

// ---- A/B group -----------------------------------------------------------------------------

bool GameMan::IsNewGroup() const {
    const std::string& g = PlayerMan::Instance()->player.groupName;
    return g == "b" || g == "c";
}

bool GameMan::NoneUpgradeGroup() const {
    return PlayerMan::Instance()->player.groupName == "d";
}

void GameMan::RegisterRemoteConfig() {
    if (!PlayerMan::Instance()->player.groupName.empty()) return;
    RemoteConfigManager::Instance()->SetRemoteConfigReceivedCallback(
        [] { GameMan::Instance()->FlushGroup(); });
    FlushGroup();
}

void GameMan::FlushGroup() {
    RemoteConfigManager* remote = RemoteConfigManager::Instance();
    if (!remote->IsRemoteConfigReady()) return;
    const std::string value = remote->GetRemoteConfig(UPGRADE_GROUP_KEY);
    if (value.empty()) return;
    if (!PlausibleGroupName(value)) {
        engine::Log::Error("upgrade_data group ignored: not a group name (" + std::to_string(value.size()) +
                           " bytes)");
        return;
    }
    engine::Log::Info("upgrade_data group:" + value);
    PlayerMan::Instance()->SetGroup(value);
    ConfigMan::Instance()->ReloadABTest();
    AnalyseManager::Instance()->TrackEvent("UpgradeGroup", {{"group", value}});
}

// ---- Run outcome ---------------------------------------------------------------------------

}  // namespace scrivel
