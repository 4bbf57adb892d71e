/*
 * Declares the event hub that pairs event names with bound callbacks; payloads are passed on by
 * pointer and are neither stored nor freed here.
 */
#pragma once
#include <map>
#include <string>
#include <vector>

#include "app/SceneSingleton.h"
#include "app/TTEvent.h"

namespace scrivel {

// Process-wide events by name, delivered synchronously, newest listener first.
class TTEventDispatcher : public SceneSingleton<TTEventDispatcher> {
public:
    bool AddEventListener(const std::string& eventType, const TTListenerSelector& sel);
    bool HasEventListener(const std::string& eventType, const TTListenerSelector& sel) const;
    bool RemoveEventListener(const std::string& eventType, const TTListenerSelector& sel);
    void RemoveAllEventListenersWithTarget(const engine::Object* target);
    bool RemoveAllEventListeners(const std::string& eventType = "");
    int DispatchEvent(const std::string& eventType, const ITTEventData* data = nullptr);
    int DispatchEvent(const TTEvent& e);

private:
    // Each list is in registration order, newest at the back; a name may map to an empty list
    // after removals.
    std::map<std::string, std::vector<TTPairOfListenerAndSelector>> m_dictListeners;
};

}  // namespace scrivel
