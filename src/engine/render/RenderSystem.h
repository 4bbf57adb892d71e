#pragma once
#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/render/Quality.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace engine {

class Engine;
class Input;
class UiSystem;

// Draws the world each frame: the main camera's view of every active mesh renderer, trail,
// particle effect and 3D text, with the light and the canvases on top. Headless runs create no
// window and draw nothing unless drawInHeadless is set (then everything but the GL calls runs,
// so the counters are those of a real frame).
//
// Settings read: "quality" (-1: keep the current preset), "screenshot.file" and
// "screenshot.atFrame" (writes that rendered frame to a PNG), "screenshot.quit" (ends the run
// after writing it).
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(const WindowConfig& config);
    ~RenderSystem() override;

    // Adds the display systems in frame order — this, Input, UiSystem — and returns this one.
    // A window that cannot be made leaves a headless display (logged).
    static RenderSystem& Install(Engine& engine, WindowConfig config);
    static RenderSystem* Current();

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    bool headless() const { return window_->headless(); }

    void SetQualityLevel(int level);
    int qualityLevel() const { return renderer_->quality().level; }
    const RenderStats& stats() const { return renderer_->stats(); }
    // Milliseconds the last RenderFrame took on the CPU (GL submission included).
    double lastFrameMs() const { return lastFrameMs_; }
    int renderedFrames() const { return frames_; }

    bool drawInHeadless = false;

    void Render() override;
    // Collects and draws one frame now.
    void RenderFrame();
    bool Screenshot(const std::string& path) { return renderer_->Screenshot(path); }

private:
    int qualityVersion_ = -1;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    double lastFrameMs_ = 0.0;
    int frames_ = 0;
    std::string programDir_;
};

}  // namespace engine
