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
    PlayerMan::Instance()->RepairRecord(static_cast<int>(ConfigMan::Instance()->skinConfigs.size()));
    GameMan::Instance()->RegisterRemoteConfig();
    // The automatic offers watch for each level's start screen from now on.
    PopupMan::Instance();
}

}  // namespace scrivel
