/*
 * Gives each object an id for its lifetime through a shared slot table. Construction takes a slot,
 * marking hides the object from Find while it still exists, and destruction frees the slot for
 * reuse.
 */
#include "engine/core/Object.h"

#include <typeinfo>

namespace engine {

Object::Object() : id_(ObjectTable::Instance().Add(this)) {}

Object::~Object() {
    ObjectTable::Instance().Remove(id_);
}

std::string Object::ToString() const {
    return typeid(*this).name();
}

void Object::MarkDestroyed() {
    destroyed_ = true;
    ObjectTable::Instance().MarkDestroyed(id_);
}

ObjectId ObjectTable::Add(Object* obj) {
    std::uint32_t index;
    // The slot freed last is reused first, with the generation Remove left in it.
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.object = obj;
    s.destroyed = false;
    ++live_;
    return ObjectId{index, s.generation};
}

void ObjectTable::Remove(ObjectId id) {
    if (id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation != id.generation) return;
    s.object = nullptr;
    s.destroyed = false;
    // Makes ids still held for the old object stale.
    ++s.generation;
    // Zero means "no object" in ObjectId::valid, so a wrapped counter skips it.
    if (s.generation == 0) s.generation = 1;
    free_.push_back(id.index);
    --live_;
}

void ObjectTable::MarkDestroyed(ObjectId id) {
    if (id.index >= slots_.size()) return;
    Slot& s = slots_[id.index];
    if (s.generation == id.generation) s.destroyed = true;
}

}  // namespace engine
