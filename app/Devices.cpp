/*
 * Drains SDL's event queue and turns each event into calls on the engine's input, the window, the
 * renderer or the application's lifecycle. Poll hands events one by one to Handle, which switches
 * on the type and passes controllers, fingers and app events to helpers. The constructor registers
 * the object with its engine so that Of can find it, and the destructor takes that registration
 * back. The maps of open controllers, held buttons and finger numbers persist between polls, since
 * a release or a removal can only be undone from what was recorded when the press or the device
 * arrived.
 */
#include "app/Devices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <string_view>

#include "app/Window.h"
#include "engine/core/Engine.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasScaler.h"

namespace eng {

namespace {
// Which devices take SDL's queue for an engine.
struct DevicesSlot {
    // Null once the registered devices are destroyed; the slot itself stays with the engine and is
    // reused by the next ones.
    Devices* devices = nullptr;
};
}  // namespace

Devices* Devices::Of(Engine& engine) {
    auto* slot = engine.Get<DevicesSlot>();
    return slot ? slot->devices : nullptr;
}

// A later Devices for the same engine takes over the slot, so Of returns the newest one.
Devices::Devices(Engine& engine, Window* window, Settings settings)
    : engine_(engine), window_(window), settings_(std::move(settings)) {
    DevicesSlot* slot = engine_.Get<DevicesSlot>();
    if (!slot) slot = &engine_.Set(std::make_shared<DevicesSlot>());
    slot->devices = this;
    // Both hints are set before the subsystem starts, so they already hold when SDL sets up its
    // devices. This one keeps controller events coming while the window has no focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A phone's or TV's Back comes to us as the AC Back key instead of closing the app; every screen
    // gives it a meaning (docs/navigation.md).
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (engine_.hasApp()) engine_.app().lifecycle().log = &engine_.log();
    // A failure is logged rather than thrown: the object is still constructed and registered, but
    // the mappings file below is not read.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
        engine_.log().Error(std::string("Game controllers are not available: ") + SDL_GetError());
        return;
    }
    // SDL reads SDL_GAMECONTROLLERCONFIG itself; a mappings file named by the hint is loaded here so that a
    // bad one is reported.
    if (const char* file = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE); file && *file) {
        int added = SDL_GameControllerAddMappingsFromFile(file);
        // SDL returns the number of mappings added, or -1 on failure, so 0 is reported as a
        // successful load that added nothing.
        if (added < 0)
            engine_.log().Error(std::string("Controller mappings file ") + file +
                                " could not be read: " + SDL_GetError());
        else
            engine_.log().Info("Controller mappings file " + std::string(file) + ": " +
                               std::to_string(added) + " mappings");
    }
    // Controllers already plugged in arrive as device-added events.
}

Devices::~Devices() {
    // The slot is cleared only if it still names this object; clearing it blindly would unregister
    // devices created later for the same engine.
    if (auto* slot = engine_.Get<DevicesSlot>(); slot && slot->devices == this) slot->devices = nullptr;
    // Controllers are closed while their subsystem is still running, so this must come before
    // SDL_QuitSubSystem.
    for (auto& [id, c] : controllers_)
        SDL_GameControllerClose(c);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// The d-pad, Start and the right shoulder do the same in both modes, while A and B switch meaning
// and X, Y and Back do nothing outside play. For example A is the jump button when padPlays is
// true and the key "Return" otherwise. An unused half is an empty string, never null, because
// callers test it by reading its first character.
Devices::PadAction Devices::ActionFor(int button, bool padPlays) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return {"Up", ""};
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return {"Down", ""};
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return {"Left", ""};
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return {"Right", ""};
        case SDL_CONTROLLER_BUTTON_START:
            return {"Pause", ""};  // the keyboard's Pause key: a level's pause popup opens and closes on it
        case SDL_CONTROLLER_BUTTON_A:
            return padPlays ? PadAction{"", kJumpButton} : PadAction{"Return", ""};
        case SDL_CONTROLLER_BUTTON_B:
            return padPlays ? PadAction{"", kHandBrakeButton} : PadAction{"Escape", ""};
        case SDL_CONTROLLER_BUTTON_X:
            return padPlays ? PadAction{"", kBoostButton} : PadAction{};
        case SDL_CONTROLLER_BUTTON_Y:
            return padPlays ? PadAction{"", kGetInOutButton} : PadAction{};
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return {"", kBoostButton};
        case SDL_CONTROLLER_BUTTON_BACK:
            return padPlays ? PadAction{"", kCameraButton} : PadAction{};
        default:
            return {};
    }
}

