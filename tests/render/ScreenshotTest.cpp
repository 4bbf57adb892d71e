// Real frames under Xvfb with Mesa's software renderer: a game-like scene with a HUD and a
// dialog panel, checked by pixel probes at places the camera and the layout predict.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include <epoxy/gl.h>
#include "../support/TestSupport.h"
#include "PngFiles.h"
#include "app/GameApp.h"
#include "app/GamePrepare.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/input/Input.h"

#include "Bc3Codec.h"
#include "engine/render/Camera.h"
#include "engine/render/CompressedImage.h"
#include "engine/render/Font.h"
#include "engine/render/Gl.h"
#include "engine/render/Light.h"
#include "engine/render/MeshGen.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiSystem.h"
#include "run/ScrivelGameView.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

bool HaveDisplayOrXvfb() {
    return std::getenv("DISPLAY") || std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// GL cases need a display; without one they run again in a child under xvfb-run, and the child's
// outcome (passed, failed or skipped) becomes this case's. False when the child ran it.
bool RunHereOrUnderXvfb() {
    if (std::getenv("DISPLAY")) return true;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string test = std::string(info->test_suite_name()) + "." + info->name();
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    testing_support::TempDir dir;
    const fs::path report = dir.path() / "child.json";
    // The GL driver and SDL's D-Bus link keep allocations until exit, which the leak checker of
    // sanitizer builds reports; our own code is leak-checked by the headless suites.
    const std::string cmd = "LSAN_OPTIONS=detect_leaks=0 xvfb-run -a -s \"-screen 0 720x1280x24\" \"" + self +
                            "\" --gtest_filter=" + test + " --gtest_output=json:" + report.string();
    const int rc = std::system(cmd.c_str());
    std::ifstream in(report);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::string result;
    if (j.is_object())
        for (const auto& suite : j.value("testsuites", nlohmann::json::array()))
            for (const auto& t : suite.value("testsuite", nlohmann::json::array()))
                if (t.value("name", "") == info->name()) result = t.value("result", "");
    if (rc != 0) {
        ADD_FAILURE() << test << " failed under xvfb-run";
    } else if (result == "SKIPPED") {
        [&] { GTEST_SKIP() << test << " was skipped under xvfb-run"; }();
    } else if (result != "COMPLETED") {
        ADD_FAILURE() << test << " did not run under xvfb-run";
    }
    return false;
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// A small atlas: a rounded panel with 12-pixel borders and a round coin.
void WriteAtlas(const fs::path& dir) {
    Bitmap img(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = img.at(x, y);
            const bool panel = x < 32 && glm::length(glm::max(
                                             glm::abs(glm::vec2(x - 15.5f, y - 15.5f)) - 9.0f, 0.0f)) < 6.0f;
            const bool coin = x >= 32 && glm::length(glm::vec2(x - 47.5f, y - 15.5f)) < 14.0f;
            p[0] = coin ? 250 : 255;
            p[1] = coin ? 190 : 255;
            p[2] = coin ? 40 : 255;
            p[3] = panel || coin ? 255 : 0;
        }
    img.WritePng((dir / "TestUI.png").string());
    WriteFile(dir / "TestUI.json", R"({"texture": "TestUI.png", "width": 64, "height": 32, "sprites": {
        "panel": {"x": 0, "y": 0, "w": 32, "h": 32, "border": [12, 12, 12, 12]},
        "coin": {"x": 32, "y": 0, "w": 32, "h": 32}}})");
}

struct ShotScene {
    testing_support::EngineFixture fx;
    testing_support::TempDir res;
    RenderSystem* rs = nullptr;
    Camera* camera = nullptr;
    GameObject* body = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* label = nullptr;

