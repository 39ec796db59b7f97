/*
 * Watches the vehicle being ridden and rescues it after three unbroken seconds off the course or
 * tipped over. Each physics step FixedUpdate finds the controller through Playerside, asks
 * Offcourse about its position and tests its tilt, adding to one timer for each. Offcourse
 * combines the water areas with the distance to the nearest stretch of Route. A full timer leads
 * either to the last save point or to setting the vehicle upright on the spot, and the HUD is told
 * which.
 */
#include "game/level/Coursebounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"

using eng::Vec3;

namespace {

// The closest point of the segment a-b to p.
Vec3 Closest(Vec3 a, Vec3 b, Vec3 p) {
    const Vec3 ab = b - a;
    const float len2 = ab.SqrLength();
    // The share of the way from a to b, clamped to stay on the segment. For a = (0,0,0), b =
    // (10,0,0) and p = (4,0,3) it is 40 / 100 = 0.4, giving (4,0,0). Two points that coincide
    // would divide by zero, so a itself is taken.
    const float t = len2 > 1e-8f ? std::clamp(eng::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return a + ab * t;
}

}  // namespace

bool Coursebounds::InWater(Vec3 p) const {
    for (const Waterarea& w : Water) {
        // The surface has no floor under it here: a point at surface height or at any depth below
        // counts as in the water.
        if (p.y > w.centre.y) continue;
        const float h = w.heading * eng::kDeg2Rad;
        const Vec3 d = p - w.centre;
        // Turns the offset into the rectangle's own axes. At heading 90 a point 8 m towards +x
        // gets along = 8 and across = 0.
        const float across = d.x * std::cos(h) - d.z * std::sin(h);
        const float along = d.x * std::sin(h) + d.z * std::cos(h);
        if (std::fabs(across) <= w.halfWidth && std::fabs(along) <= w.halfLength) return true;
    }
    return false;
}

bool Coursebounds::Offcourse(Vec3 p) const {
    if (InWater(p)) return true;
    // Without a route only water can put a vehicle off the course. With a single point the loop
    // below does not run and that point is the nearest.
    if (Route.empty()) return false;
    // The nearest stretch in space, so a road passing under another one is judged by its own.
    float best = std::numeric_limits<float>::max();
    Vec3 nearest = Route.front();
    for (std::size_t i = 0; i + 1 < Route.size(); ++i) {
        const Vec3 q = Closest(Route[i], Route[i + 1], p);
        if (const float d = (q - p).SqrLength(); d < best) {
            best = d;
            nearest = q;
        }
    }
    // Sideways distance ignores height, which the second test judges alone. With a limit of 15 and
    // a depth of 5, a road at height 10 allows 15 m across and down to height 5. Height above the
    // road is not limited, so a jump stays on course.
    const float across = std::hypot(p.x - nearest.x, p.z - nearest.z);
    return across > Offdistance || p.y < nearest.y - Belowdepth;
}

void Coursebounds::FixedUpdate() {
    UIcontrols* hud = UIcontrols::Obj.get();
    Playerside* player = Playerside::Obj.get();
    CheckVehilcestatusnow* riding = player ? player->Ridingvehicle() : nullptr;
    eng::Component* controller = nullptr;
    if (riding)
        controller = riding->_CarController ? static_cast<eng::Component*>(riding->_CarController.get())
                                            : riding->_Bikecontrolref.get();
    // Only while the player drives on: not on foot, nor once the level has ended or waits on a page.
    const bool driving =
        controller && hud && !hud->Resultshown && !hud->Finishreached && !hud->Showingresumepage;
    auto* body = controller ? controller->GetComponent<eng::Rigidbody>() : nullptr;
    // Both timers restart whenever the player is not driving. A kinematic body, as after a crash,
    // counts as not driving.
    if (!driving || !body || body->isKinematic) {
        Offseconds = Rolledseconds = 0;
        return;
    }
    const float dt = time().fixedDeltaTime();
    const eng::Transform& t = controller->transform();
    Offseconds = Offcourse(t.position()) ? Offseconds + dt : 0;
    // The y of the body's up is the cosine of its tilt, so 0.3 means leaning more than about 73
    // degrees. One step upright clears the timer.
    Rolledseconds = t.up().y < kUprightBelow ? Rolledseconds + dt : 0;
    // Leaving the course is dealt with first and returns, so a vehicle both off course and
    // overturned gets one rescue. The player and hud pointers need no test here, because driving
    // requires both.
    if (Offseconds >= kSeconds) {
        Offseconds = Rolledseconds = 0;
        log().Info("Coursebounds: off the course; back to the last save point");
        player->Showcontrols();
        hud->Backoncourse(false);
        return;
    }
    if (Rolledseconds < kSeconds) return;
    Rolledseconds = 0;
    log().Info("Coursebounds: on its side or roof; back on its wheels");
    if (auto* car = dynamic_cast<eng::CarController*>(controller)) {
        car->ResetNow();
    } else {
        // Upright on its heading, a little up, at rest.
        const Vec3 forward = t.forward();
        // Keeps the compass direction and drops pitch and roll: a forward of (1,0,0) gives 90
        // degrees.
        const float heading = std::atan2(forward.x, forward.z) * eng::kRad2Deg;
        const eng::Quat upright = eng::Quat::Euler(0, heading, 0);
        const Vec3 at = t.position() + Vec3{0, 1, 0};
        // Transform and body are given the same pose, and the speeds are zeroed so the old tumble
        // does not carry on.
        controller->transform().SetPositionAndRotation(at, upright);
        body->MovePosition(at);
        body->MoveRotation(upright);
        body->velocity = {};
        body->angularVelocity = {};
    }
    hud->Backoncourse(true);
}

// Seconds gathered before a restart must not count towards a rescue in the new attempt.
void Coursebounds::Restartnow() {
    Offseconds = Rolledseconds = 0;
}

SD_REGISTRATION(RegisterCoursebounds) {
    eng::RegisterRecord<Waterarea>("Waterarea")
        .Field("centre", &Waterarea::centre)
        .Field("heading", &Waterarea::heading)
        .Field("halfWidth", &Waterarea::halfWidth)
        .Field("halfLength", &Waterarea::halfLength);
    eng::Register<Coursebounds>("Coursebounds")
        .Field("Route", &Coursebounds::Route)
        .Field("Offdistance", &Coursebounds::Offdistance)
        .Field("Belowdepth", &Coursebounds::Belowdepth)
        .Field("Water", &Coursebounds::Water)
        .Field("Offseconds", &Coursebounds::Offseconds)
        .Field("Rolledseconds", &Coursebounds::Rolledseconds);
}
