/*
 * Wipes the engine's whole preference store from Start, logging first to leave a trace.
 */
#include "app/ClearPlayerPreb.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace scrivel {

void ClearPlayerPreb::Start() {
    engine::Log::Info("ClearPlayerPreb: delete all preferences");
    engine::Engine::Get().prefs().DeleteAll();
}

}  // namespace scrivel
