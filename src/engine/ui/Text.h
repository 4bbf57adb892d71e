#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A label on the canvas, drawn with the font of the "font" setting. JSON fields: "text" (UTF-8),
// "fontSize", "color", "alignment" (0..8: upper/middle/lower x left/center/right), "wrap",
// "lineSpacing", "outlineColor" + "outlineWidth" (0: none), "shadowColor" + "shadowOffset"
// ([0,0]: none), "raycastTarget" (false unless set: labels let touches through).
class Text : public Graphic {
public:
    float fontSize = 32.0f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.0f;
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.5f};
    float outlineWidth = 0.0f;
    Color shadowColor{0.0f, 0.0f, 0.0f, 0.35f};
    glm::vec2 shadowOffset{0.0f, 0.0f};

    Text() { raycastTarget = false; }
    void BindFields(FieldBinder& b) override;
    const std::string& text() const { return text_; }
    // A new text is laid out again at the next draw; the same text again costs nothing.
    void SetText(std::string t);
    // Width and height the text takes at its size (for layouts that fit labels).
    glm::vec2 PreferredSize();

    void Populate(SpriteBatch& batch, const glm::mat4& xf, const glm::vec4& rect, float rasterScale,
                  const glm::vec4& tint) override;

private:
    std::string text_;
    bool textChanged_ = true;
    const TextLayout& LayoutFor(const glm::vec4& rect, float rasterScale);
    TextLayout layout_;
    glm::vec4 laidRect_{0.0f};
    float laidSize_ = -1, laidScale_ = -1, laidSpacing_ = -1;
    TextAnchor laidAlign_ = TextAnchor::MiddleCenter;
    bool laidWrap_ = true;
};

}  // namespace engine
