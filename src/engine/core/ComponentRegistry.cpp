/*
 * Looks up registered component types both ways, from name to factory and from C++ type to name.
 */
#include "engine/core/ComponentRegistry.h"

#include <algorithm>

namespace engine {

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second();
}

std::string ComponentRegistry::NameOf(std::type_index type) const {
    // Matches the exact type only; a class derived from a registered one yields an empty string.
    auto it = names_.find(type);
    return it == names_.end() ? std::string() : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [n, f] : factories_) out.push_back(n);
    // The hash map has no useful order.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
