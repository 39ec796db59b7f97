// Steering by looking ahead along the route, and the pedals for the speed plan.
#include <algorithm>
#include <cmath>

#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/AIControl.h"
#include "game/player/Autopilot.h"

namespace {
constexpr float kCarWheelbase = 2.6f;
constexpr float kBikeWheelbase = 1.45f;
}  // namespace

float Autopilot::SteerTowards(eng::Vec3 ahead, float wheelbase, float lockDegrees) {
    if (lockDegrees < 0.5f) return 0;
    if (ahead.z < 0.5f) return ahead.x >= 0 ? 1.0f : -1.0f;  // behind: turn round as hard as it goes
    // The arc through the point ahead, and the wheel angle that drives it.
    const float curvature = 2 * ahead.x / std::max(1.0f, ahead.x * ahead.x + ahead.z * ahead.z);
    const float wheel = std::atan(curvature * wheelbase) * eng::kRad2Deg;
    return std::clamp(wheel / lockDegrees, -1.0f, 1.0f);
}

void Autopilot::Pedals(float speed, float wanted, bool exact, float& integral, float dt,
                       eng::VehicleInput& in) {
    in.throttle = in.brake = 0;
    if (wanted < 0.3f) {
        in.brake = speed > 0.5f ? 1.0f : 0.0f;
        in.handBrake = speed <= 0.5f;
        integral = 0;
        return;
    }
    const float error = wanted - speed;
    if (exact) {
        // A run-up keeps to its speed closely: the remainder builds up what the slope and drag take.
        integral = std::clamp(integral + error * dt, -2.0f, 3.0f);
        in.throttle = std::clamp(0.2f + 0.4f * error + 0.3f * integral, 0.0f, 1.0f);
        if (error < -0.7f) {
            in.throttle = 0;
            in.brake = std::clamp(-0.3f * error, 0.0f, 1.0f);
        }
        return;
    }
    integral = 0;
    if (error > -0.3f) {
        in.throttle = std::clamp(0.25f + 0.5f * error, 0.0f, 1.0f);
    } else if (error < -1.2f && speed > 0.5f) {
        in.brake = std::clamp(-0.25f * (error + 1.2f), 0.0f, 1.0f);
    }
}

float Autopilot::LockDegrees(const Driven& v, float speedMs) const {
    if (v.car) {
        const eng::CarController& c = *v.car;
        const float narrowing = eng::Clamp01(speedMs * 3.6f / std::max(1.0f, c.steerNarrowSpeedKmh));
        return eng::Lerp(c.maxSteerAngle, c.highSpeedSteerAngle, narrowing);
    }
    const BikeSetting& s = v.bike->bikeSetting;
    if (s.maxSteerAngle <= 0) return 0;
    // The motorbike's own rule: its lock shrinks with its speed reading (m/s × 2.7).
    return s.maxSteerAngle / std::clamp(speedMs * 2.7f / s.maxSteerAngle, 1.0f, s.maxSteerAngle);
}

float Autopilot::JumpSpeed(const Driven& v) const {
    constexpr float kGravity = 9.81f;
    for (const Routejump& j : route_->jumps) {
        if (Distance < j.sHold || Distance > j.sLanded) continue;
        // A motorbike in the air is pulled down harder than by its weight: it must leave faster.
        float gravity = kGravity;
        if (v.bike && v.body && v.body->mass > 0) gravity += 2 * AIControl::kAirPull / v.body->mass;
        const float lip = AutopilotRoute::TakeoffSpeed(j, gravity) * takeoffTrim;
        if (Distance > j.sLip) return lip;
        const float climb = std::max(0.0f, j.lipY - route_->At(Distance).position.y);
        return std::sqrt(lip * lip + 2 * kGravity * climb);
    }
    return -1;
}

void Autopilot::Steer(const Driven& v, float dt) {
    const AutopilotRoute& route = *route_;
    const eng::Transform& t = v.controller->transform();
    const eng::Vec3 pos = t.position();
    const float speed = eng::Dot(v.body->velocity, t.forward());
    const float moving = std::max(0.0f, speed);

    const Routepoint here = route.At(Distance);
    const float look = std::clamp(lookAheadMetres + lookAheadPerSpeed * moving, 5.0f, 24.0f);
    const Routepoint ahead = route.At(Distance + look);
    const eng::Vec3 local = t.InverseTransformDirection(ahead.position - pos);

    eng::VehicleInput in;
    in.steer = SteerTowards(local, v.car ? kCarWheelbase : kBikeWheelbase, LockDegrees(v, moving));

    // The speed a little ahead, so the pedals act before the stretch that asks for it.
    bool holdStill = false;
    const float cap = WaitCap(v, moving, holdStill);
    holding_ = holdStill;
    const float jump = JumpSpeed(v);
    const float planned = jump >= 0 ? jump : OwnSpeed(Distance + std::max(2.0f, moving * 0.4f));
    const float wanted = std::min(planned, cap);
    const bool exact = jump >= 0 && cap >= planned;
    Pedals(speed, wanted, exact, integral_, dt, in);
    Doing = holdStill ? Doing : "driving";

    if (here.flags & AutopilotRoute::kAir) {
        // In the air the pedals and the wheel would tip the vehicle: hands off until it lands.
        in = {};
        Doing = "jumping";
    }
    if (holdStill) {
        // Brakes while it still rolls; standing, the hand brake holds it (the foot brake held at a stop
        // would start the car backwards).
        // A motorbike stopped hard goes over its front wheel: it eases to a stop.
        const float rolling = std::abs(speed);
        in.throttle = 0;
        in.brake = rolling > 0.4f ? (v.bike ? std::clamp(rolling / 6, 0.15f, 0.7f) : 1.0f) : 0.0f;
        in.handBrake = !v.bike || rolling <= 0.4f;
        in.steer = 0;
    }
    Apply(v, in);
}
