#pragma once
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// A rectangle of an atlas texture. rect is in texture pixels with y from the top; uv0 is the
// top-left corner and uv1 the bottom-right one in texture coordinates; border is the 9-slice
// margin in pixels (left, bottom, right, top).
struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0.0f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec4 border{0.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{1.0f};

    glm::vec2 size() const { return {rect.z, rect.w}; }
    bool hasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};

}  // namespace engine
