#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/FieldBinder.h"

namespace engine {

class SpriteBatch;

// Something drawn on a canvas: an image or a text. raycastTarget makes it catch touches.
class Graphic : public Component {
public:
    Color color{1.0f};
    bool raycastTarget = true;

    void BindFields(FieldBinder& b) override {
        b.Field("color", color);
        b.Field("raycastTarget", raycastTarget);
    }
    // xf: own rect space to canvas; rect: {x, y, w, h} around the pivot. rasterScale: window
    // pixels per canvas unit (for sharp text). tint multiplies the colour (button states).
    virtual void Populate(SpriteBatch& batch, const glm::mat4& xf, const glm::vec4& rect, float rasterScale,
                          const glm::vec4& tint) = 0;
};

}  // namespace engine
