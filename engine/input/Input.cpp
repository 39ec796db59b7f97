#include "engine/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

// Key names compare without regard to case ("Return", "return"; "A", "a").
std::string Input::Norm(std::string_view key) {
    std::string s(key);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void Input::KeyDown(std::string_view key) {
    pendingKeys_.push_back({Norm(key), true});
}
void Input::KeyUp(std::string_view key) {
    pendingKeys_.push_back({Norm(key), false});
}

void Input::SetAxis(std::string_view axis, float value) {
    axes_[std::string(axis)].analog = std::clamp(value, -1.0f, 1.0f);
}

void Input::SetButton(std::string_view button, bool held) {
    if (held)
        fedButtons_.insert(std::string(button));
    else
        fedButtons_.erase(std::string(button));
}

void Input::TouchDown(int id, Vec2 p) {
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

void Input::ReleaseAll() {
    for (auto& k : held_)
        pendingKeys_.push_back({k, false});
    for (auto& [name, a] : axes_)
        a.analog = 0;
    fedButtons_.clear();
    for (auto& t : touches_)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) TouchUp(t.fingerId, t.position);
}

bool Input::GetKey(std::string_view key) const {
    return held_.count(Norm(key)) > 0;
}
bool Input::GetKeyDown(std::string_view key) const {
    return (inPhysicsStep_ ? stepDown_ : down_).count(Norm(key)) > 0;
}
bool Input::GetKeyUp(std::string_view key) const {
    return (inPhysicsStep_ ? stepUp_ : up_).count(Norm(key)) > 0;
}

float Input::KeyboardRaw(std::string_view axis) const {
    auto held = [&](const char* k) { return held_.count(k) > 0; };
    if (axis == "Horizontal")
        return (held("right") || held("d") ? 1.0f : 0.0f) - (held("left") || held("a") ? 1.0f : 0.0f);
    if (axis == "Vertical")
        return (held("up") || held("w") ? 1.0f : 0.0f) - (held("down") || held("s") ? 1.0f : 0.0f);
    return 0.0f;
}

float Input::GetAxis(std::string_view axis) const {
    if (axis == "Mouse ScrollWheel") return scroll_;
    auto it = axes_.find(std::string(axis));
    if (it == axes_.end()) return 0.0f;
    const AxisState& a = it->second;
    return std::fabs(a.analog) > std::fabs(a.smoothed) ? a.analog : a.smoothed;
}

float Input::GetAxisRaw(std::string_view axis) const {
    if (axis == "Mouse ScrollWheel") return scroll_;
    float k = KeyboardRaw(axis);
    auto it = axes_.find(std::string(axis));
    float analog = it == axes_.end() ? 0.0f : it->second.analog;
    return std::fabs(analog) > std::fabs(k) ? analog : k;
}

namespace {
// The keys behind each named button.
const std::vector<const char*>& KeysOf(std::string_view button) {
    static const std::vector<const char*> none, space{"space"}, shift{"left shift", "right shift"};
    if (button == "Jump" || button == "HandBrake") return space;
    if (button == "Boost") return shift;
    return none;
}
bool AnyOf(const std::vector<const char*>& keys, const std::unordered_set<std::string>& set) {
    return std::any_of(keys.begin(), keys.end(), [&](const char* k) { return set.count(k) > 0; });
}
}  // namespace

bool Input::GetButton(std::string_view b) const {
    return AnyOf(KeysOf(b), held_) || buttonsHeld_.count(std::string(b)) > 0;
}
bool Input::GetButtonDown(std::string_view b) const {
    if (inPhysicsStep_) return AnyOf(KeysOf(b), stepDown_) || stepButtonsDown_.count(std::string(b)) > 0;
    return AnyOf(KeysOf(b), down_) || buttonsDown_.count(std::string(b)) > 0;
}
bool Input::GetButtonUp(std::string_view b) const {
    if (inPhysicsStep_) return AnyOf(KeysOf(b), stepUp_) || stepButtonsUp_.count(std::string(b)) > 0;
    return AnyOf(KeysOf(b), up_) || buttonsUp_.count(std::string(b)) > 0;
}

void Input::EndPhysicsStep() {
    inPhysicsStep_ = false;
    DropPhysicsStepChanges();
}

void Input::DropPhysicsStepChanges() {
    stepDown_.clear();
    stepUp_.clear();
    stepButtonsDown_.clear();
    stepButtonsUp_.clear();
}

void Input::BeginFrame(float dt) {
    down_.clear();
    up_.clear();
    // At most one change per key a frame, so a press and release fed together still show as a press in
    // this frame and a release in the next.
    std::vector<KeyEvent> later;
    std::unordered_set<std::string> changed;
    for (auto& e : pendingKeys_) {
        if (changed.count(e.key)) {
            later.push_back(e);
            continue;
        }
        bool isHeld = held_.count(e.key) > 0;
        if (e.down && !isHeld) {
            held_.insert(e.key);
            down_.insert(e.key);
            changed.insert(e.key);
        } else if (!e.down && isHeld) {
            held_.erase(e.key);
            up_.insert(e.key);
            changed.insert(e.key);
        }
    }
    pendingKeys_ = std::move(later);

    buttonsDown_.clear();
    buttonsUp_.clear();
    for (const std::string& b : fedButtons_)
        if (!buttonsHeld_.count(b)) buttonsDown_.insert(b);
    for (const std::string& b : buttonsHeld_)
        if (!fedButtons_.count(b)) buttonsUp_.insert(b);
    buttonsHeld_ = fedButtons_;
    stepDown_.insert(down_.begin(), down_.end());
    stepUp_.insert(up_.begin(), up_.end());
    stepButtonsDown_.insert(buttonsDown_.begin(), buttonsDown_.end());
    stepButtonsUp_.insert(buttonsUp_.begin(), buttonsUp_.end());

    // Keyboard smoothing: towards the target at the sensitivity, back to rest at the gravity, and a
    // snap through zero when the direction flips.
    for (const char* name : {"Horizontal", "Vertical"}) {
        AxisState& a = axes_[name];
        float target = KeyboardRaw(name);
        if (target != 0 && a.smoothed != 0 && (target > 0) != (a.smoothed > 0)) a.smoothed = 0;
        float rate = target != 0 ? sensitivity : gravity;
        float step = rate * dt;
        if (std::fabs(target - a.smoothed) <= step)
            a.smoothed = target;
        else
            a.smoothed += target > a.smoothed ? step : -step;
    }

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
            if (touched.count(e.id) && (e.kind == 2 || it->phase == TouchPhase::Began)) {
                laterTouches.push_back(e);  // a touch begins and ends in different frames
                continue;
            }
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
    pendingText_.clear();
}

}  // namespace eng