// SDL may build the name in a buffer of its own that the next call overwrites, so use the result
// at once or copy it.
const char* Devices::KeyName(int sym) {
    // An Android TV remote's centre button arrives as Select: it is the remote's Enter.
    if (sym == SDLK_SELECT) return "Return";
    return SDL_GetKeyName(sym);
}

// Empties the queue in one call. The flags in the result add up over the events handled: one quit
// among many events is enough to set it, and nothing resets it.
Devices::PollResult Devices::Poll() {
    PollResult result;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Handle(e, result);
    return result;
}

// focused_ is tracked whatever the setting says, so changing pauseOnFocusLoss through settings()
// takes effect at the next call, even with the focus already lost.
bool Devices::paused() const {
    const bool background = engine_.hasApp() && engine_.app().lifecycle().inBackground();
    return background || (settings_.pauseOnFocusLoss && !focused_);
}

// The int carries an AppEvent value. Without an application there is no lifecycle to tell and the
// event is dropped.
void Devices::Report(int appEvent) {
    if (!engine_.hasApp()) return;
    AppLifecycle& life = engine_.app().lifecycle();
    // Copied afresh before each report, since settings() lets the flag change while the program
    // runs.
    life.focusCounts = settings_.pauseOnFocusLoss;
    const std::optional<AppChange> change = life.Report(static_cast<AppEvent>(appEvent));
    if (change == AppChange::Away) engine_.input().ReleaseAll();  // nothing stays held while we are away
}

// Reads window_ without a check, so callers must have ruled out a null window first.
Rect Devices::SafeRect() const {
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    return SafeArea::Of(engine_).For({static_cast<float>(w), static_cast<float>(h)});
}

// Window coordinates (y down) to pixels of the UI's safe area (y up from its bottom-left corner).
float Devices::ToPixelsX(float x) const {
    // With no window there is no scale or safe area to apply, and the coordinate passes through
    // unchanged.
    if (!window_) return x;
    return x * window_->pixelScale() - SafeRect().x;
}

float Devices::ToPixelsY(float y) const {
    if (!window_) return y;
    int w = 0, h = 0;
    window_->DrawableSize(w, h);
    // The flip is done in drawable pixels, after scaling. With a drawable height of 1440, a scale
    // of 2 and a safe area starting at 0, window y 100 becomes 1440 - 200 = 1240.
    return static_cast<float>(h) - y * window_->pixelScale() - SafeRect().y;
}

