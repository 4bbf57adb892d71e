/*
 * Switches its own object off at load when no other catalogue title has its game scene here; on a
 * tap it draws a promotion row, selects that app and moves to the loading scene.
 */
#include "ui/PlayerOtherComponent.h"

#include "app/AppsMan.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "ui/BackComponent.h"
#include "ui/DialogComponent.h"

namespace scrivel {

void PlayerOtherComponent::BindFields(engine::FieldBinder& b) { b.Field("excludeAppName", excludeAppName); }

bool PlayerOtherComponent::AnotherTitleAvailable() {
    for (const PromCfg& row : AppsMan::Instance()->GetAppConfigs()) {
        if (row.name == AppName::Scrivel) continue;
        // The scene name is the title's text plus a suffix: a title whose text is "Foo" needs
        // "Foo_GameScene". One hit is enough.
        if (BackComponent::SceneExists(std::string(AppNameText(row.name)) + "_GameScene")) return true;
    }
    return false;
}

void PlayerOtherComponent::Awake() {
    if (!AnotherTitleAvailable()) gameObject().SetActive(false);
}

void PlayerOtherComponent::OnPlayOtherClicked() {
    DialogComponent::PlayButton();
    const PromCfg row = AppsMan::Instance()->GetRandomPromCfg(excludeAppName);
    AppsMan::LogAppAction("ZPlayOther", excludeAppName);
    AppsMan::Instance()->SelectApp(row.name);
    engine::Engine::Get().scenes().LoadScene("LoadingResourcesScene");
}

}  // namespace scrivel
