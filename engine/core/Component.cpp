/*
 * Forwards a component's requests for services, timed calls and routines to the engine its object
 * belongs to, while named operations are looked up in the component's type record.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/Engine.h"

namespace eng {

// Beyond the base, copies only the type and the enabled flag; the object, lifecycle flags, list
// positions and routine count keep their defaults, so a clone is attached, woken and started as a
// new component.
Component::Component(const Component& other)
    : Trackable(other), type_(other.type_), enabled_(other.enabled_) {}

Component::~Component() = default;

Engine& Component::engine() const {
    assert(object_ && object_->engine());
    return *object_->engine();
}
Log& Component::log() const {
    return engine().log();
}
Time& Component::time() const {
    return engine().time();
}
Input& Component::input() const {
    return engine().input();
}
Random& Component::random() const {
    return engine().random();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, since the engine reads it to choose between OnEnable and
    // OnDisable; without an engine only the flag changes.
    if (object_ && object_->engine()) object_->engine()->OnEnabledChanged(*this);
}

bool Component::CallOp(std::string_view name, const OpArg& arg) {
    const OpInfo* op = type_ ? type_->FindOp(name) : nullptr;
    return op && op->call(*this, arg);
}

void Component::Invoke(std::string_view name, float delaySeconds) {
    engine().ScheduleInvoke(*this, name, delaySeconds, 0.0f);
}
void Component::InvokeRepeating(std::string_view name, float delaySeconds, float intervalSeconds) {
    engine().ScheduleInvoke(*this, name, delaySeconds, intervalSeconds);
}
void Component::CancelInvoke() {
    engine().CancelInvokes(*this, {}, true);
}
void Component::CancelInvoke(std::string_view name) {
    engine().CancelInvokes(*this, name, false);
}
bool Component::IsInvoking() const {
    return engine().HasInvoke(*this, {}, true);
}
bool Component::IsInvoking(std::string_view name) const {
    return engine().HasInvoke(*this, name, false);
}

RoutineHandle Component::StartCoroutine(Routine routine, std::string name) {
    return engine().StartRoutine(*this, std::move(routine), std::move(name));
}
void Component::StopCoroutine(RoutineHandle handle) {
    // An empty handle stops nothing; the engine tells handle, name and all apart by these
    // arguments.
    if (handle) engine().StopRoutines(*this, handle, {}, false);
}
void Component::StopCoroutine(std::string_view name) {
    engine().StopRoutines(*this, {}, name, false);
}
void Component::StopAllCoroutines() {
    engine().StopRoutines(*this, {}, {}, true);
}

}  // namespace eng
