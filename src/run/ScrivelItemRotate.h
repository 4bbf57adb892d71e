#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace scrivel {

// Spins about its own axes, in degrees per second.
class ScrivelItemRotate : public engine::Component {
public:
    glm::vec3 RotateSpeed{0.0f, 40.0f, 0.0f};

    void BindFields(engine::FieldBinder& b) override;
    void Update() override;
};

}  // namespace scrivel
