#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vec.h"

// The scalar and vector helpers the game's tuning is written in. Every blend clamps its t to 0..1.
namespace eng {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

float Clamp(float v, float lo, float hi);
int Clamp(int v, int lo, int hi);
float Clamp01(float v);
// a + (b - a) * t, t clamped to 0..1.
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float v);
// Steps a by at most d towards b, landing on b once it is that close.
float MoveTowards(float a, float b, float d);
// x - floor(x / length) * length, clamped to 0..length.
float Repeat(float x, float length);
float PingPong(float t, float length);
// Shortest signed difference b - a in -180..180.
float DeltaAngle(float a, float b);
// The angle blend: b - a wrapped into 0..360, minus 360 above 180, times clamped t, added to a.
float LerpAngle(float a, float b, float t);
float Sign(float v);  // 1 for v >= 0, else -1
bool Approximately(float a, float b);

Vec3 Lerp(Vec3 a, Vec3 b, float t);
Vec3 MoveTowards(Vec3 a, Vec3 b, float d);
Color Lerp(Color a, Color b, float t);

}  // namespace eng
