#include "app/LogicMan.h"

#include "engine/core/Log.h"

namespace scrivel {

void LogicMan::StartGame() {
    if (started) return;
    started = true;
    OnGameEnter();
}

void LogicMan::OnGameEnter() {
    engine::Log::Info("LogicMan.OnGameEnter");
}

}  // namespace scrivel
