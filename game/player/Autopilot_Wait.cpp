// Waiting for moving platforms and timing the way past moving obstacles.
//
// An obstacle's motion repeats (a pendulum swings, a bar spins, a block shuttles), so where it will be a
// moment from now is where it was one period before that moment: the autopilot keeps the last period of
// what it saw and reads the future from it. A released ball does not repeat; it is expected to keep going
// the way it rolls.
#include <algorithm>
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "game/player/Autopilot.h"

namespace {
constexpr float kNoCap = 1e9f;
constexpr float kAccel = 3.0f;        // m/s² the autopilot expects to gain from a standstill
constexpr float kVehicleHalf = 2.5f;  // metres of vehicle ahead of and behind its middle
constexpr float kSideMargin = 1.3f;   // half a vehicle's width and a little
// The longest time between two sightings of an obstacle that still tells where it was in between.
constexpr double kSeenGapSeconds = 0.2;

// Metres covered in `t` seconds starting at `speed` and changing towards `cruise` at kAccel.
float Covered(float t, float speed, float cruise) {
    const float change = cruise - speed;
    const float t1 = std::abs(change) / kAccel;
    const float a = change >= 0 ? kAccel : -kAccel;
    if (t <= t1) return speed * t + 0.5f * a * t * t;
    return speed * t1 + 0.5f * a * t1 * t1 + cruise * (t - t1);
}
}  // namespace

void Autopilot::WatchHazards() {
    const AutopilotRoute& route = *route_;
    const double now = time().timeExact();
    for (std::size_t i = 0; i < route.hazards.size() && i < tracks_.size(); ++i) {
        const Routehazard& h = route.hazards[i];
        eng::Object* part = h.part.get();
        if (!part) continue;
        std::vector<eng::Vec3> world;
        world.reserve(h.points.size());
        for (eng::Vec3 p : h.points)
            world.push_back(part->transform().TransformPoint(p));
        auto& seen = tracks_[i].seen;
        seen.emplace_back(now, std::move(world));
        const double keep = std::max(1.0, static_cast<double>(h.period)) + 0.5;
        while (!seen.empty() && seen.front().first < now - keep)
            seen.pop_front();
    }
}

bool Autopilot::Blocked(const Routehazard& h, std::size_t index, double when, float along) const {
    const auto& seen = tracks_[index].seen;
    if (seen.empty()) return true;
    const double now = seen.back().first;
    std::vector<eng::Vec3> at;
    if (h.period > 0) {
        double back = when;
        while (back > now + 1e-6)
            back -= h.period;
        // Not seen that far back yet: it could be anywhere.
        if (back < seen.front().first - 0.03) return true;
        auto it = std::lower_bound(seen.begin(), seen.end(), back,
                                   [](const auto& e, double t) { return e.first < t; });
        if (it == seen.end()) --it;
        // Not seen then (it was out of sight): it could be anywhere.
        if (std::abs(it->first - back) > kSeenGapSeconds) return true;
        at = it->second;
    } else {
        at = seen.back().second;
        if (seen.size() >= 2) {
            const auto& prev = seen[seen.size() - 2];
            const double step = seen.back().first - prev.first;
            for (std::size_t k = 0; k < at.size() && step > 0; ++k)
                at[k] = at[k] + (at[k] - prev.second[k]) * static_cast<float>((when - now) / step);
        }
    }
    const AutopilotRoute& route = *route_;
    const Routepoint c = route.At(h.distance);
    const eng::Vec3 along3 =
        (route.At(h.distance + 1).position - route.At(h.distance - 1).position).Normalized();
    const eng::Vec3 right = eng::Cross(c.up, along3).Normalized();
    // In the way: beside the vehicle's line, low enough to hit it, and level with it along the road.
    for (eng::Vec3 p : at) {
        const eng::Vec3 d = p - c.position;
        const float side = eng::Dot(d, right), height = eng::Dot(d, c.up), ahead = eng::Dot(d, along3);
        if (std::abs(side) < kSideMargin + h.reach && height > -1.5f && height < 2.6f + h.reach &&
            std::abs(ahead - along) < kVehicleHalf + h.reach)
            return true;
    }
    return false;
}

