/*
 * Defines the game object: a named node that owns its components and reaches its parent and
 * children through its transform. Lookups scan the component list in the order of adding and step
 * over components marked destroyed, so a dying component is not handed out. The tree searches
 * combine that scan with walks over the transforms. The world and the transform are friends and
 * share the private state; the source record ties an object to the JSON it was built from.
 */
#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

// Where an object lives: a loaded scene, the list that survives scene loads, or hidden.
enum class ObjectHome { Scene, Persistent, Hidden };

class GameObject : public Object {
public:
    // Created through World::CreateGameObject.
    GameObject(World& world, std::string name, bool rectTransform);
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int l) { layer_ = l; }

    // The object's own switch; activeInHierarchy also needs the parent's activeInHierarchy to be
    // true, and so every ancestor switched on.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    Transform& transform() const { return *transform_; }
    ObjectHome home() const { return home_; }
    std::string ToString() const override { return name_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        // Done while T is still known and before the component is added, because the overload
        // below sees a plain Component and recomputes the contact mask at once.
        c->KnowContactsLeftToBase(Component::ContactsLeftToBase<T>());
        return static_cast<T*>(AddComponent(std::move(c)));
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    // The cast also matches derived types, so asking for a base class gives the first component
    // that is one; null when none fits.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyed())
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // Depth first, this object before its children. Without includeInactive an inactive object
    // ends the search of its whole branch, even when it is the starting one.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* c : transform_->children())
            if (T* p = c->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // Starts at this object itself and climbs to the root; activity plays no part.
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* p = t->gameObject().GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Whether some component here other than the transform would take one of `calls` (a mask of
    // Component::ContactCall): what a walk over HandlesContact would say, without the walk.
    bool HearsContact(std::uint8_t calls) const { return (contactCalls_ & calls) != 0; }

    // The prefab node this object was built from, so it can be cloned as a template.
    struct Source {
        std::shared_ptr<const nlohmann::ordered_json> doc;
        // Points into the tree that doc holds, so the two must be set and copied together.
        const nlohmann::ordered_json* node = nullptr;
        std::string file;
    };
    Source source;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* p : GetComponents<T>()) out.push_back(p);
        for (Transform* c : transform_->children())
            c->gameObject().CollectInChildren<T>(out, includeInactive);
    }
    void RefreshActiveInHierarchy();
    void MarkTreeDestroyed();
    void RefreshContactCalls();

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    ObjectHome home_ = ObjectHome::Scene;
    int sceneId_ = 0;
    std::size_t worldIndex_ = 0;
    // The transform is the first entry, put there by the constructor.
    std::vector<std::unique_ptr<Component>> components_;
    // Not owning: the same object as the first entry of components_.
    Transform* transform_ = nullptr;
    std::uint8_t contactCalls_ = 0;  // the contact calls its components (not the transform) take
};

}  // namespace engine