    explicit ShotScene(int quality) {
        RegisterRenderComponents(fx.engine().registry());
        RegisterUiComponents(fx.engine().registry());
        fx.engine().resources().SetRoot(res.str());
        WriteAtlas(res.path());
        WriteFile(res.path() / "M/Track.json", R"({"shader": "lit", "color": [0.96, 0.96, 0.98, 1]})");
        WriteFile(res.path() / "M/Skin.json", R"({"shader": "lit", "color": [0.95, 0.25, 0.3, 1]})");
        WriteFile(
            res.path() / "M/Tip.json",
            R"({"shader": "lit", "color": [1, 1, 1, 1], "woodColor": [0.95, 0.8, 0.55, 1], "tipColor": [0.2, 0.2, 0.25, 1]})");
        WriteFile(res.path() / "M/Block.json", R"({"shader": "lit", "color": [0.3, 0.62, 1, 1]})");
        fx.engine().settings().Set("quality", quality);
        WindowConfig cfg;
        cfg.mode = DisplayMode::Offscreen;
        cfg.width = 720;
        cfg.height = 1280;
        rs = &RenderSystem::Install(fx.engine(), cfg);
        World& w = fx.engine().world();

        GameObject* cam = w.CreateGameObject("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        cam->transform().SetPosition({0, 4.5f, -6});
        cam->transform().SetEulerAngles({28, 0, 0});
        GameObject* sun = w.CreateGameObject("Sun");
        sun->AddComponent<Light>();
        sun->transform().SetEulerAngles({50, -30, 0});

        const auto renderer = [&](const char* name, const char* mesh, std::vector<std::string> mats,
                                  glm::vec3 pos, glm::vec3 scale) {
            GameObject* go = w.CreateGameObject(name);
            auto* mr = go->AddComponent<MeshRenderer>();
            mr->meshName = mesh;
            mr->materialPaths = std::move(mats);
            go->transform().SetPosition(pos);
            go->transform().SetLocalScale(scale);
            return go;
        };
        renderer("Track", "Box", {"M/Track"}, {0, -0.25f, 20}, {3, 0.5f, 60});
        for (int i = 0; i < 8; ++i)
            renderer("Block", "Box", {"M/Block"},
                     {i % 2 ? 0.9f : -0.9f, 0.25f, 5.0f + 3.0f * static_cast<float>(i)}, {0.6f, 0.5f, 0.6f});
        GameObject* saw = renderer("Saw", "SawWheel", {"M/Block"}, {-0.6f, 0.6f, 12}, {1.4f, 1.4f, 1.4f});
        saw->transform().SetEulerAngles({0, 90, 0});
        GameObject* player = w.CreateGameObject("Player");
        GameObject* head =
            renderer("Head", "PencilHead", {"M/Tip", "M/Skin"}, {0, 0, 0}, {0.35f, 0.35f, 0.35f});
        head->transform().SetParent(&player->transform());
        body = renderer("Body", "PencilBody", {"M/Skin"}, {0, MeshGen::kPencilHeadLength * 0.35f, 0},
                        {0.35f, 2.0f, 0.35f});
        body->transform().SetParent(&player->transform());
        body->GetComponent<MeshRenderer>()->shadow = 0.45f;
        auto* trail = player->AddComponent<TrailRenderer>();
        trail->alignment = "flat";
        trail->startWidth = trail->endWidth = 0.12f;
        trail->colorGradient.colorKeys = {{{0.95f, 0.25f, 0.3f}, 0.0f}};
        GameObject* step = w.CreateGameObject("X1");
        auto* tm = step->AddComponent<TextMesh>();
        tm->text = "X1";
        tm->color = {0.1f, 0.1f, 0.2f, 1};
        step->transform().SetPosition({0, 1.5f, 14});
        GameObject* fx3d = w.CreateGameObject("Win");
        fx3d->AddComponent<ParticleEffect>();
        fx3d->transform().SetPosition({0, 1, 8});

        GameObject* canvas = w.CreateGameObject("Canvas", nullptr, true);
        canvas->AddComponent<Canvas>();
        const auto rect = [&](const char* name, GameObject* parent, glm::vec2 aMin, glm::vec2 aMax,
                              glm::vec2 pos, glm::vec2 size) {
            GameObject* go = w.CreateGameObject(name, &parent->transform(), true);
            auto* rt = static_cast<RectTransform*>(&go->transform());
            rt->SetAnchorMin(aMin);
            rt->SetAnchorMax(aMax);
            rt->SetAnchoredPosition(pos);
            rt->SetSizeDelta(size);
            return rt;
        };
        RectTransform* bar = rect("Top", canvas, {0, 1}, {1, 1}, {0, -70}, {0, 140});
        bar->gameObject().AddComponent<Image>()->color = {0.16f, 0.2f, 0.36f, 0.85f};
        label = rect("Level", &bar->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-40, 0});
        auto* t = label->gameObject().AddComponent<Text>();
        t->SetText("第 12 级  Level 12");
        t->fontSize = 52;
        t->color = {1, 1, 1, 1};
        t->outlineWidth = 2;
        RectTransform* coin = rect("Coin", &bar->gameObject(), {1, 0.5f}, {1, 0.5f}, {-60, 0}, {64, 64});
        auto* ci = coin->gameObject().AddComponent<Image>();
        ci->atlas = "TestUI";
        ci->spriteName = "coin";
        panel = rect("Dialog", canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {560, 260});
        auto* pi = panel->gameObject().AddComponent<Image>();
        pi->atlas = "TestUI";
        pi->spriteName = "panel";
        pi->type = Image::Type::Sliced;
        pi->color = {1.0f, 0.85f, 0.3f, 1};
        auto* pt = rect("Msg", &panel->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                       ->gameObject()
                       .AddComponent<Text>();
        pt->SetText("更多奖励 Claim!");
        pt->fontSize = 48;
        pt->color = {0.35f, 0.2f, 0.05f, 1};
    }
};

glm::vec3 Px(const Bitmap& img, glm::vec2 screen) {
    const int x = std::clamp(static_cast<int>(screen.x), 0, img.width - 1);
    const int y = std::clamp(img.height - 1 - static_cast<int>(screen.y), 0, img.height - 1);
    const std::uint8_t* p = img.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

TEST(Screenshot, GameSceneWithHudAndPanelLooksRight) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    ShotScene s(5);
    if (!s.rs->renderer().hasGl()) GTEST_SKIP() << "no GL here";
    s.fx.Frames(3);
    auto img = s.rs->renderer().ReadPixels();
    ASSERT_TRUE(img);
    const char* keep = std::getenv("SCRIVEL_SHOT");
    img->WritePng(keep ? keep : (fs::temp_directory_path() / "scrivel_scene.png").string());

    // Sky in the corner above the HUD's reach, near the sky's top colour.
    const glm::vec3 sky = Px(*img, {10, 1000});
    EXPECT_GT(sky.b, sky.r + 0.1f);
    // The pencil's body, where the camera says it is: red paint.
    const glm::vec3 mid =
        s.camera->WorldToScreenPoint(s.body->transform().position() + glm::vec3(0, 1.0f, 0));
    const glm::vec3 paint = Px(*img, {mid.x, mid.y});
    EXPECT_GT(paint.r, 0.5f);
    EXPECT_LT(paint.g, 0.4f);
    // The sliced panel: its tint in the middle, and its corners rounded off (not tinted).
    const auto r = UiSystem::Current()->ScreenRectOf(s.panel->gameObject());
    ASSERT_TRUE(r);
    const glm::vec3 inner = Px(*img, {r->x + 30, r->y + r->w * 0.5f});
    EXPECT_NEAR(inner.r, 1.0f, 0.06f);
    EXPECT_NEAR(inner.g, 0.85f, 0.06f);
    EXPECT_NEAR(inner.b, 0.3f, 0.06f);
    const glm::vec3 corner = Px(*img, {r->x + 1, r->y + 1});
    EXPECT_FALSE(std::abs(corner.b - 0.3f) < 0.05f && std::abs(corner.g - 0.85f) < 0.05f);
    // The HUD label drew white glyphs on the dark bar.
    const auto lr = UiSystem::Current()->ScreenRectOf(s.label->gameObject());
    int white = 0;
    for (float x = lr->x; x < lr->x + lr->z; x += 2)
        for (float y = lr->y; y < lr->y + lr->w; y += 2)
            if (Px(*img, {x, y}).g > 0.9f) ++white;
    EXPECT_GT(white, 150);
    const auto& st = s.rs->stats();
    EXPECT_GT(st.sceneBatches, 3);
    EXPECT_LT(st.drawCalls, 40);
}

TEST(Screenshot, LowQualityAndTheScreenshotSettingWriteAFile) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    ShotScene s(0);
    if (!s.rs->renderer().hasGl()) GTEST_SKIP() << "no GL here";
    EXPECT_FALSE(s.rs->renderer().quality().shadows);
    const fs::path out = s.res.path() / "shot.png";
    s.fx.engine().settings().Set("screenshot", {{"file", out.string()}, {"atFrame", 2}});
    s.fx.Frames(3);
    EXPECT_TRUE(fs::exists(out));
    EXPECT_TRUE(s.fx.engine().quitRequested());
    auto img = Bitmap::Load(out.string());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 720);
    EXPECT_EQ(img->height, 1280);
}

