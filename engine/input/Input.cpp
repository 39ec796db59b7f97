/*
 * Gathers input between frames and turns it into the state that game code reads. Key, touch and
 * mouse button events wait in pending lists until BeginFrame applies them; named buttons are
 * compared there with the previous frame to find presses and releases. Keys and named buttons keep
 * two sets of such edges: one lasts a frame, the other lasts until a physics step has ended.
 * Button queries choose between them by whether a physics step is running.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>

namespace eng {

namespace {

// Key names compare without regard to case ("Return", "return"; "A", "a").
struct FoldedHash {
    using is_transparent = void;
    // Folds case exactly as FoldedEqual does, since names that compare equal must hash equal.
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 1469598103934665603ull;
        // The bytes are read as unsigned because std::tolower is undefined for negative values
        // other than EOF.
        for (unsigned char c : s)
            h = (h ^ static_cast<unsigned char>(std::tolower(c))) * 1099511628211ull;
        return h;
    }
};
struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
                   return std::tolower(x) == std::tolower(y);
               });
    }
};

struct KeyTable {
    // The table is shared by the whole process, so lookups and insertions both take the lock.
    std::mutex mutex;
    std::unordered_map<std::string, std::uint32_t, FoldedHash, FoldedEqual> codes;
};

KeyTable& Keys() {
    static KeyTable table;
    return table;
}

}  // namespace

// Numbers names in the order they are first asked for: 1, 2, 3 and so on. An unknown name gets a
// new code instead of failing, and 0 stays free as "no key", which KeyDown and KeyUp ignore. Codes
// can differ between runs, so store names, not codes.
KeyCode Input::Code(std::string_view key) {
    KeyTable& table = Keys();
    std::lock_guard lock(table.mutex);
    if (auto it = table.codes.find(key); it != table.codes.end()) return {it->second};
    auto code = static_cast<std::uint32_t>(table.codes.size() + 1);
    table.codes.emplace(std::string(key), code);
    return {code};
}

// Grows the table on demand, so a returned reference holds only until a call with a higher code.
std::uint8_t& Input::StateOf(KeyCode key) {
    if (key.value >= keys_.size()) keys_.resize(key.value + 1, 0);
    return keys_[key.value];
}

void Input::KeyDown(KeyCode key) {
    if (key.value) pendingKeys_.push_back({key, true});
}
void Input::KeyUp(KeyCode key) {
    if (key.value) pendingKeys_.push_back({key, false});
}

void Input::SetAxis(std::string_view axis, float value) {
    auto it = axes_.find(axis);
    if (it == axes_.end()) it = axes_.emplace(std::string(axis), AxisState{}).first;
    // The value stays in force until it is set again or ReleaseAll clears it.
    it->second.analog = std::clamp(value, -1.0f, 1.0f);
}

// Records a level, not an event: what counts is whether the button is held when BeginFrame runs.
void Input::SetButton(std::string_view button, bool held) {
    if (held)
        fedButtons_.emplace(button);
    else if (auto it = fedButtons_.find(button); it != fedButtons_.end())
        fedButtons_.erase(it);
}

void Input::TouchDown(int id, Vec2 p) {
    // The last value is the kind of event BeginFrame tells apart: 0 down, 1 move, 2 up.
    pendingTouches_.push_back({id, p, 0});
}
void Input::TouchMove(int id, Vec2 p) {
    pendingTouches_.push_back({id, p, 1});
}
void Input::TouchUp(int id, Vec2 p) {
    pendingTouches_.push_back({id, p, 2});
}
void Input::MouseButton(int button, bool down) {
    pendingMouseButtons_.emplace_back(button, down);
}

// Held keys and live touches get queued releases, so the next BeginFrame reports them as ordinary
// ends. Analog axes drop to zero at once.
void Input::ReleaseAll() {
    for (std::uint32_t code = 0; code < keys_.size(); ++code)
        if (keys_[code] & kHeld) pendingKeys_.push_back({KeyCode{code}, false});
    for (auto& [name, a] : axes_)
        a.analog = 0;
    fedButtons_.clear();
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) TouchUp(t.fingerId, t.position);
}

namespace {
// The keys the engine's own axes and buttons read, resolved once.
struct BuiltInKeys {
    KeyCode right = Input::Code("Right"), d = Input::Code("D"), left = Input::Code("Left"),
            a = Input::Code("A");
    KeyCode up = Input::Code("Up"), w = Input::Code("W"), down = Input::Code("Down"), s = Input::Code("S");
    KeyCode space = Input::Code("Space"), leftShift = Input::Code("Left Shift"),
            rightShift = Input::Code("Right Shift");
};
const BuiltInKeys& Builtin() {
    static const BuiltInKeys keys;
    return keys;
}
}  // namespace

// Opposite keys cancel: Left with Right gives 1 - 1 = 0, while Right with D still gives 1. Axes
// other than these two have no keys and read 0.
float Input::KeyboardRaw(std::string_view axis) const {
    const BuiltInKeys& k = Builtin();
    auto held = [&](KeyCode c) { return GetKey(c); };
    if (axis == "Horizontal")
        return (held(k.right) || held(k.d) ? 1.0f : 0.0f) - (held(k.left) || held(k.a) ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return (held(k.up) || held(k.w) ? 1.0f : 0.0f) - (held(k.down) || held(k.s) ? 1.0f : 0.0f);
    return 0.0f;
}

float Input::GetAxis(std::string_view axis) const {
    if (axis == "Mouse ScrollWheel") return scroll_;
    auto it = axes_.find(axis);
    if (it == axes_.end()) return 0.0f;
    const AxisState& a = it->second;
    // The stronger source wins instead of the two adding up: analog 0.3 against smoothed keys at
    // 0.8 gives 0.8.
    return std::fabs(a.analog) > std::fabs(a.smoothed) ? a.analog : a.smoothed;
}

float Input::GetAxisRaw(std::string_view axis) const {
    if (axis == "Mouse ScrollWheel") return scroll_;
    float k = KeyboardRaw(axis);
    auto it = axes_.find(axis);
    float analog = it == axes_.end() ? 0.0f : it->second.analog;
    // Analog never exceeds 1 in size, so a keyboard direction of 1 or -1 always wins here.
    return std::fabs(analog) > std::fabs(k) ? analog : k;
}

namespace {
// The keys behind each named button: both codes, or one (twice), or none.
std::pair<KeyCode, KeyCode> KeysOf(std::string_view button) {
    const BuiltInKeys& k = Builtin();
    // Giving the same key twice lets callers combine two states without a special case.
    if (button == "Jump" || button == "HandBrake") return {k.space, k.space};
    if (button == "Boost") return {k.leftShift, k.rightShift};
    return {};
}
}  // namespace

bool Input::GetButton(std::string_view b) const {
    auto [k1, k2] = KeysOf(b);
    return (State(k1) | State(k2)) & kHeld || buttonsHeld_.find(b) != buttonsHeld_.end();
}
bool Input::GetButtonDown(std::string_view b) const {
    auto [k1, k2] = KeysOf(b);
    const Names& buttons = inPhysicsStep_ ? stepButtonsDown_ : buttonsDown_;
    // Steps and frames do not run one to one. The frame's own edge would be missed by a step in a
    // later frame and seen again by a second step in the same one.
    return (State(k1) | State(k2)) & (inPhysicsStep_ ? kStepDown : kDown) || buttons.find(b) != buttons.end();
}
bool Input::GetButtonUp(std::string_view b) const {
    auto [k1, k2] = KeysOf(b);
    const Names& buttons = inPhysicsStep_ ? stepButtonsUp_ : buttonsUp_;
    return (State(k1) | State(k2)) & (inPhysicsStep_ ? kStepUp : kUp) || buttons.find(b) != buttons.end();
}

// Dropping the edges here lets only the first of several steps in a frame see a press.
void Input::EndPhysicsStep() {
    inPhysicsStep_ = false;
    DropPhysicsStepChanges();
}

void Input::DropPhysicsStepChanges() {
    // Just the listed keys can have the bit set, so the whole table need not be scanned.
    for (KeyCode k : downSinceStep_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kStepDown);
    for (KeyCode k : upSinceStep_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kStepUp);
    downSinceStep_.clear();
    upSinceStep_.clear();
    stepButtonsDown_.clear();
    stepButtonsUp_.clear();
}

void Input::BeginFrame(float dt) {
    // Clears the frame edges only; the step edges wait for a physics step, however many frames
    // that takes.
    for (KeyCode k : downThisFrame_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kDown);
    for (KeyCode k : upThisFrame_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kUp);
    downThisFrame_.clear();
    upThisFrame_.clear();
    // At most one change per key a frame, so a press and release fed together still show as a press in
    // this frame and a release in the next.
    std::vector<KeyEvent> later;
    for (auto& e : pendingKeys_) {
        std::uint8_t& state = StateOf(e.key);
        // Down, up, down fed together spreads over three frames: a press, a release, a press.
        // Held-back events keep their order.
        if (state & kChanged) {
            later.push_back(e);
            continue;
        }
        bool isHeld = state & kHeld;
        // Step edges no physics step has seen yet must survive the assignments below. A tap that
        // falls between two steps thus shows the next one both a press and a release.
        std::uint8_t kept = state & (kStepDown | kStepUp);
        if (e.down && !isHeld) {
            state = kHeld | kDown | kChanged | kStepDown | kept;
            downThisFrame_.push_back(e.key);
            // If the bit was already set, the key is already in the list.
            if (!(kept & kStepDown)) downSinceStep_.push_back(e.key);
        } else if (!e.down && isHeld) {
            state = kUp | kChanged | kStepUp | kept;
            upThisFrame_.push_back(e.key);
            if (!(kept & kStepUp)) upSinceStep_.push_back(e.key);
        }
    }
    // The changed mark is needed only within the loop above; left set, it would hold back the
    // key's events in every later frame.
    for (KeyCode k : downThisFrame_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kChanged);
    for (KeyCode k : upThisFrame_)
        keys_[k.value] &= static_cast<std::uint8_t>(~kChanged);
    pendingKeys_ = std::move(later);

    buttonsDown_.clear();
    buttonsUp_.clear();
    for (const std::string& b : fedButtons_)
        if (buttonsHeld_.find(b) == buttonsHeld_.end()) buttonsDown_.insert(b);
    for (const std::string& b : buttonsHeld_)
        if (fedButtons_.find(b) == fedButtons_.end()) buttonsUp_.insert(b);
    // Must follow both comparisons, which need the previous frame's set.
    buttonsHeld_ = fedButtons_;
    // Adds to what earlier frames left, so presses gather until a step takes them.
    stepButtonsDown_.insert(buttonsDown_.begin(), buttonsDown_.end());
    stepButtonsUp_.insert(buttonsUp_.begin(), buttonsUp_.end());

    // Keyboard smoothing: towards the target at the sensitivity, back to rest at the gravity, and a
    // snap through zero when the direction flips.
    for (const char* name : {"Horizontal", "Vertical"}) {
        AxisState& a = axes_[name];
        float target = KeyboardRaw(name);
        // Going from right at 0.6 to left restarts at 0 and heads for -1, without first spending
        // time on the way back.
        if (target != 0 && a.smoothed != 0 && (target > 0) != (a.smoothed > 0)) a.smoothed = 0;
        float rate = target != 0 ? sensitivity : gravity;
        float step = rate * dt;
        // Landing exactly on the target keeps the value from swinging around it. With a rate of 3
        // and a dt of 0.02 the step is 0.06, so 0.97 goes straight to 1.
        if (std::fabs(target - a.smoothed) <= step)
            a.smoothed = target;
        else
            a.smoothed += target > a.smoothed ? step : -step;
    }

    // Scroll lasts one frame and reads 0 in the next unless more has arrived.
    scroll_ = pendingScroll_;
    pendingScroll_ = 0;

    Vec2 oldMouse = mouse_;
    mouse_ = pendingMouse_;
    (void)oldMouse;
    for (int b = 0; b < 3; ++b)
        mouseDown_[b] = mouseUp_[b] = false;
    std::vector<std::pair<int, bool>> laterButtons;
    bool buttonChanged[3] = {};
    for (auto [b, down] : pendingMouseButtons_) {
        if (b < 0 || b >= 3) continue;
        // As with keys, a second change of the same button waits for the next frame, so a quick
        // click is not lost.
        if (buttonChanged[b]) {
            laterButtons.emplace_back(b, down);
            continue;
        }
        if (down && !mouseHeld_[b]) mouseHeld_[b] = mouseDown_[b] = buttonChanged[b] = true;
        if (!down && mouseHeld_[b]) {
            mouseHeld_[b] = false;
            mouseUp_[b] = buttonChanged[b] = true;
        }
    }
    pendingMouseButtons_ = std::move(laterButtons);

    // Touches: ended ones leave, the rest become stationary unless moved this frame.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    std::vector<TouchEvent> laterTouches;
    std::unordered_set<int> touched;
    for (auto& e : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.id; });
        if (e.kind == 0) {
            if (it != touches_.end()) continue;
            touches_.push_back({e.id, e.pos, {}, TouchPhase::Began});
            touched.insert(e.id);
        } else if (it != touches_.end()) {
            // Down, move, up fed together gives Began, Moved and Ended in three successive frames.
            // An up waits if the finger already had an event this frame, and everything waits
            // behind a fresh Began.
            if (touched.count(e.id) && (e.kind == 2 || it->phase == TouchPhase::Began)) {
                laterTouches.push_back(e);  // a touch begins and ends in different frames
                continue;
            }
            // Several moves in one frame add up: from 0 to 3 to 5 gives a delta of 5.
            it->deltaPosition = it->deltaPosition + (e.pos - it->position);
            it->position = e.pos;
            if (e.kind == 2)
                it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began)
                it->phase = TouchPhase::Moved;
            touched.insert(e.id);
        }
    }
    pendingTouches_ = std::move(laterTouches);

    text_ = std::move(pendingText_);
    // A moved-from string has an unspecified value, so it is emptied explicitly before new text is
    // gathered.
    pendingText_.clear();
}

}  // namespace eng
