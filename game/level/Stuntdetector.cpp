/*
 * Judges flights and close passes from a stream of physics samples. Step runs a small state
 * machine, from ground to air to touch-down and back, summing the turns between neighbouring
 * samples, and hands a finished flight to Judge for its score. Hazard keeps a separate record for
 * each hazard id and answers when a pass ends. Both depend on being called step after step, and
 * Reset must come between when the vehicle is moved by hand.
 */
#include "game/level/Stuntdetector.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace {

// The turn from one pose to the next, about the vehicle's own axes (degrees): x its right, z its nose.
eng::Vec3 LocalTurn(const eng::Quat& from, const eng::Quat& to) {
    eng::Quat d = (from.Inverse() * to).Normalized();
    // A quaternion and its negative are the same rotation; a positive w picks the shorter way
    // round, at most 180 degrees a step.
    if (d.w < 0) d = {-d.x, -d.y, -d.z, -d.w};
    const float sinHalf = std::sqrt(std::max(0.0f, 1 - d.w * d.w));
    // With next to no turn there is no axis to divide by.
    if (sinHalf < 1e-6f) return {};
    const float degrees = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f)) * eng::kRad2Deg;
    // The vector part is the axis times sinHalf, so this leaves the axis times the angle. For 10
    // degrees about x, d.x and sinHalf are both about 0.087 and the result is (10, 0, 0).
    return eng::Vec3{d.x, d.y, d.z} * (degrees / sinHalf);
}

float Across(eng::Vec3 a, eng::Vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

std::string Times(int n, const char* what) {
    if (n == 1) return what;
    if (n == 2) return std::string("DOUBLE ") + what;
    if (n == 3) return std::string("TRIPLE ") + what;
    return fmt::format("{}x {}", n, what);
}

}  // namespace

// The angle between the vehicle's up and the world's: 0 upright, 90 on its side, 180 on its roof,
// whatever its heading.
float Stuntdetector::Tilt(const eng::Quat& rotation) {
    const eng::Vec3 up = rotation * eng::Vec3::Up();
    return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * eng::kRad2Deg;
}

void Stuntdetector::Reset() {
    phase_ = Phase::Ground;
    havePrevious_ = false;
    waitForGround_ = true;
    air_ = settle_ = resting_ = pitch_ = roll_ = 0;
    passes_.clear();
}

std::optional<Stuntlanding> Stuntdetector::Step(const Stuntsample& s) {
    // A turn needs two samples, so the first one after a reset is only stored.
    if (!havePrevious_) {
        previous_ = s;
        havePrevious_ = true;
        return std::nullopt;
    }
    const eng::Vec3 turn = LocalTurn(previous_.rotation, s.rotation);
    std::optional<Stuntlanding> judged;
    switch (phase_) {
        case Phase::Ground:
            if (s.wheelsDown > 0) waitForGround_ = false;
            if (s.wheelsDown == 0 && !waitForGround_) {
                phase_ = Phase::Air;
                // The previous sample was the last one on the ground, so the jump is measured from
                // there.
                takeoff_ = previous_.position;
                air_ = s.dt;
                resting_ = 0;
                pitch_ = turn.x;
                roll_ = turn.z;
            }
            break;
        case Phase::Air:
            // The sums are signed: rocking forward and back cancels out instead of adding up to a
            // flip.
            pitch_ += turn.x;
            roll_ += turn.z;
            if (s.wheelsDown > 0) {
                touchdown_ = s.position;
                settle_ = 0;
                // A bump is over as soon as it began.
                phase_ = air_ >= settings.minAirSeconds ? Phase::Touchdown : Phase::Ground;
                break;
            }
            air_ += s.dt;
            // The top of a jump is slow too, but only briefly: under 9.81 m/s² the speed stays
            // within 0.8 m/s for about 0.16 s, well short of the default 0.4 s.
            resting_ = std::abs(s.velocity.y) < settings.restSpeed ? resting_ + s.dt : 0;
            if (resting_ >= settings.restSeconds) {
                // Lying on its roof or side: the flight ended when it came to lie there.
                phase_ = Phase::Ground;
                // The time spent lying still is no flight. It also keeps a vehicle left on its
                // roof from being judged again: each later round has about one step of air left
                // after this, below minAirSeconds.
                air_ -= resting_;
                touchdown_ = s.position;
                if (air_ >= settings.minAirSeconds) judged = Judge(s, false);
            }
            break;
        case Phase::Touchdown:
            pitch_ += turn.x;
            roll_ += turn.z;
            // The wait lets a vehicle tip over or straighten up before its tilt is read; a wheel
            // lifting again meanwhile starts no new flight.
            settle_ += s.dt;
            if (settle_ >= settings.settleSeconds) {
                phase_ = Phase::Ground;
                judged = Judge(s, true);
            }
            break;
    }
    previous_ = s;
    return judged;
}

