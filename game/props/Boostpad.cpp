/*
 * Works out how much speed a strip may add and applies it to a body. Push supplies the strip's
 * direction and tuning, and Pushed does the arithmetic on a bare velocity.
 */
#include "game/props/Boostpad.h"

#include <algorithm>

#include "engine/core/Registry.h"
#include "engine/physics/PhysicalLimits.h"
#include "engine/physics/Rigidbody.h"

float Boostpad::Pushed(eng::Vec3& velocity, eng::Vec3 forward, float gain, float cap, float minSpeed) {
    const float along = eng::Dot(velocity, forward);
    // Without the cap test, a vehicle above the cap would get a negative gain and be slowed.
    if (!(gain > 0) || along < minSpeed || along >= cap) return 0;
    // With gain 8 and cap 34, 20 m/s gains 8 but 30 m/s only 4.
    const float added = std::min(along + gain, cap) - along;
    velocity = velocity + forward * added;
    return added;
}

float Boostpad::Push(eng::Rigidbody& body) const {
    if (body.isKinematic) return 0;
    const eng::Vec3 forward = transform().forward().Normalized();
    eng::Vec3 v = body.velocity;
    const float added = Pushed(v, forward, Speedgain, Speedcap, Minspeed);
    if (added > 0) {
        body.velocity = v;
        body.WakeUp();
    }
    return added;
}

SD_REGISTRATION(RegisterBoostpad) {
    eng::Register<Boostpad>("Boostpad")
        .Field("Speedgain", &Boostpad::Speedgain, eng::Between(0.0f, eng::physical::kMaxSpeedMs, "m/s"))
        .Field("Speedcap", &Boostpad::Speedcap, eng::Between(0.0f, eng::physical::kMaxSpeedMs, "m/s"))
        .Field("Minspeed", &Boostpad::Minspeed, eng::Between(0.0f, eng::physical::kMaxSpeedMs, "m/s"));
}
