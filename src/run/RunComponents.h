#pragma once
#include "engine/core/ComponentRegistry.h"

namespace scrivel {

// Registers the run's component types.
void RegisterRunComponents(engine::ComponentRegistry& registry);

}  // namespace scrivel
