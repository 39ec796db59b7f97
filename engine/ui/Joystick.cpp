/*
 * Turns one finger's drag into a direction inside the unit circle, and reads the input axes when
 * no finger holds the base. The pointer handlers record which finger owns the stick and its latest
 * direction. Direction picks between that and the axes, and LateUpdate places the knob from the
 * same answer, so the knob and the callers agree.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace eng {

namespace {

// Shortens a vector longer than 1 but keeps its heading: (1, 1) becomes about (0.71, 0.71), so a
// diagonal is no stronger than a straight push.
Vec2 InsideCircle(Vec2 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 1 ? Vec2{v.x / length, v.y / length} : v;
}

float Axis(const Input& input, const std::string& name) {
    // The finite check is needed because std::clamp passes NaN through.
    const float v = input.GetAxis(name);
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

}  // namespace

Vec2 Joystick::Direction() const {
    if (isHeld()) return dragged_;
    if (!object().engine()) return {};
    return InsideCircle({Axis(input(), horizontalAxis), Axis(input(), verticalAxis)});
}

void Joystick::OnPointerDown(const PointerEventData& data) {
    if (isHeld()) return;  // the first finger steers; others are ignored until it lifts
    pointer_ = data.pointerId;
    Drag(data.position);
}

void Joystick::OnDrag(const PointerEventData& data) {
    if (data.pointerId == pointer_) Drag(data.position);
}

void Joystick::OnPointerUp(const PointerEventData& data) {
    if (data.pointerId != pointer_) return;
    pointer_ = kNone;
    dragged_ = {};
}

// A hidden joystick cannot be let go of, so hiding it lets go.
void Joystick::OnDisable() {
    pointer_ = kNone;
    dragged_ = {};
    if (RectTransform* knob = handle.get()) knob->SetAnchoredPosition({});
}

void Joystick::Drag(Vec2 screenPoint) {
    auto* ui = engine().Get<EventSystem>();
    const UiNode node = NodeOf(object(), ui ? ui->screenSize() : EventSystem::kReferenceScreen);
    const Vec2 centre = node.local.center();
    const Vec2 radius{node.local.width / 2, node.local.height / 2};
    // A base without area has no radius to divide by, so it reads as the middle.
    if (radius.x <= 0 || radius.y <= 0) {
        dragged_ = {};
        return;
    }
    const Vec2 local = node.ToLocal(screenPoint);
    // The offset is measured in radii per axis: on a base 200 units wide, 50 units right of the
    // centre gives x = 0.5.
    Vec2 v = InsideCircle({(local.x - centre.x) / radius.x, (local.y - centre.y) / radius.y});
    if (std::sqrt(v.x * v.x + v.y * v.y) < deadZone) v = {};
    dragged_ = v;
}

void Joystick::LateUpdate() {
    RectTransform* knob = handle.get();
    if (!knob) return;
    auto* ui = engine().Get<EventSystem>();
    const Rect local = NodeOf(object(), ui ? ui->screenSize() : EventSystem::kReferenceScreen).local;
    const Vec2 d = Direction();
    // The direction goes back to base units: 0.5 on a 200-unit base with handleRange 1 puts the
    // knob 50 units out.
    knob->SetAnchoredPosition({d.x * local.width / 2 * handleRange, d.y * local.height / 2 * handleRange});
}

void RegisterJoystick() {
    Register<Joystick>("Joystick")
        .Field("handle", &Joystick::handle)
        .Field("handleRange", &Joystick::handleRange)
        .Field("deadZone", &Joystick::deadZone)
        .Field("horizontalAxis", &Joystick::horizontalAxis)
        .Field("verticalAxis", &Joystick::verticalAxis);
}

}  // namespace eng
