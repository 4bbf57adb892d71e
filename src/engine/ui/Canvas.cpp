/*
 * Notes a layout mark on the world whenever a canvas is enabled or disabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Canvas::OnEnable() {
    gameObject().world().NoteLayoutMark();
}

void Canvas::OnDisable() {
    gameObject().world().NoteLayoutMark();
}

}  // namespace engine
