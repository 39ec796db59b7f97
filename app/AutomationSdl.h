#pragma once
// The "sdl" steps' side of SDL: events put into its own queue (app and window events, keys), and a
// virtual game controller (SDL_JoystickAttachVirtualEx) whose buttons and axes SDL itself turns into
// controller events. The devices then take them as they take a real device's (app/Devices.h).
#include <memory>
#include <string>
#include <vector>

typedef struct _SDL_Joystick SDL_Joystick;

namespace eng {
class Devices;
class Engine;
}  // namespace eng

namespace app {

struct SdlAction;

class SdlFeed {
  public:
    // Without devices taking SDL's queue for the engine (a run with no window), makes its own.
    explicit SdlFeed(eng::Engine& engine);
    ~SdlFeed();
    SdlFeed(const SdlFeed&) = delete;
    SdlFeed& operator=(const SdlFeed&) = delete;

    // One event of the action: `down` for a key's or button's press (false: its release); an axis takes
    // `value`. False with `error` when SDL refused it.
    bool Push(const SdlAction& action, bool down, double value, std::string& error);
    // Releases a press before the next frame but one (the frame after the one that sees it go down).
    void ReleaseLater(const SdlAction& action);
    // Our own devices take what is in the queue (a window's devices take it at their next poll, before
    // the next frame); before each frame, the releases due first.
    void Deliver(bool releases = true);
    bool hasController() const { return pad_ != nullptr; }

  private:
    bool Attach(std::string& error);
    void Detach();

    eng::Engine& engine_;
    std::unique_ptr<eng::Devices> own_;
    SDL_Joystick* pad_ = nullptr;
    int padInstance_ = -1;
    struct Release {
        std::shared_ptr<const SdlAction> action;
        int frames;
    };
    std::vector<Release> releases_;
};

}  // namespace app