// A file's pixels are read at the first upload and, once GL holds them, the memory copy goes; a new context
// (SetAvailable off and on stands in for one) gets them again: from the file, or from the glyph cache for the
// font.
TEST(Screenshot, UploadedTexturesLetTheirMemoryCopyGoAndGetItBackForANewContext) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    ShotScene s(5);
    if (!s.rs->renderer().hasGl()) GTEST_SKIP() << "no GL here";
    auto tex = Texture::Load((s.res.path() / "TestUI.png").string());
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->memoryBytes(), 0u) << "a file's pixels are decoded at the first upload";
    const auto coinPixel = [&] {
        std::vector<std::uint8_t> px(64 * 32 * 4);
        glBindTexture(GL_TEXTURE_2D, tex->glName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const std::uint8_t* p = &px[(16 * 64 + 48) * 4];
        return glm::ivec4(p[0], p[1], p[2], p[3]);
    };
    EXPECT_EQ(coinPixel(), glm::ivec4(250, 190, 40, 255));
    EXPECT_EQ(tex->memoryBytes(), 0u);
    Gl::SetAvailable(false);
    Gl::SetAvailable(true);
    EXPECT_EQ(coinPixel(), glm::ivec4(250, 190, 40, 255)) << "read from the file again";

    auto font = Font::Load(Font::kDefaultPath);
    ASSERT_TRUE(font);
    const Font::Glyph& g = font->GetGlyph('W', 40);
    ASSERT_TRUE(g.found);
    const auto inked = [&] {
        // One byte of coverage a pixel, in the red channel (the swizzle applies to sampling only).
        std::vector<std::uint8_t> px(Font::kAtlasSize * Font::kAtlasSize);
        glBindTexture(GL_TEXTURE_2D, font->texture()->glName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, px.data());
        int n = 0;
        for (const std::uint8_t v : px) n += v > 128 ? 1 : 0;
        return n;
    };
    const int before = inked();
    EXPECT_GT(before, 40);
    EXPECT_EQ(font->texture()->memoryBytes(), 0u);
    // A glyph added later goes to GL as the rows it changed, with no copy of the atlas.
    ASSERT_TRUE(font->GetGlyph('M', 60).found);
    EXPECT_EQ(font->texture()->memoryBytes(), 0u);
    const int after = inked();
    EXPECT_GT(after, before + 40);
    Gl::SetAvailable(false);
    Gl::SetAvailable(true);
    EXPECT_EQ(inked(), after) << "the glyph cache hands its pixels again";
}

