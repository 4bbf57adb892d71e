#include "run/PencilCut.h"

#include "app/TTEventDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "run/RunBridge.h"
#include "run/RunHooks.h"

namespace scrivel {

void PencilCut::Start() {
    TTEventDispatcher::Instance()->AddEventListener("UpdateSkin",
                                                    TTListenerSelector::Bind(this, &PencilCut::OnUpdateSkin));
    OnUpdateSkin(TTEvent{});
}

void PencilCut::OnDestroy() {
    if (TTEventDispatcher::Exists()) TTEventDispatcher::Instance()->RemoveAllEventListenersWithTarget(this);
}

void PencilCut::OnUpdateSkin(const TTEvent&) {
    RunHooks& h = RunHooks::Get();
    const std::string path =
        h.GamePrefix() + "3DModels/SkinMaterials/Skin " + std::to_string(h.GetCurrentSkinId());
    // The renderer is on the piece or on its first drawn child.
    RunBridge::SetMaterial(gameObject(), 0, path);
    for (engine::Transform* c : transform().children()) RunBridge::SetMaterial(c->gameObject(), 0, path);
}

}  // namespace scrivel
