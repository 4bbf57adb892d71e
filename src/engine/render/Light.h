#pragma once
#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"
#include "engine/render/Renderer.h"

namespace engine {

// The sun: light travels along its object's forward axis. Also sets the ambient light and the
// sky. JSON fields: "color", "intensity", "ambientSky", "ambientGround", "skyTop",
// "skyHorizon", "skyBottom" (colours), "fogStart", "fogEnd".
class Light : public Component {
public:
    Color color{1.0f, 0.97f, 0.9f, 1.0f};
    float intensity = 0.62f;
    LightSettings settings;

    void BindFields(FieldBinder& b) override;
    // The settings the renderer uses, with this light's direction and colour.
    LightSettings Resolve() const;

private:
    glm::vec4 ambientSky_{settings.ambientSky, 1.0f}, ambientGround_{settings.ambientGround, 1.0f};
    glm::vec4 skyTop_{settings.skyTop, 1.0f}, skyHorizon_{settings.skyHorizon, 1.0f},
        skyBottom_{settings.skyBottom, 1.0f};
};

}  // namespace engine
