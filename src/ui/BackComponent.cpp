/*
 * Switches its object off on waking if the target scene is not among the resources; otherwise a
 * click loads that scene.
 */
#include "ui/BackComponent.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "platform/AudioPlayer.h"

namespace scrivel {

bool BackComponent::SceneExists(const std::string& name) {
    return engine::Engine::Get().resources().Exists("Scenes/" + name);
}

void BackComponent::Awake() {
    if (!SceneExists(SELECT_SCENE)) gameObject().SetActive(false);
}

void BackComponent::OnBackClicked() {
    AudioPlayer::Instance()->PlayEffectByKey("button");
    // Set before the load, so the next scene does not start with a slowed or stopped clock.
    engine::Engine::Get().timeState().timeScale = 1.0f;
    engine::Engine::Get().scenes().LoadScene(SELECT_SCENE);
}

}  // namespace scrivel
