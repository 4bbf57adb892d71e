#pragma once
#include <cassert>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// A non-owning handle to a game object or component. It reads empty once the object is
// destroyed (from the moment Destroy is asked for, not only when memory is freed).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id_(p ? static_cast<const Object*>(p)->id() : ObjectId{}) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        Object* o = ObjectTable::Instance().Find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferencing an empty Ref");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return id_ == o.id_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { id_ = {}; }
    // For readers that fill a reference after the object it names exists.
    ObjectId& mutableId() { return id_; }
    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

}  // namespace engine
