/*
 * Binds the sun's fields and assembles the renderer's settings from them on request. Colours are
 * bound as four-component members and cut to three in Resolve, which overwrites their counterparts
 * in settings; only the fog distances are bound in settings directly.
 */
#include "engine/render/Light.h"

#include "engine/core/Transform.h"

namespace engine {

void Light::BindFields(FieldBinder& b) {
    b.Field("color", color);
    b.Field("intensity", intensity);
    b.Field("ambientSky", ambientSky_);
    b.Field("ambientGround", ambientGround_);
    b.Field("skyTop", skyTop_);
    b.Field("skyHorizon", skyHorizon_);
    b.Field("skyBottom", skyBottom_);
    b.Field("fogStart", settings.fogStart);
    b.Field("fogEnd", settings.fogEnd);
}

// Direction is taken at the time of the call, so a result goes stale when the object turns.
// Intensity scales only the direct colour, not ambient or sky.
LightSettings Light::Resolve() const {
    LightSettings s = settings;
    s.direction = transform().forward();
    s.color = glm::vec3(color) * intensity;
    s.ambientSky = glm::vec3(ambientSky_);
    s.ambientGround = glm::vec3(ambientGround_);
    s.skyTop = glm::vec3(skyTop_);
    s.skyHorizon = glm::vec3(skyHorizon_);
    s.skyBottom = glm::vec3(skyBottom_);
    return s;
}

}  // namespace engine
