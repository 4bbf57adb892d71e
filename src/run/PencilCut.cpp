/*
 * Puts the current skin's material on a cut piece at start and again on each "UpdateSkin" event,
 * and switches the piece off once it is left behind. Start subscribes and attaches the reach that
 * Update asks; OnDestroy ends the subscription, so the dispatcher holds no listener for a
 * destroyed piece.
 */
#include "run/PencilCut.h"

#include "app/AppConstant.h"
#include "app/TTEventDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderResources.h"
#include "player/PlayerMan.h"

namespace scrivel {

void PencilCut::Start() {
    TTEventDispatcher::Instance()->AddEventListener("UpdateSkin",
                                                    TTListenerSelector::Bind(this, &PencilCut::OnUpdateSkin));
    // The handler reads nothing from the event, so an empty one dresses the piece at once.
    OnUpdateSkin(TTEvent{});
    reach_.Attach(transform());
}

void PencilCut::Update() {
    if (reach_.LeftBehind(transform().position().z)) gameObject().SetActive(false);
}

void PencilCut::OnDestroy() {
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
}

void PencilCut::OnUpdateSkin(const TTEvent&) {
    const std::string path = AppConstant::GamePrefix + "3DModels/SkinMaterials/Skin " +
                             std::to_string(PlayerMan::Instance()->GetCurrentSkinId());
    const auto material = engine::RenderResources::LoadMaterial(path);
    // When the material does not load, the piece keeps the one it wears.
    if (!material) return;
    // The renderer is on the piece or on its first drawn child.
    if (auto* r = gameObject().GetComponent<engine::MeshRenderer>()) r->SetMaterial(0, material);
    for (engine::Transform* c : transform().children())
        if (auto* r = c->gameObject().GetComponent<engine::MeshRenderer>()) r->SetMaterial(0, material);
}

}  // namespace scrivel
