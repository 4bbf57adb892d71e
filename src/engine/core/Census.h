#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

// Keeps a list of every live T, in the order they were made, for the few kinds of component that
// are looked for far more often than they exist (canvases, masks). A T holds one as a member made
// with `this`. The generation changes each time one is made or freed, so a look-up keyed on it is
// stale exactly when it differs. Not a lock: the engine runs on one thread.
template <class T>
class Census {
public:
    explicit Census(T* owner) : owner_(owner) {
        Shared& s = State();
        s.all.push_back(owner_);
        ++s.generation;
    }
    ~Census() {
        Shared& s = State();
        s.all.erase(std::remove(s.all.begin(), s.all.end(), owner_), s.all.end());
        ++s.generation;
    }
    Census(const Census&) = delete;
    Census& operator=(const Census&) = delete;

    static const std::vector<T*>& All() { return State().all; }
    static std::uint64_t Generation() { return State().generation; }

private:
    struct Shared {
        std::vector<T*> all;
        std::uint64_t generation = 0;
    };
    static Shared& State() {
        static Shared s;
        return s;
    }
    T* owner_;
};

}  // namespace engine
