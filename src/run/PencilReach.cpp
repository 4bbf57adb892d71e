/*
 * Judges a piece's place against the camera's seen stretch and the pencil, using references and a
 * z taken once in Attach.
 */
#include "run/PencilReach.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "run/ScrivelCameraFlow.h"
#include "run/ScrivelGameView.h"

namespace scrivel {

void PencilReach::Attach(const engine::Transform& piece) {
    const ScrivelGameView* view = ScrivelGameView::instance;
    engine::GameObject* cam = view ? view->camera.get() : nullptr;
    flow_ = cam ? cam->GetComponent<ScrivelCameraFlow>() : nullptr;
    pencil_ = view ? view->player.get() : nullptr;
    z_ = piece.position().z;
}

// Takes z from the caller because z_ stays as it was at Attach. With seenFromZ at 50, places below
// 30 are left behind.
bool PencilReach::LeftBehind(float z) const {
    const ScrivelCameraFlow* flow = flow_.get();
    return flow && z < flow->seenFromZ - kMargin;
}

bool PencilReach::PencilNear(float halfLength) const {
    const engine::GameObject* p = pencil_.get();
    return !p || std::fabs(p->transform().position().z - z_) <= kTouch + halfLength;
}

}  // namespace scrivel
