/*
 * Fills the registry the engine uses to find component types by name: the boot and loading
 * components are added here directly, and the other engine and game modules add theirs through
 * their own functions.
 */
#include "app/GameComponents.h"

#include "app/ClearPlayerPreb.h"
#include "app/GamePrepare.h"
#include "app/LoadingResourcesScene.h"
#include "app/LoadingScene.h"
#include "engine/audio/AudioComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/UiComponents.h"
#include "platform/AudioPlayerComponents.h"
#include "run/RunComponents.h"
#include "ui/DialogComponents.h"
#include "ui/EconomyViews.h"

namespace scrivel {

void RegisterAllComponents(engine::ComponentRegistry& r) {
    // The string is the key, separate from the C++ type name, so renaming the class alone leaves
    // the registered name as it was.
    r.Register<GamePrepare>("GamePrepare");
    r.Register<LoadingScene>("LoadingScene");
    r.Register<LoadingResourcesScene>("LoadingResourcesScene");
    r.Register<ClearPlayerPreb>("ClearPlayerPreb");
    engine::RegisterAudioComponents(r);
    engine::RegisterPhysicsComponents(r);
    engine::RegisterRenderComponents(r);
    engine::RegisterUiComponents(r);
    RegisterAudioPlayerComponents(r);
    RegisterRunComponents(r);
    RegisterDialogComponents(r);
    RegisterEconomyViewComponents(r);
}

}  // namespace scrivel