// Maps SDL's pair of touch device and finger to a small stable number. A known finger keeps its
// number until the finger-up handling erases it; an unknown one gets -1 unless create is set.
int Devices::FingerSlot(std::int64_t touchId, std::int64_t fingerId, bool create) {
    auto key = std::make_pair(touchId, fingerId);
    auto it = fingers_.find(key);
    if (it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The lowest free number above the mouse's.
    int slot = kMouseFingerId + 1;
    // Tries 1, 2, 3 and so on until no finger holds the number. With 1 and 3 taken the new finger
    // gets 2, so numbers are reused as fingers lift.
    for (bool taken = true; taken; ++slot) {
        taken = std::any_of(fingers_.begin(), fingers_.end(), [&](auto& f) { return f.second == slot; });
        if (!taken) break;
    }
    fingers_[key] = slot;
    return slot;
}

void Devices::Handle(const SDL_Event& e, PollResult& result) {
    Input& in = engine_.input();
    switch (e.type) {
        case SDL_QUIT:
            result.quit = true;
            break;
        // A phone's or TV's app life; SDL makes sure these reach the loop before it blocks in the
        // background (SDL_HINT_ANDROID_BLOCK_ON_PAUSE).
        case SDL_APP_WILLENTERBACKGROUND:
            Report(static_cast<int>(AppEvent::WillEnterBackground));
            break;
        case SDL_APP_DIDENTERBACKGROUND:
            Report(static_cast<int>(AppEvent::DidEnterBackground));
            break;
        case SDL_APP_WILLENTERFOREGROUND:
            Report(static_cast<int>(AppEvent::WillEnterForeground));
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Report(static_cast<int>(AppEvent::DidEnterForeground));
            break;
        case SDL_APP_LOWMEMORY:
            Report(static_cast<int>(AppEvent::LowMemory));
            break;
        case SDL_APP_TERMINATING:
            Report(static_cast<int>(AppEvent::Terminating));
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused_ = false;
                    // Done here as well as in Report, so keys are let go on focus loss even
                    // without an application or when losing focus does not count as going away.
                    // The key-up events may go to another window.
                    in.ReleaseAll();
                    Report(static_cast<int>(AppEvent::FocusLost));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused_ = true;
                    Report(static_cast<int>(AppEvent::FocusGained));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Set even when there is no window or renderer to resize, so the caller still
                    // learns of the change.
                    result.resized = true;
                    if (window_)
                        if (Renderer* r = engine_.Get<Renderer>()) {
                            int w = 0, h = 0;
                            // The renderer needs the size in drawable pixels, which can differ
                            // from the window coordinates on a high-density display, so it is
                            // asked for here.
                            window_->DrawableSize(w, h);
                            r->Resize(w, h);
                        }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat would otherwise toggle fullscreen or save pictures again and again while
            // F11 or F12 is held. Both keys still go on to the input like any other.
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 && window_) window_->ToggleFullscreen();
            if (e.key.keysym.sym == SDLK_F12) TakeScreenshot();
            in.KeyDown(KeyName(e.key.keysym.sym));
            in.lastDevice = InputDevice::Keyboard;
            break;
        case SDL_KEYUP:
            in.KeyUp(KeyName(e.key.keysym.sym));
            break;
        case SDL_TEXTINPUT:
            in.TypeText(e.text.text);
            break;
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches. They are skipped here and for the
            // buttons below, or one finger would count both as itself and as the mouse's touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p{ToPixelsX(static_cast<float>(e.motion.x)), ToPixelsY(static_cast<float>(e.motion.y))};
            in.MouseMove(p);
            // The mouse acts as a touch only while the left button is down; plain hovering moves
            // just the pointer.
            if (e.motion.state & SDL_BUTTON_LMASK) in.TouchMove(kMouseFingerId, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // SDL numbers left 1, middle 2, right 3; the game numbers left 0, right 1, middle 2.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                           : -1;
            // Extra mouse buttons have no number in the game and are ignored, position included.
            if (b < 0) break;
            Vec2 p{ToPixelsX(static_cast<float>(e.button.x)), ToPixelsY(static_cast<float>(e.button.y))};
            // The pointer moves first, so the press or release is seen at the place of the click.
            in.MouseMove(p);
            in.MouseButton(b, down);
            if (b == 0) {
                in.lastDevice = InputDevice::Touch;  // a click works the touch controls
                if (down)
                    in.TouchDown(kMouseFingerId, p);
                else
                    in.TouchUp(kMouseFingerId, p);
            }
            break;
        }
        case SDL_MOUSEWHEEL:
            in.Scroll(e.wheel.preciseY);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions arrive as fractions from 0 to 1, so some size is needed to scale
            // them; this one stands in when there is no window. With h = 720, a y of 0.25 from the
            // top becomes 540 from the bottom, less the safe area's offset.
            int w = 1280, h = 720;
            if (window_) window_->DrawableSize(w, h);
            Rect safe = SafeArea::Of(engine_).For({static_cast<float>(w), static_cast<float>(h)});
            Vec2 p{e.tfinger.x * static_cast<float>(w) - safe.x,
                   (1 - e.tfinger.y) * static_cast<float>(h) - safe.y};
            // Only a finger going down may claim a number. A motion or release of a finger never
            // seen going down gets -1 and is dropped.
            int id = FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            in.lastDevice = InputDevice::Touch;
            if (e.type == SDL_FINGERDOWN)
                in.TouchDown(id, p);
            else if (e.type == SDL_FINGERMOTION)
                in.TouchMove(id, p);
            else {
                in.TouchUp(id, p);
                // Forgotten only after TouchUp has used the number, which is then free for the
                // next finger.
                fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            }
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is a device index, for a removed one an instance id, so
            // the two helpers take different kinds of number.
            AddController(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            RemoveController(e.cdevice.which);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            PadButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION:
            // The event's controller is not passed on: all controllers write the same named axes,
            // and the latest motion wins.
            ControllerAxis(e.caxis.axis, e.caxis.value);
            break;
        default:
            break;
    }
}

void Devices::AddController(int deviceIndex) {
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
        engine_.log().Warning(std::string("A game controller could not be opened: ") + SDL_GetError());
        return;
    }
    // The instance id stays the same while the device is connected, unlike the device index, and
    // it is what later button and removal events carry.
    std::int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    if (controllers_.count(id)) {
        // SDL counts opens of the same device, so this close only balances the open above and the
        // stored handle stays valid.
        SDL_GameControllerClose(c);  // already ours (present at start and announced again)
        return;
    }
    controllers_[id] = c;
    const char* name = SDL_GameControllerName(c);
    engine_.log().Info(std::string("Game controller connected: ") + (name ? name : "unnamed"));
}

