// Text, materials, atlases, sprite batching and draw batching, without GL.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <glm/ext/matrix_transform.hpp>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteBatch.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/render/Utf8.h"

namespace {

using namespace engine;

// Bad input never fails the decode: it turns into U+FFFD and the text after it still comes
// through, as the z after the stray FF byte shows.
TEST(Text, Utf8DecodesAndReplacesBadBytes) {
    struct Case {
        std::string in;
        std::vector<std::uint32_t> out;
    };
    // How many replacements come out depends on the fault. The cut-short case is the first two
    // bytes of 级 (E7 BA A7), and each of them gives its own U+FFFD; the overlong pair and the
    // surrogate's three bytes are complete sequences with a forbidden value, and each sequence
    // gives just one.
    const Case cases[] = {
        {"X1", {'X', '1'}},
        {"级", {0x7EA7}},
        {"更多奖励", {0x66F4, 0x591A, 0x5956, 0x52B1}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"a\xFFz", {'a', 0xFFFD, 'z'}},
        {"\xE7\xBA", {0xFFFD, 0xFFFD}},  // cut short
        {"\xC0\xAF", {0xFFFD}},          // overlong
        {"\xED\xA0\x80", {0xFFFD}},      // surrogate
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8::Decode(c.in), c.out) << c.in;
}

TEST(Text, CjkFontLaysOutAlignsAndWraps) {
    auto font = Font::Load(Font::kDefaultPath);
    if (!font || !font->HasGlyph(0x7EA7)) GTEST_SKIP() << "fonts-droid-fallback is not installed";
    TextLayout::Options o;
    o.size = 40;
    o.anchor = TextAnchor::MiddleRight;
    o.wrap = false;
    const glm::vec4 rect{100, 100, 300, 80};
    // Six characters, two of them spaces, so quads are expected for 第, 1, 2 and 级 alone.
    const auto l = TextLayout::Build(*font, "第 12 级", o, rect);
    ASSERT_EQ(l.quads.size(), 4u);  // the space has no bitmap
    float right = 0, bottom = 1e9f, top = -1e9f;
    for (const auto& q : l.quads) {
        right = std::max(right, q.rect.x + q.rect.z);
        // Quads are x, y, width, height with y pointing up, so y is the lower edge and y + height
        // the upper one. MiddleRight then puts the ink's right edge near 100 + 300 = 400 and its
        // middle near 100 + 80 / 2 = 140; the tolerances allow for the gap between a glyph's ink
        // and its line box.
        bottom = std::min(bottom, q.rect.y);
        top = std::max(top, q.rect.y + q.rect.w);
    }
    EXPECT_NEAR(right, 400, 4.0f);
    EXPECT_NEAR((bottom + top) * 0.5f, 140, 8.0f);
    // Wrapping: Latin at spaces, Chinese between any two characters.
    o.wrap = true;
    o.anchor = TextAnchor::UpperLeft;
    EXPECT_EQ(TextLayout::Build(*font, "one two three four", o, {0, 0, 150, 400}).lineCount, 3);
    // Twelve characters about 40 wide: four fit in 170 (160), a fifth would need 200, so they take
    // three lines.
    EXPECT_EQ(TextLayout::Build(*font, "更多奖励更高长度更少磨损", o, {0, 0, 170, 400}).lineCount, 3);
    // A newline breaks the line even though the width has plenty of room left.
    EXPECT_EQ(TextLayout::Build(*font, "a\nb", o, {0, 0, 500, 400}).lineCount, 2);
}

// The glyph texture starts short and doubles in height as it fills: glyphs placed before keep
// their pixels (their texture rows are rescaled), layouts are told to rebuild, and the texture
// follows the new height. Full at its largest, it starts afresh.
TEST(Text, GlyphTextureGrowsAndEarlierGlyphsKeepTheirPixels) {
    auto font = Font::Load(Font::kDefaultPath);
    if (!font || !font->HasGlyph('W')) GTEST_SKIP() << "no font";
    ASSERT_EQ(font->atlasHeight(), Font::kAtlasStartHeight);
    // Gives a glyph's top and bottom as texture rows. UVs are fractions of the current height, so
    // v 0.5 must become 0.25 after a doubling for the row to stay put; multiplying by the height
    // undoes that and rounding removes float error. The glyph is looked up afresh on each call
    // because its UVs change as the texture grows.
    const auto rows = [&](std::uint32_t cp, int px) {
        const Font::Glyph& g = font->GetGlyph(cp, px);
        const float h = static_cast<float>(font->atlasHeight());
        return glm::ivec2(std::lround(g.uvTopLeft.y * h), std::lround(g.uvBottomRight.y * h));
    };
    const glm::ivec2 first = rows('A', 40);
    ASSERT_GT(first.y, first.x);
    int generation = font->atlasGeneration(), grown = 0, drawnAt = font->atlasHeight();
    LogCapture log;
    // Large sizes fill the texture quickly. Both loops stop once the greatest height is reached,
    // so this part sees growth only and not the fresh start, which would drop the earlier glyph
    // being compared.
    for (std::uint32_t cp = 'B'; cp <= 'Z' && font->atlasHeight() < Font::kAtlasSize; ++cp)
        for (int px = 120; px <= 200 && font->atlasHeight() < Font::kAtlasSize; px += 20) {
            font->GetGlyph(cp, px);
            if (font->atlasHeight() != drawnAt) {
                SCOPED_TRACE(font->atlasHeight());
                EXPECT_EQ(font->atlasHeight(), drawnAt * 2);
                // The expected generation moves on by one for each doubling, so a growth that
                // forgot to raise it, or raised it twice, fails here.
                EXPECT_EQ(font->atlasGeneration(), ++generation) << "layouts must be rebuilt";
                EXPECT_EQ(rows('A', 40), first) << "an earlier glyph moved";
                EXPECT_EQ(font->texture()->height(), font->atlasHeight());
                drawnAt = font->atlasHeight();
                ++grown;
            }
        }
    // Two doublings take the texture to four times its starting height, where the loops above
    // stop.
    EXPECT_EQ(grown, 2);
    EXPECT_EQ(log.Count("starting it afresh"), 0);
    // Fill the largest texture: it starts afresh, as tall as it got.
    for (std::uint32_t cp = 'a'; cp <= 'z' && log.Count("starting it afresh") == 0; ++cp)
        for (int px = 120; px <= 200; px += 20) font->GetGlyph(cp, px);
    // The inner loop finishes its sizes after the message appears, so up to four more glyphs land
    // in the emptied texture; a single message means they did not fill it again.
    EXPECT_EQ(log.Count("starting it afresh"), 1);
    EXPECT_EQ(font->atlasHeight(), Font::kAtlasSize);
}

TEST(Text, MissingFontFallsBackToLatinWithAClearError) {
    // The capture has to exist before the load, whose error it counts. That error is expected even
    // when a Latin font steps in, so it is checked before the skip below.
    LogCapture cap;
    auto font = Font::Load("/nonexistent/font.ttf");
    EXPECT_EQ(cap.Count("fonts-droid-fallback"), 1);
    if (!font) GTEST_SKIP() << "no Latin fallback font either";
    EXPECT_TRUE(font->HasGlyph('A'));
    TextLayout::Options o;
    EXPECT_FALSE(TextLayout::Build(*font, "Level 3", o, {0, 0, 400, 100}).quads.empty());
}

// Mipmaps made on the CPU: each pixel the rounded mean of the block it covers, every channel alike;
// odd sizes round down, and a side 1 long stays 1.
TEST(Resources, HalvedBitmapIsTheNextMipmapLevel) {
    struct Case {
        const char* name;
        int w, h;
        std::vector<int> red;  // rows from the top; green is 255 - red, blue 7, alpha = red
        int outW, outH;
        std::vector<int> want;
    };
    // Green, being 255 - red, catches truncation that red alone would miss. In the first case red
    // is 61 / 4 = 15.25, giving 15 either way, but green is 959 / 4 = 239.75 and must round up to
    // 240 to equal 255 - 15.
    const Case cases[] = {
        {"2x2 rounds to nearest", 2, 2, {0, 10, 20, 31}, 1, 1, {15}},
        {"blocks apart", 4, 2, {0, 0, 200, 200, 0, 0, 200, 200}, 2, 1, {0, 200}},
        {"odd size drops the last row and column", 3, 3, {8, 8, 255, 8, 8, 255, 255, 255, 255}, 1, 1, {8}},
        {"one column", 1, 4, {10, 20, 30, 50}, 1, 2, {15, 40}},
        {"one row", 4, 1, {0, 4, 100, 100}, 2, 1, {2, 100}},
        {"one pixel", 1, 1, {77}, 1, 1, {77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bitmap in(c.w, c.h);
        for (int i = 0; i < c.w * c.h; ++i) {
            std::uint8_t* p = in.at(i % c.w, i / c.w);
            const auto r = static_cast<std::uint8_t>(c.red[static_cast<std::size_t>(i)]);
            p[0] = r;
            p[1] = static_cast<std::uint8_t>(255 - r);
            p[2] = 7;
            p[3] = r;
        }
        const Bitmap out = in.Halved();
        // The sizes are asserted, not just expected, because the loop below indexes the result by
        // them.
        ASSERT_EQ(out.width, c.outW);
        ASSERT_EQ(out.height, c.outH);
        for (int i = 0; i < c.outW * c.outH; ++i) {
            const std::uint8_t* p = out.at(i % c.outW, i / c.outW);
            const int want = c.want[static_cast<std::size_t>(i)];
            EXPECT_EQ(glm::ivec4(p[0], p[1], p[2], p[3]), glm::ivec4(want, 255 - want, 7, want))
                << "pixel " << i;
        }
    }
}

TEST(Resources, MaterialsParseAndFallBackOnBadFields) {
    LogCapture cap;
    auto m = Material::FromJson(
        nlohmann::json::parse(
            R"({"shader": "unlit", "color": [255, 128, 0], "tipColor": [0.1, 0.1, 0.1, 1]})"),
        "a");
    EXPECT_FALSE(m->lit);
    // Colours may be written in either scale: 128 here is read as a byte, 128 / 255 = 0.502, while
    // tipColor's fractions are kept as they are. An alpha left out becomes 1.
    EXPECT_NEAR(m->color.g, 128.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->color.a, 1.0f);
    EXPECT_FLOAT_EQ(m->tipColor.r, 0.1f);
    EXPECT_FALSE(m->transparent());
    auto bad = Material::FromJson(
        nlohmann::json::parse(R"({"shader": "toon", "color": "red", "woodColor": [1]})"), "b");
    // A bad field costs only itself: the material is still made, with lit shading and white in
    // place of what could not be read. The three warnings are for the unknown shader, the colour
    // given as a word and the woodColor with one component.
    EXPECT_TRUE(bad->lit);
    EXPECT_EQ(bad->color, glm::vec4(1.0f));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 3);
    EXPECT_TRUE(
        Material::FromJson(nlohmann::json::parse(R"({"color": [1, 1, 1, 0.5]})"), "c")->transparent());
    EXPECT_EQ(Material::Load("/nonexistent/material.json"), nullptr);
}

TEST(Resources, AtlasReadsSpritesAndSkipsBadOnes) {
    LogCapture cap;
    // No texture is needed: UVs are worked out from the width and height in the JSON.
    auto a = SpriteAtlas::FromJson(
        nlohmann::json::parse(R"({"texture": "x.png", "width": 256, "height": 128, "sprites": {
        "white": {"x": 0, "y": 0, "w": 16, "h": 16, "border": [4, 4, 4, 4]},
        "icon_coin": {"x": 64, "y": 32, "w": 64, "h": 64, "pivot": [0.5, 0.5]},
        "outside": {"x": 250, "y": 0, "w": 16, "h": 16},
        "broken": 7}})"),
        "UI", nullptr);
    ASSERT_TRUE(a->Has("icon_coin"));
    auto coin = a->Get("icon_coin");
    // x is 64 / 256 = 0.25 and y is 32 / 128 = 0.25; the far edge is (32 + 64) / 128 = 0.75.
    EXPECT_FLOAT_EQ(coin->uv0.x, 0.25f);
    EXPECT_FLOAT_EQ(coin->uv0.y, 0.25f);
    EXPECT_FLOAT_EQ(coin->uv1.y, 0.75f);
    EXPECT_TRUE(a->Get("white")->hasBorder());
    // It starts inside but ends at 250 + 16 = 266, past the width of 256, so the sprite is
    // dropped, not clipped.
    EXPECT_FALSE(a->Has("outside"));
    EXPECT_FALSE(a->Has("broken"));
    // Asked for twice on purpose: the count below stays at one only if the atlas remembers which
    // missing names it has reported.
    EXPECT_EQ(a->Get("nope"), nullptr);
    EXPECT_EQ(a->Get("nope"), nullptr);
    EXPECT_EQ(cap.Count("no sprite named nope"), 1);  // once, not every frame
}

