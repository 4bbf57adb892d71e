/*
 * Collects UI shapes as one growing list of triangles, plus commands that each cover a run of it.
 * The Draw methods cut a sprite into quads or a fan, transform the corners to canvas space on the
 * CPU and pass them to AddTriangles, which extends the last command or opens a new one through
 * Current. The clip on top of the stack when triangles are added is the one stored with them, so
 * PushClip and PopClip must bracket the drawing they affect.
 */
#include "engine/render/SpriteBatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

glm::vec2 Apply(const glm::mat4& xf, glm::vec2 p) {
    return glm::vec2(xf * glm::vec4(p, 0.0f, 1.0f));
}

// Texture coordinate of a point of the rect, the sprite spread over the whole rect.
glm::vec2 UvAt(const Sprite* s, const glm::vec4& rect, glm::vec2 p) {
    // v counts from the top of the texture while y goes up, so the bottom-left corner takes the
    // larger v. A null sprite spans the whole texture.
    const glm::vec2 uvBL = s ? glm::vec2(s->uv0.x, s->uv1.y) : glm::vec2(0, 1);
    const glm::vec2 uvTR = s ? glm::vec2(s->uv1.x, s->uv0.y) : glm::vec2(1, 0);
    const float tx = rect.z != 0 ? (p.x - rect.x) / rect.z : 0.0f;
    const float ty = rect.w != 0 ? (p.y - rect.y) / rect.w : 0.0f;
    return {uvBL.x + (uvTR.x - uvBL.x) * tx, uvBL.y + (uvTR.y - uvBL.y) * ty};
}

// The pointer is borrowed and ends up in a Command, so the texture must stay alive until the
// commands have been drawn or cleared.
Texture* TexOf(const Sprite* s) {
    return s && s->texture ? s->texture.get() : Texture::White().get();
}

}  // namespace

void SpriteBatch::Clear() {
    vertices_.clear();
    commands_.clear();
    clips_.clear();
}

