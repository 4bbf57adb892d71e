/*
 * Keeps listeners in one list per event name and calls them directly when that event is
 * dispatched. Registration appends, removal compares selectors by target and method key, and
 * dispatch walks the list from the back while listeners may alter it. A listener whose target
 * object no longer exists stays listed but is skipped.
 */
#include "app/TTEventDispatcher.h"

#include "engine/core/Log.h"

namespace scrivel {

bool TTEventDispatcher::AddEventListener(const std::string& eventType, const TTListenerSelector& sel) {
    if (eventType.empty()) return false;
    if (HasEventListener(eventType, sel)) {
        // Kept on purpose: a duplicate is registered again and called twice per dispatch.
        engine::Log::Warning("重复监听！type=" + eventType);
    }
    m_dictListeners[eventType].push_back(TTPairOfListenerAndSelector{sel.target(), sel});
    return true;
}

bool TTEventDispatcher::HasEventListener(const std::string& eventType, const TTListenerSelector& sel) const {
    auto it = m_dictListeners.find(eventType);
    if (it == m_dictListeners.end()) return false;
    for (const auto& p : it->second)
        if (p.selector.SameAs(sel)) return true;
    return false;
}

bool TTEventDispatcher::RemoveEventListener(const std::string& eventType, const TTListenerSelector& sel) {
    if (!HasEventListener(eventType, sel)) return false;
    auto& list = m_dictListeners[eventType];
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->selector.SameAs(sel)) {
            // Takes out the oldest match only, so a callback registered twice is still registered
            // once after one removal.
            list.erase(it);
            return true;
        }
    return false;
}

void TTEventDispatcher::RemoveAllEventListenersWithTarget(const engine::Object* target) {
    const engine::ObjectId id = target ? target->id() : engine::ObjectId{};
    // Going backwards by index, an erase shifts only entries already looked at. The hasTarget test
    // keeps target-less callbacks, which carry a default id, from matching a null target.
    for (auto& [name, list] : m_dictListeners)
        for (std::size_t i = list.size(); i-- > 0;)
            if (list[i].selector.hasTarget() && list[i].listener == id)
                list.erase(list.begin() + static_cast<long>(i));
    engine::Log::Info("removeAllEventListenersWithTarget by " +
                      (target ? target->ToString() : std::string("null")));
}

bool TTEventDispatcher::RemoveAllEventListeners(const std::string& eventType) {
    if (eventType.empty()) {
        m_dictListeners.clear();
        return true;
    }
    auto it = m_dictListeners.find(eventType);
    // The emptied list keeps its map entry; a dispatch then finds zero listeners and returns 0.
    if (it != m_dictListeners.end()) it->second.clear();
    return false;
}

int TTEventDispatcher::DispatchEvent(const std::string& eventType, const ITTEventData* data) {
    return DispatchEvent(TTEvent{eventType, data});
}

int TTEventDispatcher::DispatchEvent(const TTEvent& e) {
    auto it = m_dictListeners.find(e.eventType);
    if (it == m_dictListeners.end()) return 0;
    const int n = static_cast<int>(it->second.size());
    if (n == 0) return 0;
    // Walk from the newest registration down, reading the list as it is at each step: a listener
    // may remove itself; listeners added meanwhile wait for the next dispatch.
    for (int i = n - 1; i >= 0; --i) {
        // Looked up afresh at each step because the previous callback may have wiped the whole
        // map.
        auto again = m_dictListeners.find(e.eventType);
        if (again == m_dictListeners.end()) break;
        auto& list = again->second;
        if (i >= static_cast<int>(list.size())) continue;
        // A copy, since the callback may erase its own entry while it runs.
        const TTListenerSelector sel = list[static_cast<std::size_t>(i)].selector;
        if (!sel.TargetAlive()) continue;  // its component is gone: never call into it
        sel(e);
    }
    // The count taken at the start, which includes listeners that were skipped.
    return n;
}

}  // namespace scrivel
