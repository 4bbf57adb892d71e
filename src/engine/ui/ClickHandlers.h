#pragma once
#include <functional>
#include <map>
#include <string>

namespace engine {

class Component;
class GameObject;

// Handlers that prefabs name as text, "Component.Method" ("ScrivelResultComponent.OnClaimClicked").
// When a button fires one, the component is looked for on the button's object and its parents,
// then anywhere in the world. Game modules register their handlers once at start-up, beside
// their components.
class ClickHandlers {
public:
    using Fn = std::function<void(Component&)>;

    template <class T>
    static void Register(const std::string& name, void (T::*method)()) {
        Table()[name] = [method](Component& c) {
            if (auto* t = dynamic_cast<T*>(&c)) (t->*method)();
        };
    }
    static void Register(const std::string& name, Fn fn) { Table()[name] = std::move(fn); }
    static bool Has(const std::string& name) { return Table().count(name) != 0; }
    // Calls the handler for a press that came from `origin`; false (logged) when the name is
    // not registered or no such component can be found.
    static bool Invoke(const std::string& name, GameObject& origin);

private:
    static std::map<std::string, Fn>& Table();
};

}  // namespace engine