// A PNG goes to GL a strip of rows at a time (a wide, tall picture: several strips and a short last
// one) and an interlaced one is decoded whole: both hold the decoded pixels, mipmaps made after.
TEST(Screenshot, FilesReachGlInStripsWithTheSamePixelsAsAWholeDecode) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    ShotScene s(5);
    if (!s.rs->renderer().hasGl()) GTEST_SKIP() << "no GL here";
    struct Case {
        const char* name;
        int w, h;
        png_files::PixelFormat format;
    };
    const Case cases[] = {{"strips", 600, 1000, {PNG_COLOR_TYPE_RGBA, 8}},
                          {"palette", 90, 70, {PNG_COLOR_TYPE_PALETTE, 4}},
                          {"interlaced", 90, 70, {PNG_COLOR_TYPE_RGB, 8, true}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (s.res.path() / (std::string(c.name) + ".png")).string();
        ASSERT_TRUE(png_files::Write(path, c.w, c.h, c.format));
        const auto whole = Bitmap::Load(path);
        ASSERT_TRUE(whole);
        auto tex = Texture::Load(path);
        ASSERT_TRUE(tex);
        std::vector<std::uint8_t> px(whole->pixels.size());
        glBindTexture(GL_TEXTURE_2D, tex->glName());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        EXPECT_TRUE(px == whole->pixels);
        EXPECT_EQ(tex->memoryBytes(), 0u);
        // Every level down to 1 x 1, level 1 the mean of each block (made here for a small
        // image, by GL for a streamed one).
        GLint level1 = 0, last = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
        EXPECT_EQ(level1, c.w / 2);
        const int lastLevel = static_cast<int>(std::floor(std::log2(std::max(c.w, c.h))));
        glGetTexLevelParameteriv(GL_TEXTURE_2D, lastLevel, GL_TEXTURE_WIDTH, &last);
        EXPECT_EQ(last, 1);
        const Bitmap half = whole->Halved();
        std::vector<std::uint8_t> mip(half.pixels.size());
        glGetTexImage(GL_TEXTURE_2D, 1, GL_RGBA, GL_UNSIGNED_BYTE, mip.data());
        int off = 0;
        for (std::size_t i = 0; i < mip.size(); ++i) off = std::max(off, std::abs(mip[i] - half.pixels[i]));
        EXPECT_LE(off, 1);
    }
}

