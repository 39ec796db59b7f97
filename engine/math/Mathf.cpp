/*
 * Scalar, angle, vector and colour helpers without state, where the angle functions and PingPong
 * rest on Repeat for wrapping.
 */
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float InverseLerp(float a, float b, float v) {
    // Equal ends give 0 instead of a division by zero. Reversed ends work too: a 20, b 10, v 15
    // gives 0.5.
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

float MoveTowards(float a, float b, float d) {
    if (std::fabs(b - a) <= d) return b;
    return a + (b > a ? d : -d);
}

float Repeat(float x, float length) {
    // Floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
    // rounding just outside the range.
    return Clamp(x - std::floor(x / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    // With length 3, t = 5 stays 5 in the doubled period and gives 3 - |5 - 3| = 1, on the way
    // back down.
    return length - std::fabs(t - length);
}

float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Sign(float v) {
    return v >= 0.0f ? 1.0f : -1.0f;
}

bool Approximately(float a, float b) {
    // The tolerance is relative for magnitudes above 8; below that the fixed 8e-6 takes over.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vec3 MoveTowards(Vec3 a, Vec3 b, float d) {
    Vec3 delta = b - a;
    float len = delta.Length();
    if (len <= d || len == 0.0f) return b;
    return a + delta / len * d;
}

Color Lerp(Color a, Color b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace eng
