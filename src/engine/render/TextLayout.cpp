/*
 * Breaks decoded text into lines, places them in a rectangle by the anchor and stores one quad per
 * visible glyph. Build measures in raster pixels through the font and scales back to layout units;
 * fetching glyphs can reset the font's atlas, in which case a second pass replaces the quads of
 * the first. The result records the atlas generation its texture coordinates belong to, and Draw
 * only shifts the quads and hands them to a SpriteBatch.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/Utf8.h"

namespace engine {

namespace {

// Characters that allow a line break beside them without a space. Hangul syllables, from 0xAC00,
// lie outside these ranges and so break only at spaces.
bool IsCjk(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x3000 && cp <= 0x303F);
}

struct Line {
    std::size_t begin = 0, end = 0;  // code point range
    float width = 0.0f;
};

}  // namespace

TextLayout TextLayout::Build(Font& font, std::string_view text, const Options& o, const glm::vec4& rect) {
    TextLayout out;
    const float rs = o.rasterScale > 0 ? o.rasterScale : 1.0f;
    // Size 20 at scale 1.5 rasterises at 30 pixels, and an advance of 15 pixels then counts as 10
    // units through k. At least 1 keeps tiny sizes valid.
    const int px = std::max(1, static_cast<int>(std::lround(o.size * rs)));
    const float k = 1.0f / rs;  // raster pixels to layout units
    const std::vector<std::uint32_t> cps = Utf8::Decode(text);

    for (int attempt = 0; attempt < 2; ++attempt) {
        // Read before the first glyph is fetched, so that a reset anywhere in this pass shows as a
        // difference at the end.
        const int gen = font.atlasGeneration();
        out.quads.clear();
        // Used both for measuring and for moving the pen, so line widths agree with where the
        // glyphs land.
        const auto advance = [&](std::size_t i) {
            float a = font.GetGlyph(cps[i], px).advance;
            if (i + 1 < cps.size()) a += font.Kerning(cps[i], cps[i + 1], px);
            return a * k;
        };
        // Break into lines.
        std::vector<Line> lines;
        Line cur;
        std::size_t lastBreak = SIZE_MAX;  // index after which the line may break
        float widthAtBreak = 0.0f;
        for (std::size_t i = 0; i < cps.size(); ++i) {
            const std::uint32_t cp = cps[i];
            if (cp == '\n') {
                cur.end = i;
                lines.push_back(cur);
                cur = {i + 1, i + 1, 0.0f};
                lastBreak = SIZE_MAX;
                continue;
            }
            const float a = advance(i);
            // i > cur.begin keeps at least one character on a line, so a rect narrower than a
            // glyph still makes progress.
            if (o.wrap && rect.z > 0 && cur.width + a > rect.z && i > cur.begin) {
                // A space that does not fit becomes the break itself and is drawn on neither line.
                if (cp == ' ') {
                    cur.end = i;
                    lines.push_back(cur);
                    cur = {i + 1, i + 1, 0.0f};
                    lastBreak = SIZE_MAX;
                    continue;
                }
                if (lastBreak != SIZE_MAX) {
                    cur.end = lastBreak + 1;
                    // rest is the width already measured after the break point. With characters 10
                    // wide and no kerning, "ab cd" in a width of 40 overflows at d: the first line
                    // becomes "ab" with width 20, and the next starts at c with rest 10 before d
                    // is added.
                    const float rest = cur.width - widthAtBreak;
                    Line done = cur;
                    done.width = widthAtBreak;
                    // A break at a space drops the space from both lines.
                    if (cps[lastBreak] == ' ') {
                        done.end = lastBreak;
                        done.width -= advance(lastBreak);
                    }
                    lines.push_back(done);
                    cur = {lastBreak + 1, lastBreak + 1, rest};
                } else {
                    // No break point on this line: break before this character.
                    cur.end = i;
                    lines.push_back(cur);
                    cur = {i, i, 0.0f};
                }
                lastBreak = SIZE_MAX;
            }
            cur.width += a;
            // The look-ahead allows a break between a Latin letter and a CJK character that
            // follows it.
            if (cp == ' ' || IsCjk(cp) || (i + 1 < cps.size() && IsCjk(cps[i + 1]))) {
                lastBreak = i;
                widthAtBreak = cur.width;
            }
        }
        // The last line is added even when empty, so empty text still has one line and its height,
        // and a trailing newline adds a line.
        cur.end = cps.size();
        lines.push_back(cur);

        const float lineH = (font.Ascent(px) - font.Descent(px) + font.LineGap(px)) * k * o.lineSpacing;
        const float ascent = font.Ascent(px) * k;
        const float total = lineH * static_cast<float>(lines.size());
        // Relies on TextAnchor listing three columns per row from the top: MiddleRight is 5, so
        // column 2 and row 1. Reordering the enum would break this.
        const int col = static_cast<int>(o.anchor) % 3;
        const int row = static_cast<int>(o.anchor) / 3;
        float top = rect.y + rect.w;                                // upper
        // With y up, a block 40 high centred in a rect from 0 to 100 has its top at 70.
        if (row == 1) top = rect.y + rect.w * 0.5f + total * 0.5f;  // middle
        if (row == 2) top = rect.y + total;                         // lower
        out.extent = {0.0f, total};
        for (std::size_t li = 0; li < lines.size(); ++li) {
            const Line& l = lines[li];
            out.extent.x = std::max(out.extent.x, l.width);
            float x = rect.x;
            if (col == 1) x = rect.x + (rect.z - l.width) * 0.5f;
            if (col == 2) x = rect.x + rect.z - l.width;
            const float baseline = top - static_cast<float>(li) * lineH - ascent;
            // Snap the pen to raster pixels so glyphs are not resampled between texels.
            float pen = std::round(x * rs) / rs;
            const float base = std::round(baseline * rs) / rs;
            for (std::size_t i = l.begin; i < l.end; ++i) {
                const Font::Glyph g = font.GetGlyph(cps[i], px);
                // Spaces and glyphs not found get no quad, but the pen still moves on below.
                if (g.found && g.size.x > 0) {
                    Quad q;
                    q.rect = {pen + g.offset.x * k, base + (g.offset.y - g.size.y) * k, g.size.x * k,
                              g.size.y * k};
                    q.uvTopLeft = g.uvTopLeft;
                    q.uvBottomRight = g.uvBottomRight;
                    out.quads.push_back(q);
                }
                pen += advance(i);
            }
        }
        out.lineCount = static_cast<int>(lines.size());
        out.atlasGeneration = font.atlasGeneration();
        if (font.atlasGeneration() == gen) break;  // else the atlas was reset mid-way: lay out again
    }
    return out;
}

void TextLayout::Draw(SpriteBatch& batch, Texture* texture, const glm::mat4& xf, const glm::vec4& color,
                      glm::vec2 offset) const {
    for (const Quad& q : quads) {
        const glm::vec4 r{q.rect.x + offset.x, q.rect.y + offset.y, q.rect.z, q.rect.w};
        // AddQuad wants the bottom-left and top-right corners, while the quad stores top-left and
        // bottom-right, so the v values are swapped between them.
        batch.AddQuad(texture, xf, r, {q.uvTopLeft.x, q.uvBottomRight.y}, {q.uvBottomRight.x, q.uvTopLeft.y},
                      color);
    }
}

}  // namespace engine
