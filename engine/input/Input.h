#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/math/Vec.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// The kind of device the player last used, as the devices report it (scripts report none).
enum class InputDevice : std::uint8_t { None, Keyboard, Controller, Touch };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// A key name resolved to its code once (case does not matter: "Return" and "return" are one key). Codes
// are the process's own, the same for every engine.
struct KeyCode {
    std::uint32_t value = 0;  // 0: no key
    bool operator==(const KeyCode&) const = default;
};

// Hashing for maps keyed by name that are searched with a string_view, without making a string.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// The input state of one frame. Devices (SDL) and automation scripts feed it between frames; the engine
// turns the feed into the frame's state at the start of each frame. Keys use SDL's key names.
class Input {
  public:
    // The code of a key name, made the first time the name is seen.
    static KeyCode Code(std::string_view key);

    // ---- feeding (between frames)
    void KeyDown(std::string_view key) { KeyDown(Code(key)); }
    void KeyUp(std::string_view key) { KeyUp(Code(key)); }
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // An analog source (stick, script) for an axis; 0 releases it.
    void SetAxis(std::string_view axis, float value);
    // A device's button held or let go under a button name ("HandBrake", "Boost"); see GetButton.
    void SetButton(std::string_view button, bool held);
    void Scroll(float amount) { pendingScroll_ += amount; }
    void TouchDown(int fingerId, Vec2 position);
    void TouchMove(int fingerId, Vec2 position);
    void TouchUp(int fingerId, Vec2 position);
    void MouseMove(Vec2 position) { pendingMouse_ = position; }
    void MouseButton(int button, bool down);
    void TypeText(std::string_view text) { pendingText_ += text; }
    void ReleaseAll();

    // ---- the frame's state
    // A code kept by the caller asks without looking the name up each time.
    bool GetKey(KeyCode key) const { return State(key) & kHeld; }
    bool GetKeyDown(KeyCode key) const { return State(key) & (inPhysicsStep_ ? kStepDown : kDown); }
    bool GetKeyUp(KeyCode key) const { return State(key) & (inPhysicsStep_ ? kStepUp : kUp); }
    bool GetKey(std::string_view key) const { return GetKey(Code(key)); }
    bool GetKeyDown(std::string_view key) const { return GetKeyDown(Code(key)); }
    bool GetKeyUp(std::string_view key) const { return GetKeyUp(Code(key)); }
    bool anyKeyDown() const { return !downThisFrame_.empty(); }
    // "Horizontal" and "Vertical" (keyboard-smoothed arrows and WASD, or an analog source), and
    // "Mouse ScrollWheel".
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;
    // "Jump" (Space), "HandBrake" (Space) and "Boost" (either Shift), or a device button fed under
    // that name.
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    Vec2 mousePosition() const { return mouse_; }
    bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld_[b]; }
    bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown_[b]; }
    bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp_[b]; }
    // Text typed since the last frame.
    const std::string& inputString() const { return text_; }

    // While set, a game controller's face buttons play (A jump, B hand brake, X boost, Y get in or out)
    // instead of working the focus (A Enter, B Back). The level sets it while nothing but play is on
    // screen; the devices read it at each press.
    bool padPlays = false;
    // The device of the last press, stick or touch the devices fed; None until one did. The game words
    // its hints for it.
    InputDevice lastDevice = InputDevice::None;

    // Keyboard smoothing, per second.
    float sensitivity = 3.0f;
    float gravity = 3.0f;

    void BeginFrame(float frameSeconds);

    // ---- physics steps (the engine brackets each step with these)
    // Inside a step, the key and button down/up checks answer for everything that changed since the last
    // step rather than in this frame: at 60 frames a second some frames run no step, and a press in one
    // of them must still reach the next step's checks, once.
    void BeginPhysicsStep() { inPhysicsStep_ = true; }
    void EndPhysicsStep();
    // While time stands still (a pause) nothing is kept for the steps to come: a key pressed then does
    // not act when play goes on.
    void DropPhysicsStepChanges();

  private:
    enum : std::uint8_t { kHeld = 1, kDown = 2, kUp = 4, kChanged = 8, kStepDown = 16, kStepUp = 32 };
    struct KeyEvent {
        KeyCode key;
        bool down;
    };
    struct TouchEvent {
        int id;
        Vec2 pos;
        int kind;  // 0 down, 1 move, 2 up
    };
    struct AxisState {
        float smoothed = 0;
        float analog = 0;
    };
    using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;
    float KeyboardRaw(std::string_view axis) const;
    std::uint8_t State(KeyCode key) const { return key.value < keys_.size() ? keys_[key.value] : 0; }
    std::uint8_t& StateOf(KeyCode key);

    std::vector<KeyEvent> pendingKeys_;
    std::vector<std::uint8_t> keys_;  // by code: kHeld, kDown, kUp bits
    std::vector<KeyCode> downThisFrame_, upThisFrame_;
    std::vector<KeyCode> downSinceStep_, upSinceStep_;  // kStepDown and kStepUp set
    std::unordered_map<std::string, AxisState, NameHash, std::equal_to<>> axes_;
    // Device buttons: as fed, and as this frame sees them.
    Names fedButtons_, buttonsHeld_, buttonsDown_, buttonsUp_;
    // Changes since the last physics step.
    Names stepButtonsDown_, stepButtonsUp_;
    bool inPhysicsStep_ = false;
    float pendingScroll_ = 0, scroll_ = 0;
    std::vector<TouchEvent> pendingTouches_;
    std::vector<Touch> touches_;
    Vec2 pendingMouse_, mouse_;
    bool mouseHeld_[3] = {}, mouseDown_[3] = {}, mouseUp_[3] = {};
    std::vector<std::pair<int, bool>> pendingMouseButtons_;
    std::string pendingText_, text_;
};

}  // namespace eng