// An atlas with a compressed copy beside it goes to GL in that format, every level from the file,
// and the driver decodes it as our encoder's own decoder does. A copy that cannot be used (damaged,
// missing) is named in one warning and the PNG is read; a driver without the format gets the PNG.
TEST(Screenshot, CompressedCopiesReachGlAsTheyAreOrThePngIsRead) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    ShotScene s(5);
    if (!s.rs->renderer().hasGl()) GTEST_SKIP() << "no GL here";
    if (!Gl::hasS3tc()) GTEST_SKIP() << "this driver samples no S3TC textures";
    const int w = 40, h = 22;  // not a multiple of four high
    struct Case {
        const char* name;
        bool driverHasFormat;
        bool copy;
        bool damaged;
        bool compressed;  // expected in GL
        int warnings;
    };
    const Case cases[] = {{"copy", true, true, false, true, 0},
                          {"damaged", true, true, true, false, 1},
                          {"missing", true, false, false, false, 1},
                          {"driver without the format", false, true, false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = s.res.path() / c.name;
        fs::create_directories(dir);
        const std::string png = (dir / "A.png").string();
        ASSERT_TRUE(png_files::Write(png, w, h, {}));
        const auto whole = Bitmap::Load(png);
        ASSERT_TRUE(whole);
        const auto levels = texc::Bc3Codec::EncodeChain(whole->pixels.data(), w, h);
        const std::string copy = CompressedImage::PathFor(png, CompressedImage::Format::Bc3);
        if (c.copy) {
            ASSERT_TRUE(CompressedImage::Write(copy, CompressedImage::Format::Bc3, w, h, levels, png));
        }
        if (c.damaged)
            std::fstream(copy, std::ios::in | std::ios::out | std::ios::binary).seekp(40).put('\x7f');
        Gl::SetS3tc(c.driverHasFormat);
        LogCapture log;
        auto tex = Texture::Load(png, true);
        ASSERT_TRUE(tex);
        glBindTexture(GL_TEXTURE_2D, tex->glName());
        Gl::SetS3tc(true);
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        GLint format = 0, compressed = 0, level1 = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &level1);
        EXPECT_EQ(compressed != 0, c.compressed);
        if (c.compressed) {
            EXPECT_EQ(format, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT);
        }
        EXPECT_EQ(level1, w / 2);
        std::vector<std::uint8_t> px(whole->pixels.size());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        const auto want = c.compressed ? texc::Bc3Codec::Decode(levels[0].data(), w, h) : whole->pixels;
        int worst = 0;
        for (std::size_t i = 0; i < px.size(); ++i) worst = std::max(worst, std::abs(px[i] - want[i]));
        // The format leaves how interpolated values round to the decoder (Mesa's alpha lands up
        // to 2 above ours); a wrong bit or block order would be off by far more.
        EXPECT_LE(worst, 2);
        EXPECT_TRUE(Gl::Check(c.name));
    }
}

