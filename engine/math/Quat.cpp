/*
 * Builds, combines, converts and blends rotations stored as four floats. The product applies its
 * right operand first, which is how Euler gets its order and why EulerAngles reads the terms of
 * the same Ry * Rx * Rz matrix. LookRotation builds three perpendicular axes and hands them to
 * FromBasis. Slerp and RotateTowards both end in SlerpUnclamped, one by limiting t, the other by
 * turning an angle limit into t.
 */
#include "engine/math/Quat.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace eng {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    // Quaternions store half the angle: 90 degrees about up gives h = 45 degrees and roughly (0,
    // 0.707, 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    return AngleAxis(yDeg, Vec3::Up()) * AngleAxis(xDeg, Vec3::Right()) * AngleAxis(zDeg, Vec3::Forward());
}

static float Wrap360(float deg) {
    float r = Repeat(deg, 360.0f);
    // Repeat can return 360 itself when a tiny negative angle rounds up, so that is folded to 0.
    return r >= 360.0f ? 0.0f : r;
}

Vec3 Quat::EulerAngles() const {
    // Matrix terms of R = Ry * Rx * Rz.
    float r12 = 2 * (y * z - w * x);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    float sinX = Clamp(-r12, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    // Near 90 degrees up or down, y and z turn about the same axis and cannot be told apart, so z
    // becomes 0 and y carries the whole turn.
    if (std::fabs(sinX) < 0.99999f) {
        ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
        ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
    } else {
        ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        ez = 0;
    }
    return {Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg)};
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    // Rotates with two cross products instead of two quaternion products; the result keeps the
    // length of v only for a unit quaternion.
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

static Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    // Columns r, u, f of the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes its root from a component that is large enough, keeping the divisor s well
    // away from zero. A half turn about y has trace -1 and m11 = 1, so the third branch gives s =
    // 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    if (f.SqrLength() == 0) return Identity();
    Vec3 r = Cross(up, f);
    // An up parallel to forward leaves no sideways axis, so another reference is used: world up,
    // or right when forward is itself nearly vertical.
    if (r.SqrLength() < 1e-10f) r = Cross(std::fabs(f.y) < 0.9f ? Vec3::Up() : Vec3::Right(), f);
    r = r.Normalized();
    Vec3 u = Cross(f, r);
    return FromBasis(r, u, f);
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.Normalized(), b = to.Normalized();
    float d = Dot(a, b);
    if (d > 0.999999f) return Identity();
    // For opposite directions both the cross product and 1 + d vanish, so it makes a half turn
    // about an axis perpendicular to a.
    if (d < -0.999999f) {
        Vec3 axis = Cross(Vec3::Right(), a);
        if (axis.SqrLength() < 1e-6f) axis = Cross(Vec3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Cross(a, b);
    // Normalizing (cross, 1 + dot) yields the half angle without trigonometry: x to y gives (0, 0,
    // 1, 1), a quarter turn about z.
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

float Dot(const Quat& a, const Quat& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float Angle(const Quat& a, const Quat& b) {
    // q and -q are the same rotation, hence the absolute value; the minimum keeps acos in its
    // domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // Angles under about 0.16 degrees count as 0, which makes RotateTowards land exactly on its
    // target.
    return d > 0.999999f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat SlerpUnclamped(const Quat& a, const Quat& b0, float t) {
    Quat b = b0;
    float d = Dot(a, b);
    // Flipping the sign of b keeps its rotation but takes the shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations make sin(theta) too small to divide by, so a normalized straight
    // blend is used.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.Normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // With 90 degrees between them and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace eng
