#pragma once

namespace engine {
class ComponentRegistry;
}

namespace scrivel {

// Registers the economy's views (skin store and pages, key box, lucky wheel, daily bonus, upgrade
// buttons) and their button handlers.
void RegisterEconomyViewComponents(engine::ComponentRegistry& r);

}  // namespace scrivel
