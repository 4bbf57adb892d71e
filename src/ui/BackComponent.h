#pragma once
#include <string>

#include "engine/core/Component.h"

namespace scrivel {

// A button handler that leaves for the framework's title-selection scene. This build ships no such
// scene, so the control hides itself rather than stand there as a dead button.
class BackComponent : public engine::Component {
public:
    static constexpr const char* SELECT_SCENE = "SelectScene";
    // True when the scene `name` ships with the game.
    static bool SceneExists(const std::string& name);
    void Awake() override;
    void OnBackClicked();
};

}  // namespace scrivel