// A texture from a file knows its size at once and decodes nothing until its first upload, which a
// headless run never makes; a file with no readable header is refused with one error.
TEST(Resources, TexturesFromFilesReadOnlyTheirSizeUntilUploaded) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("scrivel-texture-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Bitmap img(3, 2);
    ASSERT_TRUE(img.WritePng((dir / "ok.png").string()));
    std::ofstream(dir / "junk.png", std::ios::binary) << "not an image";
    struct Case {
        const char* file;
        bool loads;
        int errors;
    };
    const Case cases[] = {{"ok.png", true, 0}, {"junk.png", false, 1}, {"missing.png", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh capture for each case, so errors from the one before are not counted.
        engine::LogCapture log;
        auto t = engine::Texture::Load((dir / c.file).string());
        ASSERT_EQ(t != nullptr, c.loads);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), c.errors);
        if (!t) continue;
        EXPECT_EQ(t->width(), 3);
        EXPECT_EQ(t->height(), 2);
        EXPECT_EQ(t->memoryBytes(), 0u) << "no pixels decoded";
    }
    std::filesystem::remove_all(dir);
}

TEST(SpriteBatching, SlicedKeepsBordersAndRunsShareDrawCalls) {
    auto a = SpriteAtlas::FromJson(nlohmann::json::parse(R"({"width": 64, "height": 64, "sprites": {
        "panel": {"x": 0, "y": 0, "w": 32, "h": 32, "border": [8, 8, 8, 8]}}})"),
                                   "UI", Texture::FromBitmap(Bitmap(64, 64), "ui"));
    auto panel = a->Get("panel");
    SpriteBatch b;
    b.DrawSliced(panel.get(), glm::mat4(1.0f), {0, 0, 400, 100}, glm::vec4(1.0f));
    // Nine cells of two triangles each, with no shared vertices: 54.
    ASSERT_EQ(b.vertices().size(), 9u * 6u);
    // The first cell is the bottom-left corner: 8 x 8 units whatever the rect's size.
    float maxX = 0, maxY = 0;
    for (int i = 0; i < 6; ++i) {
        maxX = std::max(maxX, b.vertices()[static_cast<std::size_t>(i)].pos.x);
        maxY = std::max(maxY, b.vertices()[static_cast<std::size_t>(i)].pos.y);
    }
    EXPECT_FLOAT_EQ(maxX, 8.0f);
    EXPECT_FLOAT_EQ(maxY, 8.0f);
    // Rects smaller than their borders shrink the borders instead of folding over.
    SpriteBatch small;
    // Two borders of 8 need 16 units and the rect has only 10.
    small.DrawSliced(panel.get(), glm::mat4(1.0f), {0, 0, 10, 10}, glm::vec4(1.0f));
    for (const UiVertex& v : small.vertices()) EXPECT_LE(v.pos.x, 10.0f + 1e-4f);
    // Same texture in a row: one call; a clip or a texture change starts another.
    EXPECT_EQ(b.drawCalls(), 1u);
    // Null is a different texture from the panel's, so this starts a second call and the next draw
    // joins it. The third draw differs only in its clip, and that alone splits it off, though its
    // rect lies wholly inside the clip.
    b.DrawSimple(nullptr, glm::mat4(1.0f), {0, 0, 10, 10}, glm::vec4(1.0f));
    b.DrawSimple(nullptr, glm::mat4(1.0f), {20, 0, 10, 10}, glm::vec4(1.0f));
    b.PushClip({0, 0, 50, 50});
    b.DrawSimple(nullptr, glm::mat4(1.0f), {40, 0, 10, 10}, glm::vec4(1.0f));
    b.PopClip();
    EXPECT_EQ(b.drawCalls(), 3u);
}

