#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace engine {

enum class DisplayMode {
    Windowed,   // a real window on the desktop
    Offscreen,  // a hidden window whose picture goes to an offscreen target (screenshots, Xvfb)
    Headless,   // no window and no GL; layout and hit-testing still work
};

struct WindowConfig {
    DisplayMode mode = DisplayMode::Windowed;
    std::string title = "Scrivel";
    // Window size in screen points; 0 picks a portrait size that fits the desktop.
    int width = 0;
    int height = 0;
    glm::vec2 designSize{720.0f, 1280.0f};
    bool vsync = true;
    // The frame rate the loop is paced to (0: unpaced). With vsync on a display whose refresh is a
    // whole multiple of it (120 Hz for 60), the swap waits that many refreshes per frame.
    double targetFps = 60.0;
    bool highDpi = true;
    // A window that draws like a shown one but is never mapped (the first start's rehearsal).
    bool hidden = false;
    // On a first start, the first frame is rehearsed in a process of this binary first
    // (DrawRehearsal); only a binary that answers DrawRehearsal::kFlag may ask for it.
    bool rehearseFirstStart = false;
    // What a shown window holds while a first start gets its drawing ready (the loading screen's
    // colour), in place of an undrawn window.
    glm::vec3 waitColor{0.07f, 0.08f, 0.11f};
    bool resizable = true;
    // Ask for a GLES 3.0 context in place of desktop GL 3.3 core (phones, and the shader check).
    bool gles = false;
    int msaaSamples = 0;  // of the default framebuffer; the renderer does its own multisampling
};

// The area of the drawable that shows the game, in drawable pixels from the bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    float scale = 1.0f;  // drawable pixels per design pixel
};

// The SDL window and its GL 3.3 core context. The game's screen is the design resolution scaled
// to fit the window, centred, with bars where the aspect ratio differs.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Null (and a log line) when SDL or GL cannot be set up. Headless always succeeds.
    static std::unique_ptr<Window> Create(const WindowConfig& config);

    DisplayMode mode() const { return config_.mode; }
    bool headless() const { return config_.mode == DisplayMode::Headless; }
    const WindowConfig& config() const { return config_; }
    const glm::vec2& designSize() const { return config_.designSize; }
    // Size in drawable pixels (larger than the window size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    glm::ivec2 windowSize() const;
    Viewport viewport() const { return Letterbox(drawableSize(), config_.designSize); }

    static Viewport Letterbox(glm::ivec2 drawable, glm::vec2 design);
    // A point in window coordinates (points, y down from the top-left) to game screen pixels
    // (design resolution, y up from the bottom-left). Points on the bars fall outside 0..size.
    glm::vec2 WindowToScreen(glm::vec2 windowPoint) const;
    // The other way: game screen pixels to window points.
    glm::vec2 ScreenToWindow(glm::vec2 screenPoint) const;
    // A normalised 0..1 touch position (SDL finger events) to game screen pixels.
    glm::vec2 NormalizedToScreen(glm::vec2 normalized) const;

    // Pumps SDL events and hands each one over. Returns false once the user asked to quit.
    bool PollEvents(const std::function<void(const SDL_Event&)>& handler);
    void Swap();
    // Fills a shown window with one colour and shows it. A clear takes no program, so a software
    // driver builds no draw code for it.
    void ShowColor(const glm::vec3& color);
    // Headless and tests: pretend the window has this drawable size.
    void SetSize(int width, int height);

    SDL_Window* sdlWindow() const { return window_; }
    // Refreshes per buffer swap under vsync (0: vsync off or not available).
    int swapInterval() const { return swapInterval_; }
    // The swap interval that holds `targetFps` on a display of `refreshHz`: the whole multiple when
    // the refresh is one (within 1 %), else 1 (the frame pacer then holds the rate).
    static int SwapIntervalFor(double refreshHz, double targetFps);
    const std::string& glInfo() const { return glInfo_; }
    // Runs work with a context of its own on this window, made for it and dropped after, then
    // makes the window's context current again. What the driver keeps for a context's life (the
    // GLSL compiler's tables, say) goes with the spare one, and the heap pages it leaves free are
    // handed back. False (work not run) when no second context can be made.
    bool WithSpareContext(const std::function<void()>& work);

private:
    Window() = default;
    // Drawable pixels per window point on each axis (2 on a high-DPI screen).
    glm::vec2 DrawablePerPoint() const;
    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    glm::ivec2 fakeSize_{0, 0};
    std::string glInfo_;
    bool quit_ = false;
    int swapInterval_ = 0;
};

}  // namespace engine