Stuntlanding Stuntdetector::Judge(const Stuntsample& s, bool onWheels) {
    const Stuntsettings& k = settings;
    Stuntlanding l;
    l.airSeconds = air_;
    l.distanceMetres = Across(takeoff_, touchdown_);
    l.pitchDegrees = std::abs(pitch_);
    l.rollDegrees = std::abs(roll_);
    const float tilt = Tilt(s.rotation);
    l.onWheels = onWheels && tilt <= k.wipeoutTiltDegrees;
    if (!l.onWheels) {
        l.crashed = true;
        l.parts.push_back({"CRASH LANDING", 0});
        return l;
    }
    // At least half the wheels must be down: 2 of 4, or 1 of 2.
    l.clean = tilt <= k.cleanTiltDegrees && s.wheelsDown * 2 >= s.wheels;
    // Only a landing upright shows the turns were whole ones.
    if (l.clean) {
        // Rounded to the nearest whole turn, so 300 degrees counts as 1 flip and 170 as none.
        l.flips = static_cast<int>(std::lround(l.pitchDegrees / 360));
        l.rolls = static_cast<int>(std::lround(l.rollDegrees / 360));
    }
    if (l.flips > 0) l.parts.push_back({Times(l.flips, "FLIP"), l.flips * k.flipPoints});
    if (l.rolls > 0) l.parts.push_back({Times(l.rolls, "ROLL"), l.rolls * k.rollPoints});
    if (l.distanceMetres >= k.longJumpMetres)
        l.parts.push_back({fmt::format("LONG JUMP {:.0f} m", l.distanceMetres),
                           static_cast<int>(std::lround(l.distanceMetres * k.longJumpPointsPerMetre))});
    l.parts.push_back({fmt::format("AIR {:.1f} s", l.airSeconds),
                       static_cast<int>(std::lround(l.airSeconds * k.airPointsPerSecond))});
    if (l.clean) l.parts.push_back({"CLEAN LANDING", k.cleanLandingPoints});
    // With the default settings, one flip, 25 m, 1.4 s and a clean landing give 500 + 250 + 140 +
    // 150 = 1040.
    for (const Stunt& p : l.parts)
        l.score += p.score;
    return l;
}

std::optional<Stunt> Stuntdetector::Hazard(int id, float gap, float speed, bool touched) {
    Pass& p = passes_[id];
    touched = touched || gap <= settings.touchMetres;
    if (!p.watching) {
        if (gap < settings.watchMetres) p = {true, gap, speed, touched};
        return std::nullopt;
    }
    // One touch spoils the whole pass, even if the vehicle has pulled clear by the time it ends.
    p.touched = p.touched || touched;
    if (gap < p.closest) {
        p.closest = gap;
        p.speedAtClosest = speed;
    }
    // A metre more to leave than to enter, so a vehicle at the edge does not pass again and again.
    if (gap <= settings.watchMetres + 1) return std::nullopt;
    // By default gaps of 3.5, 1.0 and 5.2 m at 8 m/s make one near miss, returned at the 5.2 m
    // step; a closest gap of 1.3 m would give nothing.
    p.watching = false;
    if (p.touched || p.closest > settings.nearMissMetres || p.speedAtClosest < settings.nearMissSpeed)
        return std::nullopt;
    return Stunt{"NEAR MISS", settings.nearMissPoints};
}
