/*
 * Lays text out in raster pixels, scales it to world units and caches the quads in one mesh until
 * an input of the layout changes. Submit asks mesh() for that geometry, then sets the font texture
 * and colour on the material and queues the draw, so a colour change needs no rebuild.
 */
#include "engine/render/TextMesh.h"

#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"

namespace engine {

TextMesh::TextMesh()
    : mesh_(std::make_unique<Mesh>()), material_(Material::Make("text", glm::vec4(1.0f), false)) {
    mesh_->name = "TextMesh";
    material_->blend = true;
    material_->doubleSided = true;
}

TextMesh::~TextMesh() = default;

void TextMesh::BindFields(FieldBinder& b) {
    b.Field("text", text);
    b.Field("characterSize", characterSize);
    b.Field("color", color);
    b.Field("anchor", anchor);
    b.Field("fontSize", fontSize);
}

Mesh* TextMesh::mesh() {
    auto font = RenderResources::DefaultFont();
    if (!font || text.empty()) return nullptr;
    // The font's atlas generation is part of the key because the quads hold UVs into that atlas.
    // The colour is not: the vertices are white and the material tints them.
    if (built_ == text && builtSize_ == characterSize && builtFont_ == fontSize && builtAnchor_ == anchor &&
        builtGen_ == font->atlasGeneration())
        return mesh_.get();
    TextLayout::Options o;
    o.size = static_cast<float>(fontSize);
    o.anchor = anchor;
    o.wrap = false;
    const TextLayout l = TextLayout::Build(*font, text, o, {0, 0, 0, 0});
    // Raster pixels to world units: with characterSize 1 and fontSize 64, a quad 32 pixels high
    // becomes 0.5 units. A fontSize of zero or less collapses the text to a point instead of
    // dividing by zero.
    const float k = fontSize > 0 ? characterSize / static_cast<float>(fontSize) : 0.0f;
    Mesh& m = *mesh_;
    m.vertices.clear();
    m.indices.clear();
    m.subMeshes.clear();
    m.BeginSubMesh();
    const glm::vec3 n(0, 0, -1);
    for (const TextLayout::Quad& q : l.quads) {
        const float x0 = q.rect.x * k, y0 = q.rect.y * k, x1 = (q.rect.x + q.rect.z) * k,
                    y1 = (q.rect.y + q.rect.w) * k;
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        // The lower edge y0 takes the bottom v of the glyph and y1 the top one, so glyphs stand
        // upright with y up.
        m.AddVertex({{x0, y0, 0}, n, {q.uvTopLeft.x, q.uvBottomRight.y}, 0, glm::vec4(1)});
        m.AddVertex({{x1, y0, 0}, n, {q.uvBottomRight.x, q.uvBottomRight.y}, 0, glm::vec4(1)});
        m.AddVertex({{x1, y1, 0}, n, {q.uvBottomRight.x, q.uvTopLeft.y}, 0, glm::vec4(1)});
        m.AddVertex({{x0, y1, 0}, n, {q.uvTopLeft.x, q.uvTopLeft.y}, 0, glm::vec4(1)});
        m.AddTriangle(base, base + 3, base + 2);
        m.AddTriangle(base, base + 2, base + 1);
    }
    m.RecalculateBounds();
    m.MarkDirty();
    built_ = text;
    builtSize_ = characterSize;
    builtFont_ = fontSize;
    builtAnchor_ = anchor;
    builtGen_ = font->atlasGeneration();
    return mesh_.get();
}

void TextMesh::Submit(Renderer& r) {
    Mesh* m = mesh();
    if (!m || m->indices.empty()) return;
    material_->texture = RenderResources::DefaultFont()->texture();
    material_->color = color;
    r.Submit({m, 0, material_.get(), transform().localToWorldMatrix()});
}

}  // namespace engine
