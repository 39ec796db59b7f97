/*
 * Wraps an SDL window and its GL context, visible or offscreen. Open yields a window only when
 * both exist; Attach then hands the context to a renderer, Present shows frames and paces them,
 * and Detach must come before the window is destroyed, since the renderer's GL objects live in the
 * context. Offscreen windows share the set-up but are never presented.
 */
#include "app/Window.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/render/Renderer.h"

namespace eng {

std::string Window::NoDisplayMessage(const std::string& detail) {
    return "No display to open a window on (" + detail +
           "). Run without a window instead: stuntdrive --headless, with --script FILE to run an automation "
           "script (its screenshot steps draw offscreen).";
}

// Returns null on failure and writes the reason if `error` is given.
std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string* error) {
    auto fail = [&](const std::string& message) {
        if (error) *error = message;
        return std::unique_ptr<Window>();
    };
    // SDL reads the driver hint when video starts, so it has to be set before SDL_InitSubSystem.
    if (config.offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        // A variable that is set but empty counts as not set.
        if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver))
            return fail(NoDisplayMessage("DISPLAY and WAYLAND_DISPLAY are not set"));
    }
    // Our own touch and mouse handling: SDL must not turn one into the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::string why = SDL_GetError();
        return fail(config.offscreen ? "the offscreen video driver did not start: " + why
                                     : NoDisplayMessage(why));
    }
    std::string_view driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // SDL can start with a driver that shows nothing, also when SDL_VIDEODRIVER names it. A run
    // that wants a visible window refuses that here.
    if (!config.offscreen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail(NoDisplayMessage("SDL found only its " + std::string(driver) + " video driver"));
    }

    std::unique_ptr<Window> w(new Window());
    w->offscreen_ = config.offscreen;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.offscreen)
        flags |= SDL_WINDOW_HIDDEN;
    else {
        if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    struct Attempt {
        int profile, major, minor;
    };
    std::string why;
    // Desktop GL 3.3 core is tried first, then GLES 3.0. The attributes must be set before the
    // window is created, so each attempt makes a window of its own.
    for (Attempt a : {Attempt{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, Attempt{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      config.width > 0 ? config.width : 1280,
                                      config.height > 0 ? config.height : 720, flags);
        if (!w->window_) {
            why = SDL_GetError();
            continue;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) break;
        why = SDL_GetError();
        // This window was created for the failed profile. Clearing the pointer keeps the
        // destructor from destroying it a second time.
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->context_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no GL 3.3 or GLES 3.0 context could be made: " + why);
    }
    w->fullscreen_ = config.fullscreen && !config.offscreen;
    // Gives the first Present a moment to count its frame time from.
    w->lastPresent_ = SDL_GetPerformanceCounter();
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure the renderer counts as not attached, and the caller must not detach it.
bool Window::Attach(Renderer& renderer, std::string* error) {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    int w = 0, h = 0;
    DrawableSize(w, h);
    // Offscreen there is no one watching, so the renderer neither presents, nor draws each frame,
    // nor adapts its quality.
    renderer.presentToWindow = !offscreen_;
    renderer.drawEveryFrame = !offscreen_;
    renderer.adaptQuality = !offscreen_;
    return renderer.AttachContext(w, h, error);
}

void Window::Detach(Renderer& renderer) {
    // GL objects are deleted in whichever context is current, so it must be this window's.
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    renderer.DetachContext();
}

void Window::SetFullscreen(bool on) {
    if (offscreen_ || on == fullscreen_) return;
    // The flag follows only a switch that succeeded, so a refused one can be tried again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

// Size in pixels, which on a high-DPI display can exceed the window size; the window size stands
// in when SDL reports no drawable area.
void Window::DrawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
}

// Pixels per window unit: a 1280 wide window with 2560 pixels gives 2. A window without width
// gives 1.
float Window::pixelScale() const {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    DrawableSize(dw, dh);
    return ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

std::uint32_t Window::id() const {
    return SDL_GetWindowID(window_);
}

void Window::ApplyVSync(int vSyncCount) {
    if (vSyncCount == appliedVSync_) return;
    // Remembered before SDL answers, so a refused interval is not asked for again on each Present.
    appliedVSync_ = vSyncCount;
    if (vSyncCount <= 0) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(vSyncCount) != 0) {
        // A driver may refuse an interval such as 2; plain vsync is the next best.
        SDL_GL_SetSwapInterval(1);
    }
}

// With vsync on, the swap interval sets the pace; with it off, the sleep below does, at 60 frames
// a second if no target is given.
void Window::Present(int targetFrameRate, int vSyncCount) {
    if (offscreen_) return;
    ApplyVSync(vSyncCount);
    SDL_GL_SwapWindow(window_);
    if (vSyncCount <= 0) {
        int fps = targetFrameRate > 0 ? targetFrameRate : 60;
        const std::uint64_t freq = SDL_GetPerformanceFrequency();
        // In counter ticks: at 1,000,000,000 ticks a second and 60 frames, 16,666,666.
        const std::uint64_t frame = freq / static_cast<std::uint64_t>(fps);
        std::uint64_t due = lastPresent_ + frame, now = SDL_GetPerformanceCounter();
        // Asleep until the frame is due, not spinning: a spin costs a phone's battery and a software
        // renderer's threads the CPU they draw with.
        if (now < due)
            std::this_thread::sleep_for(std::chrono::nanoseconds((due - now) * 1000000000ull / freq));
        // Read again after the sleep, which may overrun. At 60 frames a second, waking 3 ms late
        // still counts from `due`, so delays do not add up; 40 ms late counts from now, so no
        // burst of frames follows to catch up.
        now = SDL_GetPerformanceCounter();
        // Keep the rhythm, unless we fell far behind.
        lastPresent_ = now - due < frame ? due : now;
    } else {
        // Kept up to date so that turning vsync off later starts from a recent frame.
        lastPresent_ = SDL_GetPerformanceCounter();
    }
}

}  // namespace eng