// A mouse event posted in window points travels SDL's queue and comes back as a touch at the
// screen position it was posted for: the window here is letterboxed (bars left and right).
TEST(Screenshot, PostedMouseComesBackAsATouchWhereItWasAimed) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    testing_support::EngineFixture fx;
    WindowConfig cfg;
    cfg.mode = DisplayMode::Offscreen;
    cfg.width = 500;
    cfg.height = 800;
    RenderSystem& rs = RenderSystem::Install(fx.engine(), cfg);
    if (rs.headless()) GTEST_SKIP() << "no window here";
    Input& input = *Input::Current();
    const float point = 1280.0f / 800.0f;  // design pixels per window point
    struct Step {
        Input::Mouse action;
        glm::vec2 at;
        TouchPhase phase;
    } steps[] = {{Input::Mouse::Down, {100, 200}, TouchPhase::Began},
                 {Input::Mouse::Move, {130, 210}, TouchPhase::Moved},
                 {Input::Mouse::Move, {700, 1200}, TouchPhase::Moved},
                 {Input::Mouse::Up, {700, 1200}, TouchPhase::Ended}};
    for (const Step& st : steps) {
        ASSERT_TRUE(input.PostMouse(st.action, st.at));
        fx.Frames(1);
        ASSERT_EQ(input.allTouches().size(), 1u);
        const Touch& t = input.allTouches()[0];
        EXPECT_EQ(t.phase, st.phase);
        EXPECT_NEAR(t.position.x, st.at.x, point);
        EXPECT_NEAR(t.position.y, st.at.y, point);
    }
}

// The whole game in a window: a mouse pressed on the start hint and moved sideways starts the run
// while the button is still down, its events taking SDL's queue like a person's mouse.
TEST(Screenshot, MousePressedOnTheHintAndMovedSidewaysStartsTheRun) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    scrivel::GamePrepare::ResetForTests();
    engine::Settings settings;
    settings.Set("audio.backend", "null");
    testing_support::EngineFixture fx(std::move(settings));
    WindowConfig wc;
    wc.mode = DisplayMode::Offscreen;
    wc.width = 450;
    wc.height = 800;
    ASSERT_TRUE(scrivel::GameApp::Boot(fx.engine(), wc));
    if (RenderSystem::Current()->headless()) GTEST_SKIP() << "no window here";
    for (int i = 0; i < 300 && !scrivel::ScrivelGameView::instance; ++i) fx.Frames(1);
    scrivel::ScrivelGameView* view = scrivel::ScrivelGameView::instance;
    ASSERT_NE(view, nullptr);
    fx.Frames(5);
    ASSERT_EQ(view->gameStep, scrivel::GameStep::TapToStart);
    ASSERT_NE(view->tapToStart.get(), nullptr);
    const auto hint = UiSystem::Current()->ScreenCenterOf(*view->tapToStart.get());
    ASSERT_TRUE(hint);
    Input& input = *Input::Current();
    ASSERT_TRUE(input.PostMouse(Input::Mouse::Down, *hint));
    fx.Frames(1);
    // Two window points at this size are 3.2 screen pixels: the second step passes 5.
    for (float dx : {4.0f, 8.0f}) {
        ASSERT_TRUE(input.PostMouse(Input::Mouse::Move, *hint + glm::vec2(dx, 0)));
        fx.Frames(1);
    }
    EXPECT_EQ(view->gameStep, scrivel::GameStep::Start) << "started with the button down";
    EXPECT_TRUE(view->hasTouch) << "and that drag goes on steering";
    ASSERT_TRUE(input.PostMouse(Input::Mouse::Up, *hint + glm::vec2(8, 0)));
    fx.Frames(1);
    EXPECT_FALSE(view->hasTouch);
}

