#include "app/LogicMan.h"

#include "config/ConfigMan.h"
#include "config/GameMan.h"
#include "economy/PopupMan.h"
#include "engine/core/Log.h"
#include "player/PlayerMan.h"

namespace scrivel {

void LogicMan::StartGame() {
    if (started) return;
    started = true;
    OnGameEnter();
}

void LogicMan::OnGameEnter() {
    engine::Log::Info("LogicMan.OnGameEnter");
    PlayerMan::Instance()->InitData();
    tablesReady_ = ConfigMan::Instance()->Reload();
    // The group registration runs once per start, right after the record and the tables.
    if (!tablesReady_) return;
    const ConfigMan& cfg = *ConfigMan::Instance();
    std::map<UpgradeType, int> lengths;
    for (const UpgradeType t : {UpgradeType::RewardCount, UpgradeType::PencilAdd, UpgradeType::PencilConsume})
        if (const std::vector<int>* costs = cfg.GetUpgradeCosts(t))
            lengths[t] = static_cast<int>(costs->size());
    PlayerMan::Instance()->ClampUpgradeCounts(lengths);
    PlayerMan::Instance()->RepairRecord(static_cast<int>(cfg.skinConfigs.size()));
    GameMan::Instance()->RegisterRemoteConfig();
    // The automatic offers watch for each level's start screen from now on.
    PopupMan::Instance();
}

}  // namespace scrivel
