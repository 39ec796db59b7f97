#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace eng {

class Renderer;

struct WindowConfig {
    std::string title = "Stuntdrive";
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool resizable = true;
    // Headless runs that want pictures: SDL's offscreen driver, no display needed, nothing shown.
    bool offscreen = false;
};

// The game's window and its GL context (GL 3.3 core, else GLES 3.0), vertical sync and frame pacing.
class Window {
  public:
    // Null with a message when it cannot open; without a display the message says how to run headless.
    static std::unique_ptr<Window> Open(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Gives the renderer this window's context and size (offscreen: drawn only for pictures).
    bool Attach(Renderer& renderer, std::string* error);
    // Frees the renderer's GL objects while the context lives; call before the window goes.
    void Detach(Renderer& renderer);

    void SetFullscreen(bool on);
    void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }
    bool offscreen() const { return offscreen_; }
    // In pixels (larger than the window's size on high-density screens).
    void DrawableSize(int& width, int& height) const;
    // Window coordinates to drawable pixels.
    float pixelScale() const;
    std::uint32_t id() const;
    SDL_Window* sdl() const { return window_; }

    // Vertical sync: 0 off, 1 every refresh, 2 every second one (falls back to 1 where not supported).
    void ApplyVSync(int vSyncCount);
    // Shows the frame. Without vertical sync, waits so that frames come at the target rate (-1: 60).
    void Present(int targetFrameRate, int vSyncCount);

    static std::string NoDisplayMessage(const std::string& detail);

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false, offscreen_ = false;
    int appliedVSync_ = -100;
    std::uint64_t lastPresent_ = 0;
};

}  // namespace eng
