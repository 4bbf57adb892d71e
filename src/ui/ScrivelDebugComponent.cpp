/*
 * Lets a tester choose a level and restart the game scene on it. Start copies the player's level
 * into this dialog, the two step buttons change only that copy, and ConfirmClicked writes it back.
 * Closing the dialog any other way leaves the player's level as it was.
 */
#include "ui/ScrivelDebugComponent.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "player/PlayerMan.h"
#include "ui/DialogManager.h"

namespace scrivel {

ScrivelDebugComponent* ScrivelDebugComponent::CreateAndPop() {
    // Checked before the view is loaded. The caller gets null here as well as when the view fails
    // to load.
    if (!engine::Engine::Get().settings().GetBool("debug")) {
        engine::Log::Warning("ScrivelDebugComponent: the debug view opens only with the setting \"debug\"");
        return nullptr;
    }
    auto* dlg = Load<ScrivelDebugComponent>(ViewPath("DebugView"));
    if (dlg) dlg->Popup();
    return dlg;
}

void ScrivelDebugComponent::BindFields(engine::FieldBinder& b) {
    b.Field("lblLevel", lblLevel);
    b.Field("goldToggle", goldToggle);
}

void ScrivelDebugComponent::Start() {
    level = PlayerMan::Instance()->GetLevel();
    Relabel();
}

void ScrivelDebugComponent::Relabel() {
    if (lblLevel) lblLevel->SetText("Level:" + std::to_string(level));
}

void ScrivelDebugComponent::AddClicked() {
    PlayButton();
    ++level;
    Relabel();
}

void ScrivelDebugComponent::DecreaseClicked() {
    PlayButton();
    // Level 1 is the floor: a step down from 1 gives max(0, 1) = 1.
    level = std::max(level - 1, 1);
    Relabel();
}

void ScrivelDebugComponent::ConfirmClicked() {
    PlayButton();
    // Written before the scene is requested, so the game scene starts with the chosen level in
    // place.
    PlayerMan::Instance()->ForceSetLevel(level);
    engine::Engine::Get().scenes().LoadScene("Scrivel_GameScene");
    DialogManager::Instance()->Close(&gameObject());
}

void ScrivelDebugComponent::ToggleChanged() { PlayButton(); }

void ScrivelDebugComponent::CloseClicked() {
    PlayButton();
    DialogManager::Instance()->Close(&gameObject());
}

}  // namespace scrivel
