/*
 * Runs handlers by name: the whole name finds the function in a shared table, and the part before
 * its last dot gives the type of component to pass to it.
 */
#include "engine/ui/ClickHandlers.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

std::map<std::string, ClickHandlers::Fn>& ClickHandlers::Table() {
    // Built on first use, so handlers can be registered during static initialisation in any order.
    static std::map<std::string, Fn> table;
    return table;
}

bool ClickHandlers::Invoke(const std::string& name, GameObject& origin) {
    auto it = Table().find(name);
    const auto dot = name.rfind('.');
    if (it == Table().end() || dot == std::string::npos) {
        Log::Error("ui: no click handler named \"" + name + "\" (pressed on " + origin.name() + ")");
        return false;
    }
    const std::string type = name.substr(0, dot);
    Component* target = nullptr;
    // Walks upwards from the origin, so the nearest match wins; only when the whole chain has none
    // is the world searched.
    for (Transform* t = &origin.transform(); t && !target; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (!c->destroyed() && c->TypeName() == type) {
                target = c.get();
                break;
            }
    if (!target && Engine::Exists())
        for (Component* c : Engine::Get().world().FindObjectsOfType<Component>())
            if (c->TypeName() == type) {
                target = c;
                break;
            }
    if (!target) {
        Log::Error("ui: handler " + name + " has no " + type + " to call (pressed on " + origin.name() + ")");
        return false;
    }
    Fn fn = it->second;  // the handler may register others while it runs
    fn(*target);
    return true;
}

}  // namespace engine
