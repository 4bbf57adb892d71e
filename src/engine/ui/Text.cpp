/*
 * Draws a label from a cached layout that is rebuilt only when something it was built from has
 * changed. Populate gets the quads from LayoutFor and draws them up to ten times: the shadow,
 * eight outline copies and last the text itself. PreferredSize builds a layout of its own and
 * leaves the cache alone.
 */
#include "engine/ui/Text.h"

#include "engine/render/Font.h"
#include "engine/render/RenderResources.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

void Text::BindFields(FieldBinder& b) {
    Graphic::BindFields(b);
    b.Field("text", text_);
    b.Field("fontSize", fontSize);
    b.Field("alignment", alignment);
    b.Field("wrap", wrap);
    b.Field("lineSpacing", lineSpacing);
    b.Field("outlineColor", outlineColor);
    b.Field("outlineWidth", outlineWidth);
    b.Field("shadowColor", shadowColor);
    b.Field("shadowOffset", shadowOffset);
}

void Text::SetText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    textChanged_ = true;
}

const TextLayout& Text::LayoutFor(const glm::vec4& rect, float rasterScale) {
    auto font = RenderResources::DefaultFont();
    if (!font) {
        layout_ = {};
        return layout_;
    }
    // The style fields are public and can be written directly, so their values are compared with
    // those of the last build. The quads also depend on the font's atlas, hence the generation
    // check. A new option that affects layout needs its own laid copy here.
    if (textChanged_ || laidRect_ != rect || laidSize_ != fontSize || laidScale_ != rasterScale ||
        laidAlign_ != alignment || laidWrap_ != wrap || laidSpacing_ != lineSpacing ||
        layout_.atlasGeneration != font->atlasGeneration()) {
        TextLayout::Options o;
        o.size = fontSize;
        o.anchor = alignment;
        o.wrap = wrap;
        o.lineSpacing = lineSpacing;
        o.rasterScale = rasterScale;
        layout_ = TextLayout::Build(*font, text_, o, rect);
        textChanged_ = false;
        laidRect_ = rect;
        laidSize_ = fontSize;
        laidScale_ = rasterScale;
        laidAlign_ = alignment;
        laidWrap_ = wrap;
        laidSpacing_ = lineSpacing;
    }
    return layout_;
}

glm::vec2 Text::PreferredSize() {
    auto font = RenderResources::DefaultFont();
    if (!font) return {0, 0};
    TextLayout::Options o;
    o.size = fontSize;
    // Without wrapping the empty rect sets no width limit, so the result is the unwrapped size
    // even when wrap is on.
    o.wrap = false;
    o.lineSpacing = lineSpacing;
    return TextLayout::Build(*font, text_, o, {0, 0, 0, 0}).extent;
}

void Text::Populate(SpriteBatch& batch, const glm::mat4& xf, const glm::vec4& rect, float rasterScale,
                    const glm::vec4& tint) {
    if (text_.empty()) return;
    const TextLayout& l = LayoutFor(rect, rasterScale);
    auto font = RenderResources::DefaultFont();
    if (!font || l.quads.empty()) return;
    Texture* tex = font->texture().get();
    const glm::vec4 c = color * tint;
    if (shadowOffset.x != 0.0f || shadowOffset.y != 0.0f) {
        glm::vec4 sc = shadowColor * tint;
        // The shadow fades with the text: alpha 0.35 under text of alpha 0.5 gives 0.175 with an
        // opaque white tint.
        sc.a *= c.a;
        l.Draw(batch, tex, xf, sc, shadowOffset);
    }
    if (outlineWidth > 0.0f) {
        glm::vec4 oc = outlineColor * tint;
        oc.a *= c.a;
        const float w = outlineWidth;
        // 0.7 is close to 1/√2, so diagonal copies lie about as far out as straight ones: width 2
        // gives (1.4, 1.4), a distance of 1.98.
        static constexpr float kDirs[8][2] = {{1, 0},       {-1, 0},       {0, 1},        {0, -1},
                                              {0.7f, 0.7f}, {-0.7f, 0.7f}, {0.7f, -0.7f}, {-0.7f, -0.7f}};
        for (const auto& d : kDirs) l.Draw(batch, tex, xf, oc, {d[0] * w, d[1] * w});
    }
    l.Draw(batch, tex, xf, c);
}

}  // namespace engine
