/*
 * Resolves the configured scene name once in Awake and switches its own object off when that name
 * is empty or unknown.
 */
#include "ui/SceneGate.h"

#include "app/AppConstant.h"
#include "engine/core/FieldBinder.h"
#include "engine/core/GameObject.h"
#include "ui/BackComponent.h"

namespace scrivel {

void SceneGate::BindFields(engine::FieldBinder& b) { b.Field("scene", scene); }

void SceneGate::Awake() {
    std::string name = scene;
    // The marker is eight characters long, so "{prefix}MenuScene" leaves "MenuScene" to follow the
    // prefix.
    if (name.rfind("{prefix}", 0) == 0) name = AppConstant::ScenePrefix + name.substr(8);
    if (name.empty() || !BackComponent::SceneExists(name)) gameObject().SetActive(false);
}

}  // namespace scrivel
