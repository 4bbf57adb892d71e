#pragma once

namespace engine {
class ComponentRegistry;
}

namespace scrivel {

// Registers the dialogs, the coin fly and the counters, and their button handlers.
void RegisterDialogComponents(engine::ComponentRegistry& r);

}  // namespace scrivel
