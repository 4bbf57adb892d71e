/*
 * Keeps the derived state of a game object in step with its parts: the activity inherited from
 * ancestors, the contact mask gathered from components, and the destroyed marks of a whole
 * subtree. Adding a component refreshes the mask before the world hears of it. Activity and
 * destruction both walk down the transform tree, parent first.
 */
#include "engine/core/GameObject.h"

#include "engine/core/RectTransform.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name, bool rectTransform)
    : world_(&world), name_(std::move(name)) {
    std::unique_ptr<Transform> t;
    if (rectTransform)
        t = std::make_unique<RectTransform>();
    else
        t = std::make_unique<Transform>();
    transform_ = t.get();
    transform_->gameObject_ = this;
    // The transform counts as awake from the start; it is pushed directly, without a
    // ComponentAdded call.
    transform_->awoken_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    RefreshContactCalls();
    world_->ComponentAdded(raw);
    return raw;
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* p = transform_->parent();
    const bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (!destroyed()) world_->ActivationChanged(this, now);
    }
    // Children read this object's activeInHierarchy_, so it has to be settled before the walk goes
    // down.
    for (Transform* c : transform_->children()) c->gameObject().RefreshActiveInHierarchy();
}

void GameObject::RefreshContactCalls() {
    std::uint8_t calls = 0;
    // Unused bits are inverted: a component with 0b111100 unused adds 0b000011.
    for (const auto& c : components_)
        if (c.get() != transform_)
            calls |= static_cast<std::uint8_t>(~c->unusedContacts_ & 0x3F);  // the six calls
    contactCalls_ = calls;
}

void GameObject::MarkTreeDestroyed() {
    if (!destroyed()) {
        MarkDestroyed();
        for (auto& c : components_)
            if (!c->destroyed()) c->MarkDestroyed();
        transform_->NoteChanged();  // watchers drop what they follow of it
    }
    // Children are visited even when this object was already marked.
    for (Transform* ch : transform_->children()) ch->gameObject().MarkTreeDestroyed();
}

}  // namespace engine
