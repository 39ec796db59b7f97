/*
 * Builds a VehicleInput from up to six on-screen buttons each time it is asked, and keeps nothing
 * between calls.
 */
#include "engine/kits/CarTouchControls.h"

#include "engine/core/Registry.h"
#include "engine/ui/PressEvents.h"

namespace eng {

namespace {
// An unset button reads as not held, since the null test comes before the two calls on it.
bool Held(const Ref<PressEvents>& button) {
    const PressEvents* b = button.get();
    return b && b->isActiveAndEnabled() && b->isHeld();
}
}  // namespace

VehicleInput CarTouchControls::Read() const {
    VehicleInput v;
    // Right held gives 1, left held gives -1, and both together cancel to 0.
    v.steer = (Held(steerRight) ? 1.0f : 0.0f) - (Held(steerLeft) ? 1.0f : 0.0f);
    v.throttle = Held(throttle) ? 1.0f : 0.0f;
    v.brake = Held(brake) ? 1.0f : 0.0f;
    v.handBrake = Held(handBrake);
    v.boost = Held(boost);
    return v;
}

void RegisterCarTouchControls() {
    Register<CarTouchControls>("CarTouchControls")
        .Field("steerLeft", &CarTouchControls::steerLeft)
        .Field("steerRight", &CarTouchControls::steerRight)
        .Field("throttle", &CarTouchControls::throttle)
        .Field("brake", &CarTouchControls::brake)
        .Field("handBrake", &CarTouchControls::handBrake)
        .Field("boost", &CarTouchControls::boost);
}

}  // namespace eng
