#pragma once
#include <string>

#include "engine/core/Component.h"

namespace scrivel {

// Hides its object when the scene it leads to is not shipped, so no control stands there dead.
// "scene" may start with "{prefix}" for the title's scene prefix ("{prefix}MenuScene").
class SceneGate : public engine::Component {
public:
    std::string scene;
    void BindFields(engine::FieldBinder& b) override;
    void Awake() override;
};

}  // namespace scrivel
