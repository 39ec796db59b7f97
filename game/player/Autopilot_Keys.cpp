// The keys driver: a person at the keyboard. Ten times a second at most it looks at what the camera
// shows (the road ahead as far as it is in view and in the open, the obstacles in sight, its own speed
// and heading), works out what it wants, and 0.2 s later its keys are where that look said: Up or Down,
// Left or Right, Space to stand. Its keys reach the vehicle the way a player's do, through the devices.
#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/kits/CarController.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/player/AIControl.h"
#include "game/player/Autopilot.h"
#include "game/player/Camfollow.h"

namespace {
constexpr float kSightStep = 2.0f;    // metres between the points of the road it looks for
constexpr int kSightGap = 3;          // points in a row it may miss (a post, a prop) before sight ends
constexpr float kPointHeight = 0.6f;  // it looks for the road a little above its surface
constexpr float kPlanBraking = 3.5f;  // m/s² it counts on to slow for what it sees
constexpr float kNearSight = 8.0f;    // the road right ahead, under the car's nose, it always knows
constexpr float kAspect = 16.0f / 9.0f;
constexpr float kBendShare = 0.65f;  // of a held key's turn that it plans a bend for
constexpr float kBendChord = 15.0f;  // metres either side over which it judges how much the road bends
// Loose things lying on the road ahead (a knocked-down wall's bricks) are driven over at walking pace: a
// motorbike that picks up speed over one rides up it and goes over backwards.
constexpr float kDebrisAhead = 18.0f;  // metres of road ahead it watches for them
constexpr float kDebrisSide = 4.0f;    // metres from its line they count at
constexpr float kDebrisSpeed = 8.0f;   // m/s over them

const char* KeyName(unsigned key) {
    switch (key) {
        case Autopilot::kUp:
            return "Up";
        case Autopilot::kDown:
            return "Down";
        case Autopilot::kLeft:
            return "Left";
        case Autopilot::kRight:
            return "Right";
        default:
            return "Space";
    }
}
}  // namespace

bool Autopilot::KeysOnly() const {
    const AutopilotReport* report = engine().Get<AutopilotReport>();
    return report && report->driver == Autopilotdriver::Keys;
}

unsigned Autopilot::SteerKeys(float want, float ramp, float seconds, const eng::KeyDriving& feel,
                              float& owed) {
    // The key for the next stretch of `seconds` (from when the keys change, the steering then at `ramp`)
    // whose steering over the stretch comes nearest to what it wants, counting what earlier stretches
    // steered too much or too little (`owed`, share-seconds): a wanted turn smaller than a tap's is
    // steered by taps now and then, and on average as much as wanted.
    want = std::clamp(want, -1.0f, 1.0f);
    constexpr int kParts = 4;
    unsigned best = 0;
    float bestOwed = 0, bestMiss = 1e9f;
    for (unsigned key : {0u, unsigned(kRight), unsigned(kLeft)}) {
        eng::KeyDriving k = feel;
        k.steer = ramp;
        const float held = key == kRight ? 1.0f : key == kLeft ? -1.0f : 0.0f;
        float steered = 0;
        for (int i = 0; i < kParts; ++i) {
            const float before = k.steer;
            k.Step(held, 0, 0, seconds / kParts);
            steered += (before + k.steer) * 0.5f * seconds / kParts;
        }
        const float left = owed + want * seconds - steered;
        // Where it ends up counts too, so a held key is let go before the turn it asks for overshoots.
        const float miss = std::abs(left) + std::abs(k.steer - want) * seconds * 0.5f;
        if (miss < bestMiss - 1e-6f) {
            bestMiss = miss;
            best = key;
            bestOwed = left;
        }
    }
    owed = std::clamp(bestOwed, -0.1f, 0.1f);
    return best;
}

unsigned Autopilot::PedalKeys(float speed, float wanted, bool exact, unsigned held) {
    if (wanted < 0.3f) return speed > 0.4f ? kDown : kSpace;
    const float error = wanted - speed;
    // Down at a stop would back the vehicle up: it only brakes while rolling, and only when well over
    // the speed, since a pulse of the brake takes off much more than a look's worth of speed.
    const float over = std::max(exact ? 1.5f : 2.0f, 0.3f * wanted);
    if ((error < -over || ((held & kDown) && error < -0.5f)) && speed > 1.0f) return kDown;
    // A run-up keeps the throttle on below the speed and off above it; elsewhere a little slower is fine.
    if (exact) return error > 0.05f ? kUp : 0u;
    if (error > 0.6f || ((held & kUp) && error > 0)) return kUp;
    return 0;
}

