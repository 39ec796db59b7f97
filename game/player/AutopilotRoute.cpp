/*
 * Turns the route's list of points into answers about a place on it: the interpolated point at a
 * distance, the distance nearest to a world position, and the speed a jump needs. Both lookups
 * find their segment by binary search over the points' distances, so those must not decrease along
 * the list. CheckScene reports a list that breaks this, along with waits and hazards that have no
 * object set.
 */
#include "game/player/AutopilotRoute.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"

namespace {

// Index of the last point at or before `distance`.
std::size_t Before(const std::vector<Routepoint>& points, float distance) {
    // upper_bound gives the first point strictly beyond the distance, so the one before it is
    // wanted. With points at 0, 10 and 20, a distance of 10 gives index 1; anything before the
    // first point gives 0.
    auto it = std::upper_bound(points.begin(), points.end(), distance,
                               [](float d, const Routepoint& p) { return d < p.distance; });
    return it == points.begin() ? 0 : static_cast<std::size_t>(it - points.begin()) - 1;
}

}  // namespace

Routepoint AutopilotRoute::At(float distance) const {
    if (points.empty()) return {};
    if (distance <= points.front().distance) return points.front();
    if (distance >= points.back().distance) return points.back();
    const std::size_t i = Before(points, distance);
    const Routepoint& a = points[i];
    const Routepoint& b = points[std::min(i + 1, points.size() - 1)];
    const float span = b.distance - a.distance;
    const float t = span > 1e-6f ? (distance - a.distance) / span : 0.0f;
    // Flags and the other fields not blended below come whole from the nearer point. Between
    // points at 10 m and 20 m with speeds 8 and 12, a distance of 14 gives t = 0.4: the first
    // point's flags and a speed of 9.6.
    Routepoint p = t < 0.5f ? a : b;
    p.position = eng::Lerp(a.position, b.position, t);
    // Blending two unit vectors shortens the result, so it is brought back to length one.
    p.up = eng::Lerp(a.up, b.up, t).Normalized();
    p.speed = a.speed + (b.speed - a.speed) * t;
    p.distance = distance;
    return p;
}

// Projects the position onto each segment and keeps the closest. A negative window searches the
// whole route; otherwise only segments around the hint count, so a stretch that passes nearby
// cannot capture the result.
float AutopilotRoute::Locate(eng::Vec3 position, float hint, float window) const {
    // This has to come first: the sizes are unsigned, so size() - 2 would wrap round on a shorter
    // list.
    if (points.size() < 2) return 0;
    std::size_t first = 0, last = points.size() - 2;
    if (window >= 0) {
        first = Before(points, hint - window);
        // The last point starts no segment, hence the cap at size() - 2.
        last = std::min(last, Before(points, hint + window));
    }
    float best = std::numeric_limits<float>::max(), bestDistance = hint;
    for (std::size_t i = first; i <= last; ++i) {
        const eng::Vec3 a = points[i].position, b = points[i + 1].position;
        const eng::Vec3 ab = b - a;
        const float len2 = ab.SqrLength();
        // The clamp keeps the foot of the projection within the segment; coincident points use
        // their start instead of dividing by zero.
        const float t = len2 > 1e-9f ? std::clamp(eng::Dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d2 = (a + ab * t - position).SqrLength();
        if (d2 < best) {
            best = d2;
            bestDistance = points[i].distance + (points[i + 1].distance - points[i].distance) * t;
        }
    }
    return bestDistance;
}

// Solves the drag-free flight parabola for the speed that passes through the target, a positive
// targetDrop lying below the lip. At 45 degrees, 20 m out, no drop and gravity 10, rise is 20 and
// the speed sqrt(200), about 14.1 m/s.
float AutopilotRoute::TakeoffSpeed(const Routejump& jump, float gravity) {
    const float theta = jump.angle * eng::kDeg2Rad;
    const float c = std::cos(theta);
    const float rise = jump.targetX * std::tan(theta) + jump.targetDrop;
    // No speed reaches a target on or above the straight line of launch, so 0 means there is no
    // solution.
    if (rise <= 0.05f || c <= 0.05f) return 0;
    return std::sqrt(gravity * jump.targetX * jump.targetX / (2 * c * c * rise));
}

void AutopilotRoute::CheckScene(const AutopilotRoute& route, std::vector<std::string>& problems) {
    if (route.points.size() < 2) problems.push_back("points: a route needs at least two points");
    // Equal distances pass. Only the first backward step is reported.
    for (std::size_t i = 1; i < route.points.size(); ++i)
        if (route.points[i].distance < route.points[i - 1].distance) {
            problems.push_back("points[" + std::to_string(i) + "].distance: points run backwards");
            break;
        }
    for (std::size_t i = 0; i < route.waits.size(); ++i)
        if (!route.waits[i].platform)
            problems.push_back("waits[" + std::to_string(i) + "].platform is not set");
    for (std::size_t i = 0; i < route.hazards.size(); ++i)
        if (!route.hazards[i].part) problems.push_back("hazards[" + std::to_string(i) + "].part is not set");
}

SD_REGISTRATION(RegisterAutopilotRoute) {
    eng::RegisterRecord<Routepoint>("Routepoint")
        .Field("position", &Routepoint::position)
        .Field("up", &Routepoint::up)
        .Field("speed", &Routepoint::speed)
        .Field("flags", &Routepoint::flags)
        .Field("distance", &Routepoint::distance)
        .Field("cruise", &Routepoint::cruise)
        .Field("bend", &Routepoint::bend)
        .Field("bankHold", &Routepoint::bankHold)
        .Field("cap", &Routepoint::cap);
    eng::RegisterRecord<Routewait>("Routewait")
        .Field("sStop", &Routewait::sStop)
        .Field("sOn", &Routewait::sOn)
        .Field("sOff", &Routewait::sOff)
        .Field("sExit", &Routewait::sExit)
        .Field("platform", &Routewait::platform)
        .Field("home", &Routewait::home)
        .Field("away", &Routewait::away);
    eng::RegisterRecord<Routehazard>("Routehazard")
        .Field("distance", &Routehazard::distance)
        .Field("part", &Routehazard::part)
        .Field("points", &Routehazard::points)
        .Field("reach", &Routehazard::reach)
        .Field("period", &Routehazard::period);
    eng::RegisterRecord<Routejump>("Routejump")
        .Field("sHold", &Routejump::sHold)
        .Field("sLip", &Routejump::sLip)
        .Field("sLanded", &Routejump::sLanded)
        .Field("lipY", &Routejump::lipY)
        .Field("angle", &Routejump::angle)
        .Field("targetX", &Routejump::targetX)
        .Field("targetDrop", &Routejump::targetDrop);
    eng::Register<AutopilotRoute>("AutopilotRoute")
        .Field("levelName", &AutopilotRoute::levelName)
        .Field("stars", &AutopilotRoute::stars)
        .Field("points", &AutopilotRoute::points)
        .Field("waits", &AutopilotRoute::waits)
        .Field("hazards", &AutopilotRoute::hazards)
        .Field("jumps", &AutopilotRoute::jumps)
        .Check(&AutopilotRoute::CheckScene);
}