// A small hidden window with a context of its own.
std::unique_ptr<Window> SmallWindow(bool gles) {
    WindowConfig cfg;
    cfg.mode = DisplayMode::Offscreen;
    cfg.width = 72;
    cfg.height = 128;
    cfg.gles = gles;
    return Window::Create(cfg);
}

// A linked program is kept between runs: the next build loads it and draws the same. A file cut
// short, damaged or refused by the driver is compiled again with one warning and replaced; a file
// for other sources is replaced without one.
TEST(Screenshot, LinkedProgramsAreKeptBetweenRunsAndRebuiltWhenTheFileIsBad) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    auto w = SmallWindow(false);
    if (!w) GTEST_SKIP() << "no GL context here";
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) GTEST_SKIP() << "the driver offers no program binaries";
    testing_support::TempDir dir;
    const ProgramCache cache((dir.path() / "shaders").string());
    const fs::path file = cache.PathOf("sky");

    GLuint fbo = 0, rb = 0, vao = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &rb);
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb);
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glViewport(0, 0, 4, 4);
    struct Built {
        bool ok = false, fromCache = false;
        glm::ivec4 pixel{-1};
    };
    const auto build = [&](std::string_view fragment) {
        Shader s;
        Built b;
        b.ok = s.Build("sky", ShaderSources::kSkyVertex, fragment, false, &cache);
        b.fromCache = s.fromCache();
        if (!b.ok) return b;
        s.Use();
        for (const char* u : {"u_top", "u_horizon", "u_bottom"}) s.Set(u, glm::vec3(0.2f, 0.4f, 0.6f));
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::uint8_t px[4] = {};
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        b.pixel = {px[0], px[1], px[2], px[3]};
        return b;
    };
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto rewrite = [&](const std::string& b) { std::ofstream(file, std::ios::binary) << b; };

    const Built first = build(ShaderSources::kSkyFragment);
    ASSERT_TRUE(first.ok);
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(first.pixel, glm::ivec4(51, 102, 153, 255));
    const Built again = build(ShaderSources::kSkyFragment);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.pixel, first.pixel) << "the stored program draws as the compiled one";

    const std::string good = bytes();
    ASSERT_GT(good.size(), 40u);
    struct Bad {
        const char* name;
        std::string file;
        int warnings;
    };
    std::string flipped = good, refused = good;
    flipped[good.size() - 3] ^= 0x5a;
    refused[24] ^= 0x01;  // the binary format: the check covers the binary only, the driver says no
    const Bad bad[] = {{"cut short", good.substr(0, 12), 1},
                       {"damaged", flipped, 1},
                       {"refused", refused, 1},
                       {"empty", "", 1}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        rewrite(b.file);
        LogCapture log;
        const Built built = build(ShaderSources::kSkyFragment);
        EXPECT_TRUE(built.ok);
        EXPECT_FALSE(built.fromCache);
        EXPECT_EQ(built.pixel, first.pixel);
        EXPECT_EQ(log.Count(LogLevel::Warning), b.warnings);
        EXPECT_TRUE(build(ShaderSources::kSkyFragment).fromCache) << "replaced by a good one";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // Other sources under the same name: compiled, quietly, and stored for them.
    const std::string other = std::string(ShaderSources::kSkyFragment) + "\n// changed\n";
    LogCapture log;
    EXPECT_FALSE(build(other).fromCache);
    EXPECT_TRUE(build(other).fromCache);
    EXPECT_FALSE(build(ShaderSources::kSkyFragment).fromCache);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);

    glDeleteVertexArrays(1, &vao);
    glDeleteRenderbuffers(1, &rb);
    glDeleteFramebuffers(1, &fbo);
}

