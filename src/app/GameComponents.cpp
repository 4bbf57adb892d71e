#include "app/GameComponents.h"

#include "app/ClearPlayerPreb.h"
#include "app/GamePrepare.h"
#include "app/LoadingResourcesScene.h"
#include "app/LoadingScene.h"

namespace scrivel {

void RegisterAllComponents(engine::ComponentRegistry& r) {
    r.Register<GamePrepare>("GamePrepare");
    r.Register<LoadingScene>("LoadingScene");
    r.Register<LoadingResourcesScene>("LoadingResourcesScene");
    r.Register<ClearPlayerPreb>("ClearPlayerPreb");
}

}  // namespace scrivel
