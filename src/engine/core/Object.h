#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Index + generation: a slot reused by a later object never answers for an earlier one.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Base of everything a handle can point at (game objects and components).
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    // True once Destroy() was asked for: handles read empty from that moment on.
    bool destroyed() const { return destroyed_; }
    virtual std::string ToString() const;

protected:
    void MarkDestroyed();

private:
    ObjectId id_;
    bool destroyed_ = false;
};

// Registry of live objects by id. It owns nothing; objects add and remove themselves.
class ObjectTable {
public:
    static ObjectTable& Instance() {
        static ObjectTable table;
        return table;
    }

    ObjectId Add(Object* obj);
    void Remove(ObjectId id);
    void MarkDestroyed(ObjectId id);
    // Null when the id is stale, freed or marked destroyed. Inline: every handle reads through it.
    Object* Find(ObjectId id) const {
        if (id.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[id.index];
        if (s.generation != id.generation || s.destroyed) return nullptr;
        return s.object;
    }
    std::size_t LiveCount() const { return live_; }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
        bool destroyed = false;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
};

}  // namespace engine
