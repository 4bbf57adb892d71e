#pragma once
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

namespace engine {

class Font;
class SpriteBatch;
class Texture;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Lines of glyph quads placed in a rectangle (y up), ready to draw.
class TextLayout {
public:
    struct Options {
        float size = 32.0f;  // line height in layout units
        TextAnchor anchor = TextAnchor::MiddleCenter;
        bool wrap = true;  // break lines at the rect's width (at spaces; anywhere between CJK characters)
        float lineSpacing = 1.0f;
        // Pixels per layout unit where the text will be shown: glyphs are rasterised at
        // size x rasterScale so that they stay sharp on a scaled canvas.
        float rasterScale = 1.0f;
    };
    struct Quad {
        glm::vec4 rect{0.0f};  // x, y (bottom-left), width, height
        glm::vec2 uvTopLeft{0.0f};
        glm::vec2 uvBottomRight{0.0f};
    };

    static TextLayout Build(Font& font, std::string_view text, const Options& options, const glm::vec4& rect);

    std::vector<Quad> quads;
    int lineCount = 0;
    glm::vec2 extent{0.0f};  // width of the widest line and height of all lines
    int atlasGeneration = -1;

    void Draw(SpriteBatch& batch, Texture* texture, const glm::mat4& xf, const glm::vec4& color,
              glm::vec2 offset = {0.0f, 0.0f}) const;
};

}  // namespace engine
