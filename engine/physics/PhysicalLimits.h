#pragma once
// The ranges of physical fields in scenes and templates: wide enough for anything a course or a vehicle
// holds, narrow enough that a value the simulation cannot take (a mass of 0 or 1e308, a size of 1e30, a
// torque of 1e308) fails the load by name instead of a level at its first step.
//
//   .Field("mass", &Rigidbody::mass, physical::Mass())
#include "engine/core/Fields.h"

namespace eng::physical {

constexpr float kMaxMassKg = 1e6f;    // a laden lorry is 4e4
constexpr float kMaxLengthM = 1e5f;   // a course is a few kilometres across
constexpr float kMaxOffsetM = 100;    // a place inside one body: its centre of mass, a wheel
constexpr float kMaxTorqueNm = 1e6f;  // a lorry's engine gives 3e3
constexpr float kMaxSpeedMs = 1000;   // three times the speed of sound
constexpr float kMaxRpm = 30000;      // a racing engine turns 20,000
constexpr float kMaxSpring = 1e8f;    // N/m, stiffer than any suspension
constexpr float kMaxDamping = 1e7f;   // N·s/m

inline Allowed<float> Mass() {
    return Between(0.001f, kMaxMassKg, "kg");
}
// A size or a distance, 0 or more.
inline Allowed<float> Length(float max = kMaxLengthM) {
    return Between(0.0f, max, "m");
}
inline Allowed<Vec3> Size() {
    return EachBetween<Vec3>(0, kMaxLengthM, "m");
}
// A place relative to its object.
inline Allowed<Vec3> Place(float max = kMaxLengthM) {
    return EachBetween<Vec3>(-max, max, "m");
}
inline Allowed<float> Torque() {
    return Between(0.0f, kMaxTorqueNm, "N·m");
}
inline Allowed<float> SignedTorque() {
    return Between(-kMaxTorqueNm, kMaxTorqueNm, "N·m");
}
inline Allowed<Vec3> Velocity(const char* unit = "m/s") {
    return EachBetween<Vec3>(-kMaxSpeedMs, kMaxSpeedMs, unit);
}
inline Allowed<float> SpeedKmh() {
    return Between(0.0f, kMaxSpeedMs * 3.6f, "km/h");
}
inline Allowed<float> Rpm(float min = 0) {
    return Between(min, kMaxRpm, "revolutions a minute");
}
// A steering or tilt angle either way.
inline Allowed<float> Degrees(float max = 90) {
    return Between(-max, max, "degrees");
}
inline Allowed<float> Seconds(float max = 3600) {
    return Between(0.0f, max, "seconds");
}
// A factor or rate without a unit of its own: grip, damping fractions, drag.
inline Allowed<float> Factor(float max, const char* meaning = "a factor") {
    return Between(0.0f, max, meaning);
}

}  // namespace eng::physical