float Autopilot::HazardCap(const Routehazard& h, std::size_t index, float speed, float planned) {
    const float d = h.distance - Distance;
    constexpr float kReachAlong = 7;                // how far along the road an obstacle's parts may reach
    if (d < -kReachAlong || d > 70) return kNoCap;  // passed or too far to matter yet
    const double now = time().timeExact();
    // Drive at `cruise` from here past the obstacle: is the way clear all along?
    auto clear = [&](float cruise) {
        for (float t = 0; t < 12; t += 0.05f) {
            // The vehicle's middle, from the crossing; a driver that reacts late goes on as now at first.
            const float late = std::min(t, hazardLag_);
            const float along = speed * late + Covered(t - late, speed, cruise) - d;
            if (along > kReachAlong + kVehicleHalf) return true;
            if (along > -kReachAlong - kVehicleHalf && Blocked(h, index, now + t, along)) return false;
        }
        return false;
    };
    // Close to it there is no changing one's mind: keep on.
    if (d < 6 && speed > 2) return kNoCap;
    // Going on as now, or slower; rolling, it never counts on much more speed than it has (from a
    // standstill it knows it will pick up speed).
    const float fastest = speed < 2 ? planned : std::min(planned, speed + 2);
    for (float k : {1.0f, 0.85f, 0.7f, 0.55f, 0.42f, 0.3f}) {
        const float cruise = std::max(3.0f, fastest * k);
        if (clear(cruise)) return k == 1.0f ? std::max(cruise, planned) : cruise;
    }
    // No speed gets through now: stop short of its reach and look again.
    const float stopAt = d - (kReachAlong + kVehicleHalf + 1.5f);
    return stopAt > 0.5f ? std::sqrt(2 * 3.0f * stopAt) : 0.0f;
}

float Autopilot::PlatformCap(const Routewait& w, eng::Vec3 at, bool& holdStill) {
    eng::Object* deck = w.platform.get();
    if (!deck) return kNoCap;
    const eng::Vec3 deckAt = deck->transform().position();
    const float dt = time().deltaTime();
    // Standing still at one end, not just passing it: a deck started twice runs on its own timetable.
    const bool still = (deckAt - lastDeckAt_).Length() < 0.002f;
    lastDeckAt_ = deckAt;
    deckStillSeconds_ = still ? deckStillSeconds_ + dt : 0.0f;
    const bool home = (deckAt - w.home).Length() < 0.15f && deckStillSeconds_ > 0.1f;
    const bool away = (deckAt - w.away).Length() < 0.15f && deckStillSeconds_ > 0.3f;
    if ((deckAt - w.home).Length() > 0.5f) platformMoved_ = true;
    deckHomeSeconds_ = home ? deckHomeSeconds_ + dt : 0.0f;
    // Where the vehicle stands on the deck: riding, its own speed is its speed over the deck.
    const eng::Vec3 onDeck = deck->transform().InverseTransformPoint(at);
    const bool aboard =
        std::abs(onDeck.x) < 4.5f && onDeck.z > -7.5f && onDeck.z < 5.5f && std::abs(onDeck.y) < 2.5f;
    if (aboard) {
        if (away) return 5;  // arrived: drive off the far end
        // The deck sets off as the vehicle reaches its front half: get there, and stop in the middle.
        if (onDeck.z < -2.0f) return 4;
        if (onDeck.z < 1.0f) return 2.5f;
        holdStill = true;
        Doing = "riding the platform";
        return 0;
    }
    if (Distance > w.sOn) return 5;  // carried across and off
    // Before the deck: board only while it stands at home with time enough left to get on.
    const bool boardable = home && (!platformMoved_ || deckHomeSeconds_ < 1.5f);
    if (boardable) return 4;
    if (Distance < w.sStop - 0.5f) return std::sqrt(2 * 2.5f * std::max(0.0f, w.sStop - Distance));
    holdStill = true;
    Doing = "waiting for the platform";
    return 0;
}

float Autopilot::WaitCap(const Driven& v, float speed, bool& holdStill) {
    const AutopilotRoute& route = *route_;
    float cap = kNoCap;
    for (std::size_t i = 0; i < route.waits.size(); ++i) {
        const Routewait& w = route.waits[i];
        if (Distance > w.sStop - 40 && Distance < w.sExit) {
            if (platformIndex_ != static_cast<int>(i)) {
                // Another platform: what was learnt about the last one does not hold for it.
                platformIndex_ = static_cast<int>(i);
                platformMoved_ = false;
                deckHomeSeconds_ = deckStillSeconds_ = 0;
            }
            cap = std::min(cap, PlatformCap(w, v.controller->transform().position(), holdStill));
            break;
        }
    }
    if (holdStill) return 0;
    const float planned = route.At(Distance).speed;
    // Held back by an obstacle for long, it goes for the next gap it can see rather than wait for ever.
    const double now = time().timeExact();
    hazardWaitSeconds_ =
        holding_ && Doing == "timing an obstacle" ? hazardWaitSeconds_ + time().deltaTime() : 0.0f;
    if (hazardWaitSeconds_ > 15) {
        goUntil_ = now + 5;
        hazardWaitSeconds_ = 0;
    }
    if (now < goUntil_) return cap;
    for (std::size_t i = 0; i < route.hazards.size() && i < tracks_.size(); ++i) {
        const float c = HazardCap(route.hazards[i], i, speed, std::max(planned, 4.0f));
        if (c < cap) {
            cap = c;
            Doing = "timing an obstacle";
        }
    }
    if (cap < 0.3f) holdStill = true;
    return cap;
}
