// Renders real frames under Xvfb with Mesa's software renderer and checks the pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <glm/ext/matrix_transform.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Gl.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGen.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Window.h"

namespace {

using namespace engine;

// Without a display, run this binary's GL cases again under xvfb-run.
bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

int RerunUnderXvfb(const std::string& filter) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "xvfb-run -a -s \"-screen 0 720x1280x24\" \"" + self + "\" --gtest_filter='" + filter + "' >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

bool HaveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

glm::vec3 Px(const Bitmap& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

bool Near(glm::vec3 a, glm::vec3 b, float tol = 0.08f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

struct Scene {
    std::shared_ptr<Material> track = Material::Make("track", {0.95f, 0.95f, 0.97f, 1});
    std::shared_ptr<Material> paint = Material::Make("paint", {0.95f, 0.3f, 0.35f, 1});
    std::shared_ptr<Material> tip = Material::Make("tip", {1, 1, 1, 1});
    std::shared_ptr<Material> block = Material::Make("block", {0.3f, 0.6f, 0.95f, 1});
    CameraView camera;

    Scene() {
        camera.position = {0, 4.5f, -6};
        camera.rotation = glm::quat(glm::radians(glm::vec3(28, 0, 0)));
    }

    void Submit(Renderer& r) {
        DrawItem t{MeshGen::Shared("Box").get(), 0, track.get(),
                   glm::scale(glm::translate(glm::mat4(1), {0, -0.25f, 20}), {3, 0.5f, 60})};
        r.Submit(t);
        for (int i = 0; i < 6; ++i) {
            DrawItem b{MeshGen::Shared("Box").get(), 0, block.get(),
                       glm::scale(glm::translate(glm::mat4(1), {i % 2 ? 0.8f : -0.8f, 0.25f, 4.0f + 3.0f * i}), {0.6f, 0.5f, 0.6f})};
            r.Submit(b);
        }
        const glm::mat4 head = glm::scale(glm::translate(glm::mat4(1), {0, 0, 0}), {0.35f, 0.35f, 0.35f});
        r.Submit({MeshGen::Shared("PencilHead").get(), 0, tip.get(), head});
        r.Submit({MeshGen::Shared("PencilHead").get(), 1, paint.get(), head});
        r.Submit({MeshGen::Shared("PencilBody").get(), 0, paint.get(),
                  glm::scale(glm::translate(glm::mat4(1), {0, MeshGen::kPencilHeadLength * 0.35f, 0}), {0.35f, 2.0f, 0.35f})});
        r.SubmitShadow({{0, 0, 0}, 0.5f, 0.4f});
    }
};

TEST(Screenshot, SceneWithUiRendersAndIsWritten) {
    if (!HaveDisplay()) {
        if (!HaveXvfb()) GTEST_SKIP() << "no display and no xvfb-run";
        ASSERT_EQ(RerunUnderXvfb("Screenshot.SceneWithUiRendersAndIsWritten"), 0);
        return;
    }
    WindowConfig cfg;
    cfg.mode = DisplayMode::Offscreen;
    cfg.width = 720;
    cfg.height = 1280;
    auto window = Window::Create(cfg);
    if (!window) GTEST_SKIP() << "no GL context";
    Renderer renderer(window.get());
    ASSERT_TRUE(renderer.hasGl());
    renderer.SetQuality(Quality::ForLevel(5));
    Scene scene;
    scene.Submit(renderer);
    // A panel and a label.
    const glm::mat4 id(1.0f);
    renderer.ui().DrawSimple(nullptr, id, {60, 1000, 600, 160}, {1.0f, 0.8f, 0.2f, 1.0f});
    auto font = Font::Load(Font::kDefaultPath);
    ASSERT_NE(font, nullptr);
    TextLayout::Options opt;
    opt.size = 64;
    auto layout = TextLayout::Build(*font, "第 12 级 Level", opt, {60, 1000, 600, 160});
    layout.Draw(renderer.ui(), font->texture().get(), id, {0.1f, 0.1f, 0.2f, 1});
    renderer.Render(scene.camera);
    const auto stats = renderer.stats();
    EXPECT_GT(stats.drawCalls, 3);
    auto img = renderer.ReadPixels();
    ASSERT_TRUE(img);
    const char* out = std::getenv("SCRIVEL_SHOT");
    img->WritePng(out ? out : (std::filesystem::temp_directory_path() / "scrivel_render_test.png").string());
    // Sky at the top, the panel's yellow, the track's near-white under the camera.
    EXPECT_TRUE(Near(Px(*img, 360, 5), renderer.light().skyTop, 0.15f));
    EXPECT_TRUE(Near(Px(*img, 80, 1280 - 1010), {1.0f, 0.8f, 0.2f}));
    EXPECT_GT(Px(*img, 360, 1200).r, 0.7f);
}

}  // namespace
