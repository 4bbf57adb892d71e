#pragma once

namespace engine {
class ComponentRegistry;
}

namespace scrivel {

// Registers the economy's views (skin store and pages, key box, lucky wheel, daily bonus, upgrade
// buttons), their button handlers, and the chest key of the levels.
void RegisterEconomyViewComponents(engine::ComponentRegistry& r);
// The same views for `scrivel --debug --dialog NAME`, with sample contents.
void RegisterEconomyDebugViews();

}  // namespace scrivel
