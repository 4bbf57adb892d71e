#pragma once
#include "engine/core/ComponentRegistry.h"

namespace scrivel {

// Registers every component type the game's prefabs and scenes can name (engine and game).
void RegisterAllComponents(engine::ComponentRegistry& registry);

}  // namespace scrivel
