/*
 * Gathers everything visible in the world once a frame and hands it to the renderer, which draws
 * it before the window is swapped. RenderFrame resolves the light, culls and submits meshes
 * through the main camera, submits trails, particles and text, lets the UI fill its sprite batch
 * and then calls the renderer. The submissions wait in the renderer's queues until its Render
 * consumes and clears them, so they must all come first. Render keeps the quality level current
 * and decides whether a headless run draws at all.
 */
#include "engine/render/RenderSystem.h"

#include "engine/core/SystemInfo.h"

#include <chrono>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawRehearsal.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderResources.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

// Frustum planes (ax + by + cz + d >= 0 inside) from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    // glm stores columns, so m[0][i] to m[3][i] is row i. Inside means -w <= x, y, z <= w, which
    // gives row 3 plus or minus another row: the identity gives planes[0] = (1, 0, 0, 1), that is
    // x >= -1.
    explicit Frustum(const glm::mat4& m) {
        const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool Visible(const Bounds& b) const {
        const glm::vec3 c = b.center, e = b.extents();
        for (const glm::vec4& p : planes) {
            // r is the box's reach along the plane's normal. With plane (1, 0, 0, 1) and extent
            // 0.5, a centre at x = -1.4 gives 0.1 and stays, while -1.6 gives -0.1 and is culled.
            // The planes need no normalising because only the sign counts.
            const float r = e.x * std::abs(p.x) + e.y * std::abs(p.y) + e.z * std::abs(p.z);
            if (glm::dot(glm::vec3(p), c) + p.w + r < 0.0f) return false;
        }
        return true;
    }
};

}  // namespace

RenderSystem::RenderSystem(const WindowConfig& config) {
    window_ = Window::Create(config);
    if (!window_) {
        Log::Error("render: no window; running without a display");
        WindowConfig h = config;
        h.mode = DisplayMode::Headless;
        window_ = Window::Create(h);
    }
    const std::string data = Engine::Exists() ? Engine::Get().dataDir() : std::string();
    // An empty data directory stays empty instead of becoming "/shaders"; an empty path switches
    // the program cache off.
    programDir_ = data.empty() ? data : data + "/shaders";
    renderer_ = std::make_unique<Renderer>(window_.get(), programDir_);
    if (Engine::Exists()) {
        RenderResources::Register(Engine::Get().resources());
        const int q = Engine::Get().settings().GetInt("quality", -1);
        if (q >= 0) SetQualityLevel(q);
    }
}

RenderSystem::~RenderSystem() = default;

RenderSystem& RenderSystem::Install(Engine& engine, WindowConfig config) {
    // This system goes first because the other two are built from its window.
    RenderSystem& rs = engine.AddSystem<RenderSystem>(config);
    engine.AddSystem<Input>(&rs.window());
    engine.AddSystem<UiSystem>(rs.window().designSize());
    return rs;
}

RenderSystem* RenderSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<RenderSystem>() : nullptr;
}

void RenderSystem::SetQualityLevel(int level) {
    renderer_->SetQuality(Quality::ForLevel(level));
    Log::Info("render: quality level " + std::to_string(renderer_->quality().level));
}

void RenderSystem::Render() {
    // The game picks a preset from the device (QualitySettings); a "quality" setting overrides it.
    if (QualitySettings::version() != qualityVersion_) {
        // The version is noted even when the setting wins, so an overridden preset is not
        // considered again until the version next changes.
        qualityVersion_ = QualitySettings::version();
        if (Engine::Get().settings().GetInt("quality", -1) < 0) SetQualityLevel(QualitySettings::level());
    }
    if (headless() && !drawInHeadless) return;
    RenderFrame();
}

void RenderSystem::RenderFrame() {
    const auto t0 = std::chrono::steady_clock::now();
    World& world = Engine::Get().world();
    Renderer& r = *renderer_;

    // With no enabled light the renderer keeps the values it already holds.
    if (Light* light = world.FindObjectOfType<Light>(); light && light->enabled())
        r.light() = light->Resolve();

    Camera* cam = Camera::main();
    CameraView view;
    view.screenSize = window_->designSize();
    if (cam) {
        view = cam->view();
        // The size must be set before the frustum is built: DrawScene projects with the same
        // design size, so culling and drawing agree.
        view.screenSize = window_->designSize();
        const Frustum frustum(view.viewProjection());
        for (MeshRenderer* mr : world.FindObjectsOfType<MeshRenderer>()) {
            if (!mr->enabled()) continue;
            if (!frustum.Visible(mr->bounds())) continue;
            mr->Submit(r);
        }
        for (TrailRenderer* t : world.FindObjectsOfType<TrailRenderer>())
            if (t->enabled()) t->Submit(r, view);
        for (ParticleEffect* p : world.FindObjectsOfType<ParticleEffect>())
            if (p->enabled()) p->Submit(r);
        for (TextMesh* t : world.FindObjectsOfType<TextMesh>())
            if (t->enabled()) t->Submit(r);
    }
    if (UiSystem* ui = Engine::Get().GetSystem<UiSystem>()) {
        const float rasterScale = headless() ? 1.0f : window_->viewport().scale;
        ui->Populate(r.ui(), rasterScale > 0 ? rasterScale : 1.0f);
    }
    // A first start's first frame is drawn aside once, with every texture the game has made by now,
    // so that the driver's variants are built outside this process.
    if (frames_ == 0 && r.hasGl() && r.firstStart() && window_->config().rehearseFirstStart) {
        std::vector<Texture*> textures(Texture::All().begin(), Texture::All().end());
        // This inner t0 times the rehearsal alone; the outer one still counts it in lastFrameMs_.
        const auto t0 = std::chrono::steady_clock::now();
        if (DrawRehearsal::RunFirstFrame(DrawRehearsal::For(*window_, r, programDir_, textures)))
            Log::Info("render: first frame rehearsed aside in " +
                      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now() - t0)
                                         .count()) +
                      " ms");
    }
    r.Render(view);
    ++frames_;

    const Settings& s = Engine::Get().settings();
    const std::string shot = s.GetString("screenshot.file", "");
    // frames_ has just been raised, so 1 means the first frame, and 0 or less is treated as 1.
    if (!shot.empty() && frames_ == std::max(1, s.GetInt("screenshot.atFrame", 1))) {
        // The capture reads the back buffer, so it has to happen before Swap. lastFrameMs_ in the
        // log below is still the previous frame's time.
        if (!r.Screenshot(shot)) Log::Error("render: screenshot " + shot + " was not written");
        const RenderStats& st = r.stats();
        Log::Info("render: frame " + std::to_string(frames_) + ": " + std::to_string(st.drawCalls) +
                  " draw calls (" + std::to_string(st.uiDrawCalls) + " UI), " + std::to_string(st.triangles) +
                  " triangles, " + std::to_string(st.instances) + " objects, last frame " +
                  std::to_string(lastFrameMs_) + " ms");
        if (s.GetBool("screenshot.quit", true)) Engine::Get().RequestQuit();
    }
    window_->Swap();
    lastFrameMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace engine