float Autopilot::KeyCurvature(const Driven& v, float speed) const {
    // It knows from driving how far a held key turns its vehicle here, at this speed.
    float wheelbase = 0, lock = 0, reach = 1;
    if (v.car) {
        wheelbase = v.car->Wheelbase();
        lock = v.car->SteerLock(speed * 3.6f);
        reach = eng::SteerReach(speed, wheelbase, lock, v.car->DeviceLateral());
    } else if (v.bike) {
        wheelbase = v.bike->Wheelbase();
        lock = v.bike->SteerLock(speed * 2.7f);
        reach = eng::SteerReach(speed, wheelbase, lock, v.bike->DeviceLateral());
    }
    if (wheelbase <= 0.1f || lock <= 0) return 0;
    return std::tan(reach * lock * eng::kDeg2Rad) / wheelbase;
}

float Autopilot::SightAlong(const AutopilotRoute& route, float from, float limit,
                            const eng::Object& vehicle) const {
    const float end = std::min(route.length(), from + limit);
    const Camfollow* follow = Camfollow::Obj.get();
    if (!follow) return std::min(end, from + kNearSight);
    const eng::Transform& cam = follow->transform();
    const eng::Vec3 eye = cam.position();
    float fov = 60;
    if (const auto* lens = follow->GetComponent<eng::Camera>()) fov = lens->fieldOfView;
    float aspect = kAspect;
    if (const auto* renderer = engine().Get<eng::Renderer>(); renderer && renderer->height() > 0)
        aspect = static_cast<float>(renderer->width()) / static_cast<float>(renderer->height());
    const float tanUp = std::tan(fov * 0.5f * eng::kDeg2Rad);
    const float tanSide = tanUp * aspect;
    auto* world = engine().Get<eng::PhysicsWorld>();
    const eng::Rigidbody* own = vehicle.GetComponent<eng::Rigidbody>();

    float seen = std::min(end, from + kNearSight);
    for (float s = from + kSightStep; s <= end; s += kSightStep) {
        const Routepoint p = route.At(s);
        const eng::Vec3 at = p.position + p.up * kPointHeight;
        const eng::Vec3 local = cam.InverseTransformDirection(at - eye);
        bool visible =
            local.z > 0.5f && std::abs(local.x) <= local.z * tanSide && std::abs(local.y) <= local.z * tanUp;
        if (visible && world) {
            const eng::Vec3 ray = at - eye;
            const float length = ray.Length();
            const eng::Vec3 dir = ray * (1 / std::max(1e-3f, length));
            float start = 0;
            eng::RaycastHit hit;
            for (int tries = 0; tries < 4 && start < length; ++tries) {
                if (!world->Raycast(eye + dir * start, dir, length - start, Camfollow::kBlockingLayers, hit,
                                    eng::QueryTriggerInteraction::Ignore))
                    break;
                const eng::Rigidbody* body = hit.rigidbody;
                if (!body || (body != own && body->isKinematic)) {
                    visible = start + hit.distance >= length - 0.3f;
                    break;
                }
                start += hit.distance + 0.05f;
            }
        }
        if (visible)
            seen = std::max(seen, s);
        else if (s > seen + kSightStep * kSightGap)
            break;
    }
    return seen;
}

float Autopilot::BendSpeed(float at, float lateral, float share) const {
    const AutopilotRoute& route = *route_;
    const Routepoint here = route.At(at);
    const eng::Vec3 back = here.position - route.At(at - kBendChord).position;
    const eng::Vec3 ahead = route.At(at + kBendChord).position - here.position;
    const float turn =
        std::abs(std::remainder(std::atan2(ahead.x, ahead.z) - std::atan2(back.x, back.z), 2 * eng::kPi));
    const float curvature = turn / kBendChord;
    if (curvature < 1e-4f) return 1e9f;
    // A bank leans the road into the bend and holds the vehicle in it.
    const eng::Vec3 flatRight = eng::Vec3{ahead.z, 0, -ahead.x}.Normalized();
    const float bank = std::asin(std::clamp(std::abs(eng::Dot(here.up, flatRight)), 0.0f, 0.9f));
    return std::sqrt(share * (lateral + 9.81f * std::tan(bank)) / curvature);
}