// A first start (no stored programs) compiles them in a spare context and the window's own context
// loads the stored binaries, so that context never holds the compiler; without a folder to keep
// them in, the window's context compiles them itself. Either way the scene is drawn.
TEST(Screenshot, AFirstStartCompilesAsideAndTheWindowLoadsStoredPrograms) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    GLint formats = 0;
    {
        auto probe = SmallWindow(false);
        if (!probe) GTEST_SKIP() << "no GL here";
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    }
    if (formats <= 0) GTEST_SKIP() << "the driver offers no program binaries";
    testing_support::TempDir dir;
    const std::string shaders = (dir.path() / "shaders").string();
    struct Case {
        const char* name;
        std::string folder;
        int compiledHere;
    };
    const Case cases[] = {{"first start", shaders, 0}, {"later start", shaders, 0}, {"no folder", "", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = SmallWindow(false);
        ASSERT_TRUE(w);
        LogCapture log;
        Renderer r(w.get(), c.folder);
        ASSERT_TRUE(r.hasGl());
        EXPECT_EQ(r.programsCompiledHere(), c.compiledHere < 0 ? r.programCount() : c.compiledHere);
        EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    EXPECT_TRUE(fs::exists(dir.path() / "shaders" / "mesh.bin"));
}

// The multisampled scene is averaged into the window by a program of ours: it gives what GL's own
// resolve gives, edges included (all samples counted, not one).
TEST(Screenshot, TheResolveProgramAveragesSamplesAsABlitDoes) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    auto w = SmallWindow(false);
    if (!w) GTEST_SKIP() << "no GL here";
    const int size = 32, samples = 4;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    if (maxSamples < samples) GTEST_SKIP() << "no 4x multisampling";
    Shader fill, resolve;
    // A slanted triangle in one colour: its edges leave partly covered pixels.
    const char* triangle = R"(
void main() {
    vec2 p[3] = vec2[3](vec2(-1.0, -1.0), vec2(0.9, -0.55), vec2(-0.35, 0.95));
    gl_Position = vec4(p[gl_VertexID], 0.0, 1.0);
}
)";
    const char* colour = "out vec4 o_color;\nvoid main() { o_color = vec4(1.0, 0.5, 0.25, 1.0); }\n";
    ASSERT_TRUE(fill.Build("fill", triangle, colour, false));
    ASSERT_TRUE(resolve.Build("resolve", ShaderSources::kSkyVertex, ShaderSources::kResolveFragment, false));
    GLuint vao = 0, ms = 0, fbo[3] = {}, rb[2] = {};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenFramebuffers(3, fbo);
    glGenTextures(1, &ms);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, ms);
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, size, size, GL_TRUE);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, ms, 0);
    glGenRenderbuffers(2, rb);
    for (int i = 0; i < 2; ++i) {
        glBindRenderbuffer(GL_RENDERBUFFER, rb[i]);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size, size);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo[i + 1]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb[i]);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[0]);
    glViewport(0, 0, size, size);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    fill.Use();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // GL's resolve into fbo[1], ours into fbo[2].
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo[0]);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo[1]);
    glBlitFramebuffer(0, 0, size, size, 0, 0, size, size, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo[2]);
    resolve.Use();
    resolve.Set("u_scene", 0);
    resolve.Set("u_samples", samples);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, ms);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    const auto read = [&](GLuint f) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * size * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, f);
        glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    const auto blit = read(fbo[1]), ours = read(fbo[2]);
    int off = 0, edge = 0;
    for (std::size_t i = 0; i < blit.size(); ++i) {
        off = std::max(off, std::abs(blit[i] - ours[i]));
        if (i % 4 == 0 && blit[i] > 20 && blit[i] < 235) ++edge;
    }
    EXPECT_GT(edge, 4) << "the scene has no partly covered pixels to compare";
    EXPECT_LE(off, 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    glDeleteRenderbuffers(2, rb);
    glDeleteTextures(1, &ms);
    glDeleteFramebuffers(3, fbo);
    glDeleteVertexArrays(1, &vao);
}

TEST(Screenshot, ShadersAlsoBuildAsGlslEs) {
    if (!HaveDisplayOrXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
    if (!RunHereOrUnderXvfb()) return;
    auto w = SmallWindow(true);
    if (!w) GTEST_SKIP() << "no GLES 3.0 context here";
    Renderer r(w.get());
    EXPECT_TRUE(r.hasGl()) << "a shader failed as GLSL ES 3.00";
}

}  // namespace
