/*
 * Sets up the SDL video system, one window and its GL context, then turns window and touch
 * positions into design-resolution coordinates and back. Create runs the set-up in a fixed order
 * and the destructor undoes whatever part of it was reached. The size queries feed Letterbox, and
 * the coordinate conversions rest on its viewport, so a size set by SetSize reaches them without
 * further work. Headless mode stops before SDL is touched and lives on fakeSize_ alone.
 */
#include "engine/render/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/Gl.h"

namespace engine {

// Undoes Create in reverse, and each step checks its own part, so a half-built window is cleaned
// up too. GL is marked unavailable before the context goes, so nothing that asks Gl afterwards
// takes it for live. The video subsystem is released for modes that started it, which is why
// config_.mode must stay truthful.
Window::~Window() {
    if (context_) {
        Gl::SetAvailable(false);
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    if (config_.mode != DisplayMode::Headless) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<Window> Window::Create(const WindowConfig& config) {
    std::unique_ptr<Window> w(new Window());
    w->config_ = config;
    // The correction goes into w->config_ while config keeps the bad value, so later code has to
    // read the design size from w->config_.
    if (config.designSize.x <= 0 || config.designSize.y <= 0) {
        Log::Warning("window: bad design size; using 720 x 1280");
        w->config_.designSize = {720.0f, 1280.0f};
    }
    if (config.mode == DisplayMode::Headless) {
        w->fakeSize_ = {static_cast<int>(w->config_.designSize.x), static_cast<int>(w->config_.designSize.y)};
        if (config.width > 0 && config.height > 0) w->fakeSize_ = {config.width, config.height};
        return w;
    }
    // Keeps SDL from reporting one finger as a mouse as well, or the mouse as a finger, which
    // would deliver a press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("window: SDL video init failed: ") + SDL_GetError());
        w->config_.mode = DisplayMode::Headless;  // so the destructor does not quit the subsystem
        return nullptr;
    }
    // SDL reads these attributes when it makes the window and context, so they all have to be set
    // before SDL_CreateWindow.
    if (config.gles) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene has a depth buffer of its own; the window only shows it and the UI on top.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    if (config.msaaSamples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.msaaSamples);
    }

    int width = config.width, height = config.height;
    if (width <= 0 || height <= 0) {
        // Portrait, as tall as the desktop allows with room for the task bar.
        SDL_Rect usable{0, 0, 1280, 1024};
        // The result is not checked: the preset 1280 x 1024 serves when the query fails. With that
        // height and a 720 x 1280 design, 1024 * 0.9 gives 921 and the width comes to 518.
        SDL_GetDisplayUsableBounds(0, &usable);
        height = std::clamp(static_cast<int>(usable.h * 0.9f), 480, 1280);
        width = static_cast<int>(std::lround(height * w->config_.designSize.x / w->config_.designSize.y));
        if (config.mode == DisplayMode::Offscreen) {
            width = static_cast<int>(w->config_.designSize.x);
            height = static_cast<int>(w->config_.designSize.y);
        }
    }
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.mode == DisplayMode::Offscreen || config.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
    // From here on an early return destroys w, and its destructor releases the window and the
    // subsystem.
    if (!w->window_) {
        Log::Error(std::string("window: cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(w->window_);
    if (!ctx) {
        Log::Error(std::string("window: no OpenGL ") + (config.gles ? "ES 3.0" : "3.3 core") +
                   " context: " + SDL_GetError());
        return nullptr;
    }
    w->context_ = ctx;
    SDL_GL_MakeCurrent(w->window_, ctx);
    // Adaptive vsync first, then plain vsync; offscreen runs never wait for a display. On a
    // 120 Hz display each frame waits two refreshes, so vsync alone holds 60 frames a second
    // with every frame shown equally long; other rates keep one and the frame pacer waits.
    if (config.mode == DisplayMode::Offscreen || config.hidden || !config.vsync) {
        SDL_GL_SetSwapInterval(0);
    } else {
        SDL_DisplayMode dm{};
        const int display = SDL_GetWindowDisplayIndex(w->window_);
        const int refresh =
            display >= 0 && SDL_GetCurrentDisplayMode(display, &dm) == 0 ? dm.refresh_rate : 0;
        const int interval = SwapIntervalFor(refresh, config.targetFps);
        // A negative interval asks SDL for adaptive vsync. If both calls are refused,
        // swapInterval_ keeps its 0, which tells callers that vsync is not holding the rate.
        if (SDL_GL_SetSwapInterval(-interval) == 0 || SDL_GL_SetSwapInterval(interval) == 0)
            w->swapInterval_ = interval;
        Log::Info("window: display " + std::to_string(refresh) + " Hz, swap interval " +
                  std::to_string(w->swapInterval_));
    }
    // The extension query needs a current context, so this follows SDL_GL_MakeCurrent.
    // Availability is announced last, once the other two flags are right.
    Gl::SetEs(config.gles);
    Gl::SetS3tc(epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc"));
    Gl::SetAvailable(true);
    const auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        // glGetString may return null, from which a std::string must not be built.
        return std::string(s ? s : "?");
    };
    w->glInfo_ = str(GL_VERSION) + " / " + str(GL_RENDERER);
    Log::Info("window: " + std::to_string(width) + "x" + std::to_string(height) + ", GL " + w->glInfo_);
    return w;
}

bool Window::WithSpareContext(const std::function<void()>& work) {
    if (!window_ || !context_) return false;
    SDL_GLContext spare = SDL_GL_CreateContext(window_);  // current once made
    if (!spare) {
        // A failed creation may have disturbed the current context, so it is set again on this
        // path too.
        SDL_GL_MakeCurrent(window_, context_);
        return false;
    }
    work();
    // The window's context is current again before the spare one is deleted, so later GL calls
    // have a context to act on.
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_DeleteContext(spare);
#ifdef __GLIBC__
    // The freed pages sit between live blocks; without this they stay in the process.
    malloc_trim(0);
#endif
    return true;
}

// At 120 Hz for 60 fps the ratio is 2, giving 2; 119.88 Hz gives 1.998, within the 0.02 allowed,
// so also 2. 144 Hz gives 2.4, too far from 2, so 1. An unknown refresh (0) or an unpaced target
// also gives 1.
int Window::SwapIntervalFor(double refreshHz, double targetFps) {
    if (refreshHz <= 0 || targetFps <= 0 || refreshHz < targetFps * 1.5) return 1;
    const double ratio = refreshHz / targetFps;
    const double whole = std::round(ratio);
    return std::abs(ratio - whole) <= whole * 0.01 ? static_cast<int>(whole) : 1;
}

glm::ivec2 Window::drawableSize() const {
    // A positive fake width overrides even a real window. windowSize applies the same test, so the
    // two agree and the scale per point becomes 1.
    if (!window_ || fakeSize_.x > 0) return fakeSize_;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 Window::windowSize() const {
    if (!window_ || fakeSize_.x > 0) return fakeSize_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

// The smaller of the two ratios fits the whole design in. A 1080 x 2400 drawable with a 720 x 1280
// design takes min(1.5, 1.875) = 1.5: an area of 1080 x 1920 with y = 240, leaving equal bars
// above and below. An empty size returns the default viewport, zero wide with scale 1.
Viewport Window::Letterbox(glm::ivec2 drawable, glm::vec2 design) {
    Viewport v;
    if (drawable.x <= 0 || drawable.y <= 0 || design.x <= 0 || design.y <= 0) return v;
    v.scale = std::min(static_cast<float>(drawable.x) / design.x, static_cast<float>(drawable.y) / design.y);
    v.width = std::max(1, static_cast<int>(std::lround(design.x * v.scale)));
    v.height = std::max(1, static_cast<int>(std::lround(design.y * v.scale)));
    v.x = (drawable.x - v.width) / 2;
    v.y = (drawable.y - v.height) / 2;
    return v;
}

glm::vec2 Window::DrawablePerPoint() const {
    const glm::ivec2 ws = windowSize();
    const glm::ivec2 ds = drawableSize();
    return {ws.x > 0 ? static_cast<float>(ds.x) / static_cast<float>(ws.x) : 1.0f,
            ws.y > 0 ? static_cast<float>(ds.y) / static_cast<float>(ws.y) : 1.0f};
}

// Take a 540 x 1200 point window with a 1080 x 2400 drawable and a 720 x 1280 design. Point (270,
// 600) becomes drawable (540, 1200), then (360, 640), the middle of the screen. Point (270, 0)
// gives y = 1440, above 1280 and so on the top bar.
glm::vec2 Window::WindowToScreen(glm::vec2 p) const {
    const glm::vec2 s = DrawablePerPoint();
    const float height = static_cast<float>(drawableSize().y);
    const Viewport v = viewport();
    if (v.scale <= 0) return p;
    // Drawable pixels with y up, then relative to the letterboxed area.
    const float dx = p.x * s.x;
    const float dy = height - p.y * s.y;
    return {(dx - static_cast<float>(v.x)) / v.scale, (dy - static_cast<float>(v.y)) / v.scale};
}

// Runs the steps of WindowToScreen backwards; a change to one must be mirrored in the other.
glm::vec2 Window::ScreenToWindow(glm::vec2 p) const {
    const glm::vec2 s = DrawablePerPoint();
    const float height = static_cast<float>(drawableSize().y);
    const Viewport v = viewport();
    if (v.scale <= 0) return p;
    const float dx = p.x * v.scale + static_cast<float>(v.x);
    const float dy = p.y * v.scale + static_cast<float>(v.y);
    return {dx / s.x, (height - dy) / s.y};
}

// The 0..1 range spans the whole window, bars included, so it is scaled to window points first and
// not straight to the design size.
glm::vec2 Window::NormalizedToScreen(glm::vec2 n) const {
    const glm::ivec2 ws = windowSize();
    return WindowToScreen({n.x * static_cast<float>(ws.x), n.y * static_cast<float>(ws.y)});
}

// Drains the whole queue, and the handler sees the quit event as well. quit_ is never reset here,
// so every later call returns false too. Without a window no events are read.
bool Window::PollEvents(const std::function<void(const SDL_Event&)>& handler) {
    if (!window_) return !quit_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (handler) handler(e);
    }
    return !quit_;
}

void Window::Swap() {
    if (window_ && config_.mode == DisplayMode::Windowed) SDL_GL_SwapWindow(window_);
}

// Leaves the default framebuffer bound, the viewport at full size, the scissor test off and the
// clear colour changed; drawing that follows must set its own state.
void Window::ShowColor(const glm::vec3& color) {
    if (!window_ || config_.mode != DisplayMode::Windowed || config_.hidden) return;
    // A whole-window clear: a scissored one would be drawn as a quad.
    const glm::ivec2 size = drawableSize();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(color.r, color.g, color.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window_);
}

// A real shown window is resized in window points. Otherwise the size is only recorded, and both
// size queries return it as long as the width is positive or there is no window.
void Window::SetSize(int width, int height) {
    if (window_ && config_.mode == DisplayMode::Windowed) {
        SDL_SetWindowSize(window_, width, height);
        return;
    }
    fakeSize_ = {width, height};
}

}  // namespace engine
