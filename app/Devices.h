#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/VehicleInput.h"
#include "engine/ui/RectTransform.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class Engine;
class Window;

// SDL's devices feeding the engine's input: keyboard by SDL key names (a TV remote's Select as Return, its
// Back as "AC Back"), the mouse as a pointer and as the first touch, touch fingers, game controllers (SDL's
// game-controller mappings, SDL_GAMECONTROLLERCONFIG and the mappings-file hint honoured, plugged in and
// out while running), text typed. Also the window's keys: F11 toggles fullscreen, F12 saves a screenshot.
// Positions are drawable pixels, y up, from the bottom-left corner of the UI's safe area (SafeArea), the
// space the canvases are laid out in. SDL's app events (background, foreground, low memory) and the
// window's focus go to the application's lifecycle (engine/platform/Lifecycle.h).
class Devices {
  public:
    struct Settings {
        // Losing the window's focus counts as going to the background: the game is held until it comes back.
        bool pauseOnFocusLoss = true;
        // Where F12 writes its pictures.
        std::string screenshotFolder = ".";
        // Stick travel that counts as rest.
        float stickDeadZone = 0.2f;
    };
    // What a controller's triggers become (the driving names of engine/input/VehicleInput.h).
    static constexpr const char* kThrottleAxis = ::eng::kThrottleAxis;
    static constexpr const char* kBrakeAxis = ::eng::kBrakeAxis;
    static constexpr int kMouseFingerId = 0;

    // The devices that take SDL's events for this engine, if any. SDL has one event queue a process: an
    // automation script's events go to them.
    static Devices* Of(Engine& engine);

    // The window may be null (tests, offscreen runs). Starts SDL's controller support.
    Devices(Engine& engine, Window* window, Settings settings);
    Devices(Engine& engine, Window* window) : Devices(engine, window, Settings{}) {}
    ~Devices();
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    struct PollResult {
        bool quit = false;
        bool resized = false;
    };
    // Handles every pending SDL event.
    PollResult Poll();
    void Handle(const SDL_Event& event, PollResult& result);

    // True while the game is held: the app is in the background, or the window lost its focus.
    bool paused() const;
    bool focused() const { return focused_; }
    Settings& settings() { return settings_; }
    int controllerCount() const { return static_cast<int>(controllers_.size()); }
    // The path the last F12 press wrote, empty when none or it failed.
    const std::string& lastScreenshot() const { return lastScreenshot_; }
    // What a controller button does: the key it presses (SDL's key name) or the input button it holds
    // (the names of engine/input/InputMap.h and VehicleInput.h); both empty when it does nothing. In play
    // (Input::padPlays) the face buttons play, elsewhere A and B work the focus as Enter and Back.
    struct PadAction {
        const char* key = "";
        const char* button = "";
    };
    static PadAction ActionFor(int sdlButton, bool padPlays);
    // The engine's name of an SDL key.
    static const char* KeyName(int sdlKey);

  private:
    void Report(int appEvent);
    Rect SafeRect() const;
    void AddController(int deviceIndex);
    void RemoveController(std::int32_t instanceId);
    void ControllerAxis(int axis, std::int16_t value);
    void TakeScreenshot();
    float ToPixelsX(float windowX) const;
    float ToPixelsY(float windowY) const;
    int FingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create);

    Engine& engine_;
    Window* window_;
    Settings settings_;
    bool focused_ = true;
    std::map<std::int32_t, SDL_GameController*> controllers_;
    void PadButton(std::int32_t controller, int button, bool down);
    void Release(const PadAction& action);
    bool StillHeld(const PadAction& action) const;

    // What each controller's held buttons did when they went down, undone as they come up (the mode
    // may change in between) or when the controller goes.
    std::map<std::int32_t, std::map<int, PadAction>> held_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
    std::string lastScreenshot_;
    int screenshotCount_ = 0;
};

}  // namespace eng
