#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

struct Registry {
    std::vector<Canvas*> all;
    std::uint64_t generation = 0;
};

Registry& TheRegistry() {
    static Registry r;
    return r;
}

}  // namespace

Canvas::Canvas() {
    Registry& r = TheRegistry();
    r.all.push_back(this);
    ++r.generation;
}

Canvas::~Canvas() {
    Registry& r = TheRegistry();
    r.all.erase(std::remove(r.all.begin(), r.all.end(), this), r.all.end());
    ++r.generation;
}

const std::vector<Canvas*>& Canvas::All() {
    return TheRegistry().all;
}

std::uint64_t Canvas::Generation() {
    return TheRegistry().generation;
}

void Canvas::OnEnable() {
    gameObject().world().NoteLayoutMark();
}

void Canvas::OnDisable() {
    gameObject().world().NoteLayoutMark();
}

}  // namespace engine