bool Autopilot::DebrisAhead(const Driven& v, float until) const {
    const AutopilotRoute& route = *route_;
    for (const eng::Rigidbody* body : engine().FindObjectsOfType<eng::Rigidbody>()) {
        if (body == v.body || body->isKinematic || !body->isActiveAndEnabled()) continue;
        const eng::Vec3 at = body->position();
        // Near the stretch ahead, lying on the road rather than flying.
        for (float s = Distance; s <= until; s += kSightStep) {
            const Routepoint p = route.At(s);
            const eng::Vec3 d = at - p.position;
            if (std::abs(eng::Dot(d, p.up)) < 2.0f && (d - p.up * eng::Dot(d, p.up)).Length() < kDebrisSide &&
                body->velocity.Length() < 3.0f)
                return true;
        }
    }
    return false;
}

void Autopilot::HoldKeys(unsigned keys) {
    for (unsigned key : {kUp, kDown, kLeft, kRight, kSpace}) {
        const bool want = (keys & key) != 0, has = (held_ & key) != 0;
        if (want && !has) {
            input().KeyDown(KeyName(key));
            ++Keypresses;
        } else if (!want && has) {
            input().KeyUp(KeyName(key));
        }
    }
    held_ = keys;
}

void Autopilot::LetGoOfKeys() {
    orders_.clear();
    HoldKeys(0);
}

void Autopilot::Update() {
    if (!engine().Get<AutopilotReport>() || !KeysOnly()) return;
    // What it has asked of the steering so far, as the vehicle's own ramp takes its keys.
    keysFeel_.Step(held_ & kRight ? 1.0f : (held_ & kLeft ? -1.0f : 0.0f), 0, 0, time().deltaTime());
    const double now = time().unscaledTimeExact();
    while (!orders_.empty() && orders_.front().due <= now) {
        HoldKeys(orders_.front().keys);
        orders_.pop_front();
    }
    if (!keysDriving_ || now < nextLook_) return;
    Driven v;
    if (!FindVehicle(v)) return;
    nextLook_ = now + 1.0 / std::max(0.1f, lookHz);
    KeysLook(v);
}