void Devices::RemoveController(std::int32_t id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    Input& in = engine_.input();
    if (auto held = held_.find(id); held != held_.end()) {
        // The actions are moved out and the entry erased before releasing. Otherwise StillHeld
        // would find this controller's own buttons and nothing would be let go.
        std::map<int, PadAction> actions = std::move(held->second);
        held_.erase(held);
        for (const auto& [button, action] : actions)
            Release(action);
    }
    // An unplugged controller sends no centring motion, so a stick or trigger held at that moment
    // would otherwise keep its last value.
    for (const char* axis : {"Horizontal", "Vertical", kThrottleAxis, kBrakeAxis})
        in.SetAxis(axis, 0);
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    engine_.log().Info("Game controller disconnected");
}

// The action is looked up on the press and remembered, and the release undoes that one. If A goes
// down in a menu as "Return" and play starts before it comes up, "Return" is still what gets
// released.
void Devices::PadButton(std::int32_t controller, int button, bool down) {
    auto& held = held_[controller];
    if (down) {
        // A second press without a release between is ignored, so the recorded action is not
        // replaced by one from another mode.
        if (held.count(button)) return;
        const PadAction action = ActionFor(button, engine_.input().padPlays);
        if (!*action.key && !*action.button) return;
        held[button] = action;
        engine_.input().lastDevice = InputDevice::Controller;
        if (*action.key) engine_.input().KeyDown(action.key);
        if (*action.button) engine_.input().SetButton(action.button, true);
        return;
    }
    auto it = held.find(button);
    // Buttons that did nothing when pressed were never recorded, so their release ends here.
    if (it == held.end()) return;
    const PadAction action = it->second;
    // Erased before Release, for StillHeld must see only the other buttons. With X and the right
    // shoulder both boosting, letting go of one keeps the boost until the other comes up too.
    held.erase(it);
    Release(action);
}

// Let go, unless another held button (on this controller or another) does the same.
void Devices::Release(const PadAction& action) {
    if (StillHeld(action)) return;
    if (*action.key) engine_.input().KeyUp(action.key);
    if (*action.button) engine_.input().SetButton(action.button, false);
}

bool Devices::StillHeld(const PadAction& action) const {
    for (const auto& [id, actions] : held_)
        for (const auto& [button, other] : actions)
            if (std::string_view(other.key) == action.key && std::string_view(other.button) == action.button)
                return true;
    return false;
}

void Devices::ControllerAxis(int axis, std::int16_t raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1 and is clamped, while 32767
    // gives exactly 1.
    float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    auto stick = [&](float x) {
        // The upper limit of 0.95 keeps the divisor 1 - dz away from zero whatever the setting
        // holds.
        float dz = std::clamp(settings_.stickDeadZone, 0.0f, 0.95f);
        float m = std::fabs(x);
        // Travel beyond the dead zone is stretched back over the full range, so the value starts
        // from 0 at its edge without a jump and still reaches 1. With a dead zone of 0.2, a push
        // of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5; copysign restores the direction.
        return m <= dz ? 0.0f : std::copysign((m - dz) / (1 - dz), x);
    };
    Input& in = engine_.input();
    if (std::fabs(v) > 0.5f) in.lastDevice = InputDevice::Controller;  // a push, not a drift
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            in.SetAxis("Horizontal", stick(v));
            break;
        case SDL_CONTROLLER_AXIS_LEFTY:
            in.SetAxis("Vertical", -stick(v));
            break;  // SDL's y grows downwards
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            // Triggers skip the dead zone, so a light pull counts at once; negative values become
            // 0.
            in.SetAxis(kThrottleAxis, std::max(0.0f, v));
            break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            in.SetAxis(kBrakeAxis, std::max(0.0f, v));
            break;
        default:
            break;
    }
}

void Devices::TakeScreenshot() {
    // Cleared first, so that a failure on any path below leaves it empty instead of naming an
    // older picture.
    lastScreenshot_.clear();
    Renderer* r = engine_.Get<Renderer>();
    if (!r) {
        engine_.log().Warning("Screenshot: no renderer runs");
        return;
    }
    char stamp[32] = {};
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    std::strftime(stamp, sizeof(stamp), "%Y%m%d-%H%M%S", &tm);
    // The counter keeps two pictures taken within the same second apart. It goes up with each
    // attempt, so a failed one leaves a gap in the numbers.
    std::string path = settings_.screenshotFolder + "/stuntdrive-" + stamp + "-" +
                       std::to_string(++screenshotCount_) + ".png";
    std::string error;
    if (r->Screenshot(path, &error))
        lastScreenshot_ = path;
    else
        engine_.log().Error("Screenshot failed: " + error);
}

}  // namespace eng
