#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

// Maps component type names used in prefab and scene files to factories.
// Each module registers its types in one function (see CONVENTIONS.md).
class ComponentRegistry {
public:
    template <class T>
    void Register(const std::string& name) {
        factories_[name] = [] {
            auto c = std::make_unique<T>();
            c->KnowContactsLeftToBase(Component::ContactsLeftToBase<T>());
            return std::unique_ptr<Component>(std::move(c));
        };
        names_[std::type_index(typeid(T))] = name;
    }
    std::unique_ptr<Component> Create(const std::string& name) const;
    bool Has(const std::string& name) const { return factories_.count(name) != 0; }
    std::string NameOf(std::type_index type) const;
    // In alphabetical order.
    std::vector<std::string> Names() const;

private:
    // Looked up once for every component a prefab makes: hashed, not searched through a tree.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::function<std::unique_ptr<Component>()>, NameHash, std::equal_to<>>
        factories_;
    std::map<std::type_index, std::string> names_;
};

}  // namespace engine
