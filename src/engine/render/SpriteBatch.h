#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/Sprite.h"

namespace engine {

struct UiVertex {
    glm::vec2 pos{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
};

enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 4 };

// Triangles of the UI in canvas units (x right, y up from the bottom-left of the screen), in
// drawing order. Runs of one texture and one clip rectangle become one draw call.
// Every Draw* takes xf, the matrix from the element's own rect space to the canvas, and rect,
// the element's rectangle {x, y, width, height} in that space.
class SpriteBatch {
public:
    struct Command {
        Texture* texture = nullptr;
        glm::vec4 clip{0.0f, 0.0f, -1.0f, -1.0f};  // canvas rect; negative size: no clip
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };

    void Clear();
    // Clips what follows to a canvas rectangle (intersected with any clip already in force).
    void PushClip(const glm::vec4& canvasRect);
    void PopClip();

    void AddTriangles(Texture* texture, const UiVertex* vertices, std::size_t count);
    // A quad with uvBottomLeft / uvTopRight texture coordinates at its corners.
    void AddQuad(Texture* texture, const glm::mat4& xf, const glm::vec4& rect, glm::vec2 uvBottomLeft,
                 glm::vec2 uvTopRight, const glm::vec4& color);

    // A null sprite draws a plain rectangle in the colour.
    void DrawSimple(const Sprite* sprite, const glm::mat4& xf, const glm::vec4& rect, const glm::vec4& color);
    void DrawSliced(const Sprite* sprite, const glm::mat4& xf, const glm::vec4& rect, const glm::vec4& color,
                    bool fillCenter = true);
    // origin: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top; Radial360 0 bottom,
    // 1 right, 2 top, 3 left. amount is clamped to 0..1.
    void DrawFilled(const Sprite* sprite, const glm::mat4& xf, const glm::vec4& rect, const glm::vec4& color,
                    FillMethod method, int origin, float amount, bool clockwise = true);

    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<Command>& commands() const { return commands_; }
    std::size_t drawCalls() const { return commands_.size(); }
    std::size_t triangles() const { return vertices_.size() / 3; }

private:
    Command& Current(Texture* texture);
    std::vector<UiVertex> vertices_;
    std::vector<Command> commands_;
    std::vector<glm::vec4> clips_;
};

}  // namespace engine