TEST(DrawBatching, ObjectsSharingMeshAndMaterialAreOneCall) {
    auto box = MeshGen::Shared("Box");
    auto cyl = MeshGen::Shared("Cylinder");
    auto red = Material::Make("red", {1, 0, 0, 1});
    auto blue = Material::Make("blue", {0, 0, 1, 1});
    auto glass = Material::Make("glass", {1, 1, 1, 0.4f});
    std::vector<DrawItem> items;
    // The remainders by 3 and 2 run through all four pairs every six items, interleaved so that
    // equal pairs are seldom neighbours. Over 300 items each cylinder pair gets 50 and each box
    // pair 100.
    for (int i = 0; i < 300; ++i) {
        Mesh* mesh = i % 3 == 0 ? cyl.get() : box.get();
        Material* mat = i % 2 == 0 ? red.get() : blue.get();
        items.push_back({mesh, 0, mat, glm::translate(glm::mat4(1.0f), {0, 0, static_cast<float>(i)})});
    }
    items.push_back({box.get(), 0, glass.get(), glm::translate(glm::mat4(1.0f), {0, 0, 5})});
    items.push_back({box.get(), 0, glass.get(), glm::translate(glm::mat4(1.0f), {0, 0, 50})});
    // The items are reordered in place, so a batch's first and count refer to the list as it
    // stands after this call.
    const auto batches = Renderer::PlanBatches(items, {0, 0, 0});
    // Four opaque (mesh, material) pairs, then the two glass boxes far to near.
    ASSERT_EQ(batches.size(), 5u);
    std::uint32_t total = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(batches[static_cast<std::size_t>(i)].transparent);
        total += batches[static_cast<std::size_t>(i)].count;
    }
    EXPECT_EQ(total, 300u);
    EXPECT_TRUE(batches[4].transparent);
    // Sorting by distance does not stop the two glass boxes from sharing a call, as they have the
    // same mesh and material.
    EXPECT_EQ(batches[4].count, 2u);
    // Column 3 of the matrix holds the position. The box at 50 was added after the one at 5, so
    // finding it first shows that the far one is drawn before the near one.
    EXPECT_FLOAT_EQ(items[batches[4].first].model[3].z, 50.0f);
}

}  // namespace
