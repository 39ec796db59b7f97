// The full driver's own speed plan: the route's plan is made for the starter car, and every vehicle
// drives it scaled by what it can do — its top speed on the straights, its tyres in the bends, its brakes
// before what comes — so that a faster vehicle finishes sooner. Fixed limits (a platform, a target, an
// obstacle to time) and a jump's run-up stay as planned; a crest is taken no faster than keeps the
// wheels on the road.
#include <algorithm>
#include <cmath>

#include "engine/kits/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "game/player/AIControl.h"
#include "game/player/Autopilot.h"

namespace {

constexpr float kGravity = 9.81f;
// The vehicle the plan's speeds are for: the starter car's top speed, grip and brakes (per kilogram and
// per metre of wheel radius), and the first motorbike's tyre stiffness and brakes.
constexpr float kPlanTopSpeed = 140 / 3.6f;
constexpr float kPlanGrip = 0.95f;
constexpr float kPlanBrakePerKg = 2000.0f / (1200 * 0.35f);
constexpr float kPlanBikeStiffness = 2.43f;
constexpr float kPlanBikeBrake = 5700;
// The plan's own figures (tools/finalscene/plan.py).
constexpr float kPlanLateral = 5;
constexpr float kPlanBraking = 4;
// A cruising speed never asks more than this share of the top speed: the drive fades near it.
constexpr float kTopShare = 0.85f;
// Over a crest the road falls away: no faster than keeps this share of the weight on the wheels.
constexpr float kCrestShare = 0.6f;
constexpr float kCrestChord = 6;

}  // namespace

Autopilot::Limits Autopilot::LimitsOf(const Driven& v) {
    Limits l;
    if (v.car) {
        const eng::CarController& c = *v.car;
        const float top = c.topSpeedAtWakeKmh > 0 ? c.topSpeedAtWakeKmh : c.topSpeedKmh;
        l.topSpeed = top / 3.6f;
        l.lateral = kPlanLateral * std::max(0.5f, c.grip) / kPlanGrip;
        float radius = 0.35f;
        for (const eng::WheelCollider* w : c.object().GetComponentsInChildren<eng::WheelCollider>())
            radius = std::max(radius, w->radius);
        const float mass = v.body && v.body->mass > 0 ? v.body->mass : 1200;
        const float perKg = c.brakeTorque / (mass * radius);
        // The tyres stop a car no harder than they hold it in a bend.
        l.braking =
            std::min(kPlanBraking * std::clamp(perKg / kPlanBrakePerKg, 0.8f, 1.7f), 0.8f * l.lateral + 2);
    } else if (v.bike) {
        const BikeSetting& s = v.bike->bikeSetting;
        l.topSpeed = s.LimitForwardSpeed / 2.7f;  // the bike's speed unit is m/s × 2.7
        l.lateral = kPlanLateral * std::clamp(s.stiffness / kPlanBikeStiffness, 0.7f, 1.3f);
        // Braked hard a motorbike goes over its front wheel: its brakes count for less.
        l.braking = kPlanBraking * std::clamp(s.brakePower / kPlanBikeBrake, 0.8f, 1.3f);
    }
    return l;
}

void Autopilot::PlanOwnSpeeds(const Driven& v) {
    const AutopilotRoute& route = *route_;
    const std::vector<Routepoint>& points = route.points;
    limits_ = LimitsOf(v);
    const float scale = limits_.topSpeed > 0 ? limits_.topSpeed / kPlanTopSpeed : 1.0f;
    own_.assign(points.size(), 0.0f);
    for (std::size_t k = 0; k < points.size(); ++k) {
        const Routepoint& p = points[k];
        float speed = p.speed;
        const bool asPlanned =
            p.cruise <= 0 ||
            (p.flags & (AutopilotRoute::kHold | AutopilotRoute::kAir | AutopilotRoute::kRide)) != 0;
        if (!asPlanned) {
            speed = std::min(p.cruise * scale, kTopShare * limits_.topSpeed);
            if (p.bend > 1e-5f) speed = std::min(speed, std::sqrt((limits_.lateral + p.bankHold) / p.bend));
            if (p.cap > 0) speed = std::min(speed, p.cap);
            speed = std::min(speed, CrestSpeed(k));
            // Never slower than the plan where the plan asks for nothing special.
            speed = std::max(speed, std::min(p.speed, CrestSpeed(k)));
        }
        own_[k] = speed;
    }
    // Slow down in time for what comes, at what this vehicle's brakes do; a run-up keeps its speed.
    for (std::size_t k = points.size(); k-- > 1;) {
        const Routepoint& p = points[k - 1];
        if (p.flags & AutopilotRoute::kHold) continue;
        const float ds = std::max(0.0f, points[k].distance - p.distance);
        own_[k - 1] = std::min(own_[k - 1], std::sqrt(own_[k] * own_[k] + 2 * limits_.braking * ds));
    }
}

float Autopilot::CrestSpeed(std::size_t k) const {
    const std::vector<Routepoint>& points = route_->points;
    const float at = points[k].distance;
    const Routepoint back = route_->At(at - kCrestChord), ahead = route_->At(at + kCrestChord);
    const eng::Vec3 a = points[k].position - back.position, b = ahead.position - points[k].position;
    const float la = std::hypot(a.x, a.z), lb = std::hypot(b.x, b.z);
    if (la < 1 || lb < 1) return 1e9f;
    // The pitch falls over the chord: a crest.
    const float fall = std::atan2(a.y, la) - std::atan2(b.y, lb);
    if (fall <= 1e-3f) return 1e9f;
    const float curvature = fall / (0.5f * (la + lb));
    return std::sqrt(kCrestShare * kGravity / curvature);
}

float Autopilot::OwnSpeed(float distance) const {
    const std::vector<Routepoint>& points = route_->points;
    if (own_.size() != points.size() || points.empty()) return route_->At(distance).speed;
    if (distance <= points.front().distance) return own_.front();
    if (distance >= points.back().distance) return own_.back();
    auto it = std::upper_bound(points.begin(), points.end(), distance,
                               [](float d, const Routepoint& p) { return d < p.distance; });
    const std::size_t i = static_cast<std::size_t>(it - points.begin()) - 1;
    const float span = points[i + 1].distance - points[i].distance;
    const float t = span > 1e-6f ? (distance - points[i].distance) / span : 0.0f;
    return own_[i] + (own_[i + 1] - own_[i]) * t;
}