void Autopilot::KeysLook(const Driven& v) {
    const AutopilotRoute& route = *route_;
    const eng::Transform& t = v.controller->transform();
    ++Looks;
    // It knows how its vehicle takes the keys.
    const eng::KeyDriving& ramps = v.car ? v.car->deviceKeys : v.bike->deviceKeys;
    keysFeel_.steerRisePerSecond = ramps.steerRisePerSecond;
    keysFeel_.steerFallPerSecond = ramps.steerFallPerSecond;
    // What it has seen it remembers: a ramp hides the road beyond it at the lip, but not the jump.
    const float sight = SightAlong(route, Distance, sightMetres, v.controller->object());
    Sightmetres = sight - Distance;
    horizon_ = std::max(horizon_, sight);

    // The obstacles in sight: where their parts are now, for timing the way past them.
    const double now = time().timeExact();
    for (std::size_t i = 0; i < route.hazards.size() && i < tracks_.size(); ++i) {
        const Routehazard& h = route.hazards[i];
        eng::Object* part = h.part.get();
        if (!part || h.distance > horizon_ + 10 || h.distance < Distance - 20) continue;
        std::vector<eng::Vec3> world;
        for (eng::Vec3 p : h.points)
            world.push_back(part->transform().TransformPoint(p));
        auto& seen = tracks_[i].seen;
        seen.emplace_back(now, std::move(world));
        const double keep = std::max(1.0, static_cast<double>(h.period)) + 0.5;
        while (!seen.empty() && seen.front().first < now - keep)
            seen.pop_front();
    }

    // Where the vehicle will be when the keys change: on as it goes, turning as it turns.
    const float lag = reactionSeconds * time().timeScale;
    const float speed = eng::Dot(v.body->velocity, t.forward());
    const float moving = std::max(0.0f, speed);
    const float yaw = v.body->angularVelocity.y * lag;
    const eng::Vec3 at = t.position() + v.body->velocity * lag;
    const eng::Quat facing = eng::Quat::AngleAxis(yaw * eng::kRad2Deg, eng::Vec3::Up()) * t.rotation();
    const float along = Distance + moving * lag;

    unsigned keys = 0;
    const Routepoint here = route.At(along);
    if (!(here.flags & AutopilotRoute::kAir) && !(route.At(Distance).flags & AutopilotRoute::kAir)) {
        // Steering: the arc through a point ahead on the road it sees.
        const float look = std::clamp(lookAheadMetres + lookAheadPerSpeed * moving, 5.0f, 24.0f);
        const float reach = std::max(2.0f, std::min(look, horizon_ - along));
        const eng::Vec3 ahead = facing.Inverse() * (route.At(along + reach).position - at);
        float curvature = 2 * ahead.x / std::max(1.0f, ahead.x * ahead.x + ahead.z * ahead.z);
        if (ahead.z < 0.5f) curvature = ahead.x >= 0 ? 1.0f : -1.0f;
        // Where its steering will stand when the keys it decides on now go down: its keys so far, and
        // those it has decided on and not yet pressed, through the ramp it knows from driving.
        const float scaled = time().timeScale;
        eng::KeyDriving feel = keysFeel_;
        double clock = time().unscaledTimeExact();
        unsigned pressed = held_;
        auto steerOf = [](unsigned k) { return k & kRight ? 1.0f : (k & kLeft ? -1.0f : 0.0f); };
        for (const Keyorder& o : orders_) {
            feel.Step(steerOf(pressed), 0, 0, static_cast<float>(o.due - clock) * scaled);
            clock = o.due;
            pressed = o.keys;
        }
        feel.Step(steerOf(pressed), 0, 0,
                  static_cast<float>(time().unscaledTimeExact() + reactionSeconds - clock) * scaled);
        const float keyTurn = KeyCurvature(v, moving);
        const float share = keyTurn > 1e-5f ? curvature / keyTurn : 0.0f;
        keys |= SteerKeys(share, feel.steer, scaled / std::max(0.1f, lookHz), feel, steerOwed_);

        // Speed: what each stretch in sight asks, with the braking to get there; a jump in sight asks
        // its run-up's speed.
        // A bend it sees is taken well inside what a held key turns, so a late start still makes it.
        const float keyLateral = v.car ? v.car->deviceLateralAccel : v.bike->deviceLateralAccel;
        float planned = 1e9f;
        for (float s = along; s <= horizon_; s += kSightStep) {
            const float room = std::max(0.0f, s - along);
            const float bend = BendSpeed(s, keyLateral, kBendShare);
            const float there = std::min(route.At(s).speed, bend);
            planned = std::min(planned, std::sqrt(there * there + 2 * kPlanBraking * room));
        }
        if (planned > 1e8f) planned = route.At(along).speed;
        if (DebrisAhead(v, std::min(horizon_, Distance + kDebrisAhead)))
            planned = std::min(planned, kDebrisSpeed);
        float jump = -1;
        for (const Routejump& j : route.jumps)
            if (along >= j.sHold && along <= j.sLanded && j.sLip <= horizon_ + 1) jump = JumpSpeed(v);
        const float want = std::min(jump >= 0 ? jump : planned, keysCap_);
        const bool exact = jump >= 0 && keysCap_ >= jump;
        // The speed it will have when its keys change, from how it has been picking up or losing speed.
        const double nowScaled = time().timeExact();
        if (lastLookAt_ > 0 && nowScaled > lastLookAt_ + 1e-4)
            speedTrend_ = (speed - lastLookSpeed_) / static_cast<float>(nowScaled - lastLookAt_);
        lastLookAt_ = nowScaled;
        lastLookSpeed_ = speed;
        // Its keys act a reaction after the look and hold for a look, and the pedals take a little to
        // answer: the speed goes on changing as it does for as long as the key behind the change stays
        // down, counting the keys it has decided on and not yet pressed.
        const double nowReal = time().unscaledTimeExact();
        const double horizonReal = nowReal + reactionSeconds + 0.5 / std::max(0.1f, lookHz) + 0.07;
        const unsigned pedal = speedTrend_ >= 0 ? kUp : kDown;
        double until = nowReal;
        bool down = (held_ & pedal) != 0;
        for (const Keyorder& o : orders_) {
            if (down) until = o.due;
            down = (o.keys & pedal) != 0;
        }
        if (down) until = horizonReal;
        const float soon = speed + speedTrend_ * static_cast<float>(until - nowReal) * time().timeScale;
        keys |= keysHold_ ? (moving > 0.4f ? kDown : kSpace) : PedalKeys(soon, want, exact, held_);
        if (keysHold_) keys &= ~(kLeft | kRight);
    }
    orders_.push_back({time().unscaledTimeExact() + reactionSeconds, keys});
}

void Autopilot::WatchRecoveries(const Driven& v) {
    const eng::Vec3 at = v.controller->transform().position();
    if (hadLastAt_ && cooldown_ <= 0) {
        const float moved = eng::Distance(at, lastAt_);
        const float expected = v.body->velocity.Length() * time().deltaTime();
        // Put back by the level (not by its own R): a jump no motion explains.
        if (moved > 5 + 3 * expected) {
            ++Recoveries;
            log().Info("Autopilot: the level put the vehicle back");
        }
    }
    lastAt_ = at;
    hadLastAt_ = true;
}
