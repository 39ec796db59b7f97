#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/VehicleInput.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace eng {

class Engine;
class Window;

// SDL's devices feeding the engine's input: keyboard by SDL key names, the mouse as a pointer and as the
// first touch, touch fingers, game controllers (SDL's game-controller mappings, SDL_GAMECONTROLLERCONFIG and
// the mappings-file hint honoured, plugged in and out while running), text typed. Also the window's keys:
// F11 toggles fullscreen, F12 saves a screenshot. Positions are drawable pixels, y up, from the bottom-left
// corner of the UI's safe area (UiSafeArea), the space the canvases are laid out in.
class Devices {
  public:
    struct Settings {
        // Losing the window's focus pauses the game until it comes back.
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

    // True while the game is held because the window lost its focus.
    bool paused() const { return settings_.pauseOnFocusLoss && !focused_; }
    bool focused() const { return focused_; }
    Settings& settings() { return settings_; }
    int controllerCount() const { return static_cast<int>(controllers_.size()); }
    // The path the last F12 press wrote, empty when none or it failed.
    const std::string& lastScreenshot() const { return lastScreenshot_; }
    // The key name a controller button gives, empty when the button is not used.
    static const char* KeyForButton(int sdlButton);
    // The input button name a controller button holds (X the hand brake, the right shoulder boost), empty
    // when none.
    static const char* InputButtonFor(int sdlButton);

  private:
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
    // Keys and input buttons each controller holds, released when it goes.
    std::map<std::int32_t, std::vector<std::string>> heldButtons_, heldInputButtons_;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
    std::string lastScreenshot_;
    int screenshotCount_ = 0;
};

}  // namespace eng
