/*
 * Opens a hidden SDL window with a GL context on it, so drawing code can run without a display.
 * Create starts SDL's video subsystem only if it is not running yet, then tries the allowed
 * context versions in order and returns the first that works. The object remembers whether it
 * started the subsystem, so its destructor leaves one started elsewhere running.
 */
#include "engine/render/OffscreenContext.h"

#include <SDL.h>

namespace eng {

std::unique_ptr<OffscreenContext> OffscreenContext::Create(int width, int height, std::string* error,
                                                           Api api) {
    bool ownsVideo = false;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ownsVideo = true;
        // SDL picks the driver when the subsystem starts, so the hint must come before the init
        // below. A subsystem that is already running keeps its driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error) *error = std::string("SDL's offscreen video driver did not start: ") + SDL_GetError();
            return nullptr;
        }
    }
    std::unique_ptr<OffscreenContext> ctx(new OffscreenContext());
    ctx->ownsVideo_ = ownsVideo;
    struct Attempt {
        int profile, major, minor;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0}};
    std::string why;
    for (const Attempt& a : attempts) {
        if (api == Api::GLES && a.profile != SDL_GL_CONTEXT_PROFILE_ES) continue;
        // SDL reads these attributes when the window and context are created, so each attempt sets
        // them before making its own window.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_Window* w = SDL_CreateWindow("stuntdrive-offscreen", 0, 0, width, height,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!w) {
            // Each failure overwrites the one before, so the final message carries the last
            // attempt's reason.
            why = SDL_GetError();
            continue;
        }
        SDL_GLContext c = SDL_GL_CreateContext(w);
        if (!c) {
            why = SDL_GetError();
            SDL_DestroyWindow(w);
            continue;
        }
        ctx->window_ = w;
        ctx->context_ = c;
        ctx->width_ = width;
        ctx->height_ = height;
        return ctx;
    }
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (error)
        *error = std::string("no offscreen ") + (api == Api::GLES ? "GLES 3.0" : "GL 3.3 or GLES 3.0") +
                 " context: " + why;
    return nullptr;
}

OffscreenContext::~OffscreenContext() {
    // The context goes before its window, and both before the subsystem they depend on.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void OffscreenContext::MakeCurrent() {
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

}  // namespace eng
