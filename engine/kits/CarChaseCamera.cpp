/*
 * Keeps a camera behind a car, aimed slightly ahead of it, and widens the view with speed. Each
 * LateUpdate runs Follow, which smooths the heading, works out the wanted place from it, pulls
 * that place in front of obstacles and then eases the camera towards it. SetTarget places the
 * camera at once; a target set straight through the field is snapped to in the first LateUpdate if
 * nothing was placed before.
 */
#include "engine/kits/CarChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

namespace eng {

namespace {
// How close to a wall the camera stops, in metres.
constexpr float kWallMargin = 0.3f;
}  // namespace

void CarChaseCamera::SetCar(Object* vehicle) {
    SetTarget(vehicle ? vehicle->GetComponentInChildren<CarController>(true) : nullptr);
}

void CarChaseCamera::SetTarget(CarController* car) {
    target = car;
    // Cleared so that the camera jumps to the new car instead of gliding over from the old one.
    placed_ = false;
    if (car) Follow(0, true);
}

void CarChaseCamera::LateUpdate() {
    if (!target) return;
    Follow(time().deltaTime(), !placed_);
}

void CarChaseCamera::Follow(float dt, bool snap) {
    CarController* car = target.get();
    if (!car) return;
    const Transform& ct = car->transform();
    const Vec3 carPos = ct.position();
    Vec3 velocity{};
    if (Rigidbody* rb = car->rigidbody()) velocity = rb->velocity;

    // Behind the car's heading; going backwards fast it still looks the way the nose points.
    Vec3 f = ct.forward();
    float wanted = heading_;
    // A nose pointing almost straight up or down gives no steady heading, so below a level length
    // of 0.1 (0.01 squared) the last one stays. atan2(x, z) is 0 along +Z and 90 degrees along +X.
    if (f.x * f.x + f.z * f.z > 0.01f) wanted = std::atan2(f.x, f.z) * kRad2Deg;
    // The exponential makes the easing independent of frame rate: two half steps cover as much as
    // one whole step. A sharpness of 4 over 0.25 s covers 1 - 1/e, about 63% of the gap.
    heading_ = snap ? wanted : LerpAngle(heading_, wanted, 1 - std::exp(-turnSharpness * dt));
    const Quat yaw = Quat::Euler(0, heading_, 0);

    const Vec3 look = carPos + Vec3{0, lookHeight, 0} + velocity * lookAheadSeconds;
    Vec3 place = carPos + yaw * Vec3{0, height, -distance};
    // Kept on the car's side of walls and slopes.
    if (auto* world = engine().Get<PhysicsWorld>()) {
        // Starts above the car and not at the look point, which at speed may lie beyond a wall.
        const Vec3 from = carPos + Vec3{0, lookHeight, 0};
        const Vec3 toPlace = place - from;
        const float len = toPlace.Length();
        if (len > 1e-3f) {
            const Vec3 dir = toPlace * (1 / len);
            // The ray starts inside the car: past its own body it goes on.
            float start = 0;
            RaycastHit hit;
            for (int tries = 0; tries < 4 && start < len; ++tries) {
                if (!world->Raycast(from + dir * start, dir, len - start, obstacleLayers, hit,
                                    QueryTriggerInteraction::Ignore))
                    break;
                if (hit.rigidbody != car->rigidbody()) {
                    // start + hit.distance is measured from above the car: 0.85 + 2.0 - 0.3 puts
                    // the camera 2.55 m out. The max stops a wall nearer than the margin from
                    // pushing it out the other side.
                    place = from + dir * std::max(0.0f, start + hit.distance - kWallMargin);
                    break;
                }
                // A hit on the car at 0.8 restarts the ray at 0.85, just past that surface, so it
                // is not met again.
                start += hit.distance + 0.05f;
            }
        }
    }
    Transform& t = transform();
    const Vec3 pos = snap ? place : Lerp(t.position(), place, 1 - std::exp(-followSharpness * dt));
    // Aimed from where the camera really is, not from the wanted place, so the car stays in view
    // while the camera lags.
    Vec3 dir = look - pos;
    t.SetPositionAndRotation(pos, dir.SqrLength() > 1e-6f ? Quat::LookRotation(dir) : t.rotation());
    if (Camera* cam = GetComponent<Camera>()) {
        // At least 1, so the division below never meets a zero top speed. At half the top speed, a
        // view of 60 with 15 for speed gives 67.5.
        const float top =
            std::max(1.0f, car->topSpeedAtWakeKmh > 0 ? car->topSpeedAtWakeKmh : car->topSpeedKmh);
        cam->fieldOfView = fieldOfView + speedFieldOfView * Clamp01(car->speedKmh() / top);
    }
    placed_ = true;
}

// Registers the target and the tuning values by name; heading_ and placed_ are left out, as Follow
// works them out itself.
void RegisterCarChaseCamera() {
    Register<CarChaseCamera>("CarChaseCamera")
        .Field("target", &CarChaseCamera::target)
        .Field("distance", &CarChaseCamera::distance)
        .Field("height", &CarChaseCamera::height)
        .Field("lookHeight", &CarChaseCamera::lookHeight)
        .Field("lookAheadSeconds", &CarChaseCamera::lookAheadSeconds)
        .Field("followSharpness", &CarChaseCamera::followSharpness)
        .Field("turnSharpness", &CarChaseCamera::turnSharpness)
        .Field("fieldOfView", &CarChaseCamera::fieldOfView)
        .Field("speedFieldOfView", &CarChaseCamera::speedFieldOfView)
        .Field("obstacleLayers", &CarChaseCamera::obstacleLayers);
}

}  // namespace eng