void SpriteBatch::PushClip(const glm::vec4& r) {
    glm::vec4 c = r;
    // A negative width in force means no clip, so there is nothing to intersect. Otherwise {0, 0,
    // 100, 100} with {60, 60, 80, 80} leaves {60, 60, 40, 40}. Rectangles that do not meet are
    // held at size 0, which clips everything; a negative size would read as no clip.
    if (!clips_.empty() && clips_.back().z >= 0) {
        const glm::vec4& o = clips_.back();
        const float x0 = std::max(o.x, r.x), y0 = std::max(o.y, r.y);
        const float x1 = std::min(o.x + o.z, r.x + r.z), y1 = std::min(o.y + o.w, r.y + r.w);
        c = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips_.push_back(c);
}

void SpriteBatch::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

SpriteBatch::Command& SpriteBatch::Current(Texture* texture) {
    const glm::vec4 clip = clips_.empty() ? glm::vec4(0, 0, -1, -1) : clips_.back();
    // Only the last command is compared, because merging with an earlier one would change the
    // drawing order: textures A, B, A make three commands. first is the vertex count before the
    // append, so the caller must add its vertices straight away.
    if (commands_.empty() || commands_.back().texture != texture || commands_.back().clip != clip) {
        Command c;
        c.texture = texture;
        c.clip = clip;
        c.first = static_cast<std::uint32_t>(vertices_.size());
        commands_.push_back(c);
    }
    return commands_.back();
}

void SpriteBatch::AddTriangles(Texture* texture, const UiVertex* v, std::size_t count) {
    // Returning before Current avoids an empty command. v must not point into vertices_, which may
    // be reallocated by the insert.
    if (count == 0) return;
    Command& c = Current(texture);
    vertices_.insert(vertices_.end(), v, v + count);
    c.count += static_cast<std::uint32_t>(count);
}

void SpriteBatch::AddQuad(Texture* texture, const glm::mat4& xf, const glm::vec4& r, glm::vec2 uvBL,
                          glm::vec2 uvTR, const glm::vec4& color) {
    // Dropping empty rects here lets DrawSliced pass cells of zero width or height without
    // checking them.
    if (r.z <= 0 || r.w <= 0 || color.a <= 0.0f) return;
    const UiVertex bl{Apply(xf, {r.x, r.y}), uvBL, color};
    const UiVertex br{Apply(xf, {r.x + r.z, r.y}), {uvTR.x, uvBL.y}, color};
    const UiVertex tr{Apply(xf, {r.x + r.z, r.y + r.w}), uvTR, color};
    const UiVertex tl{Apply(xf, {r.x, r.y + r.w}), {uvBL.x, uvTR.y}, color};
    const UiVertex q[6] = {bl, br, tr, bl, tr, tl};
    AddTriangles(texture, q, 6);
}

void SpriteBatch::DrawSimple(const Sprite* s, const glm::mat4& xf, const glm::vec4& rect,
                             const glm::vec4& color) {
    AddQuad(TexOf(s), xf, rect, UvAt(s, rect, {rect.x, rect.y}),
            UvAt(s, rect, {rect.x + rect.z, rect.y + rect.w}), color);
}

void SpriteBatch::DrawSliced(const Sprite* s, const glm::mat4& xf, const glm::vec4& rect,
                             const glm::vec4& color, bool fillCenter) {
    if (!s || !s->hasBorder()) {
        DrawSimple(s, xf, rect, color);
        return;
    }
    // Borders in canvas units (one sprite pixel is one unit), shrunk when the rect is too small.
    float l = s->border.x, b = s->border.y, r = s->border.z, t = s->border.w;
    // Both sides shrink by one factor and so keep their proportion: borders 30 and 10 in a width
    // of 20 become 15 and 5, leaving no middle column.
    if (l + r > rect.z && l + r > 0) {
        const float k = rect.z / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.w && b + t > 0) {
        const float k = rect.w / (b + t);
        b *= k;
        t *= k;
    }
    const float xs[4] = {rect.x, rect.x + l, rect.x + rect.z - r, rect.x + rect.z};
    const float ys[4] = {rect.y, rect.y + b, rect.y + rect.w - t, rect.y + rect.w};
    // Matching texture coordinates from the sprite's own border lines.
    const float tw = s->texture ? static_cast<float>(s->texture->width()) : 1.0f;
    const float th = s->texture ? static_cast<float>(s->texture->height()) : 1.0f;
    // The full, unshrunk borders are used here, so a squeezed corner still shows its whole
    // artwork. vs starts at uv1.y to run upwards along with ys.
    const float us[4] = {s->uv0.x, s->uv0.x + s->border.x / tw, s->uv1.x - s->border.z / tw, s->uv1.x};
    const float vs[4] = {s->uv1.y, s->uv1.y - s->border.y / th, s->uv0.y + s->border.w / th, s->uv0.y};
    Texture* tex = TexOf(s);
    for (int iy = 0; iy < 3; ++iy) {
        for (int ix = 0; ix < 3; ++ix) {
            if (!fillCenter && ix == 1 && iy == 1) continue;
            const glm::vec4 cell{xs[ix], ys[iy], xs[ix + 1] - xs[ix], ys[iy + 1] - ys[iy]};
            AddQuad(tex, xf, cell, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, color);
        }
    }
}

void SpriteBatch::DrawFilled(const Sprite* s, const glm::mat4& xf, const glm::vec4& rect,
                             const glm::vec4& color, FillMethod method, int origin, float amount,
                             bool clockwise) {
    // std::clamp would let NaN through, so anything not finite, infinity included, becomes 0 and
    // draws nothing.
    amount = std::clamp(std::isfinite(amount) ? amount : 0.0f, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    Texture* tex = TexOf(s);
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        glm::vec4 part = rect;
        if (method == FillMethod::Horizontal) {
            part.z = rect.z * amount;
            if (origin == 1) part.x = rect.x + rect.z - part.z;
        } else {
            part.w = rect.w * amount;
            if (origin == 1) part.y = rect.y + rect.w - part.w;
        }
        // Coordinates are taken against the full rect, so the sprite is cut off rather than
        // squashed: amount 0.25 from the right on a width of 200 shows the last 50 units with the
        // last quarter of the image.
        AddQuad(tex, xf, part, UvAt(s, rect, {part.x, part.y}),
                UvAt(s, rect, {part.x + part.z, part.y + part.w}), color);
        return;
    }
    // Radial: a fan from the centre, swept from the origin side. The sweep is measured in the
    // rect's own square space (-1..1 on both axes), then stretched onto the rect.
    const glm::vec2 c{rect.x + rect.z * 0.5f, rect.y + rect.w * 0.5f};
    const glm::vec2 half{rect.z * 0.5f, rect.w * 0.5f};
    constexpr float kPi = std::numbers::pi_v<float>;
    static constexpr float kStart[4] = {-kPi / 2, 0.0f, kPi / 2, kPi};
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = amount * 2.0f * kPi;
    // Stretches the unit direction until its larger component is 1, which puts the point on the
    // square's border: at 45 degrees (0.707, 0.707) becomes the corner (1, 1). The larger
    // component is never below about 0.707, so the division is sound.
    const auto edge = [&](float a) {
        const glm::vec2 d{std::cos(a), std::sin(a)};
        const float t = 1.0f / std::max(std::abs(d.x), std::abs(d.y));
        return c + d * t * half;
    };
    // Corners passed by the sweep must be fan points, or a straight edge would cut them off. A
    // clockwise quarter from the top has the corner at 45 degrees, 45 into its sweep of 90, so the
    // steps are 0, 45 and 90 and give two triangles.
    std::vector<float> steps{0.0f, sweep};
    for (int k = 0; k < 4; ++k) {
        // Sweep distance from the start to each corner (at 45, 135, 225 and 315 degrees).
        float d = (kPi / 4 + static_cast<float>(k) * kPi / 2 - start) * dir;
        // fmod keeps the sign of its first argument, so a negative distance needs a full turn
        // added.
        d = std::fmod(d, 2.0f * kPi);
        if (d < 0) d += 2.0f * kPi;
        if (d > 0 && d < sweep) steps.push_back(d);
    }
    // Corners were found by angle, not by distance along the sweep, and the fan needs neighbours
    // in sweep order.
    std::sort(steps.begin(), steps.end());
    std::vector<UiVertex> tris;
    const UiVertex cv{Apply(xf, c), UvAt(s, rect, c), color};
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
        const glm::vec2 a = edge(start + dir * steps[i]);
        const glm::vec2 b = edge(start + dir * steps[i + 1]);
        tris.push_back(cv);
        tris.push_back({Apply(xf, a), UvAt(s, rect, a), color});
        tris.push_back({Apply(xf, b), UvAt(s, rect, b), color});
    }
    AddTriangles(tex, tris.data(), tris.size());
}

}  // namespace engine
