/*
 * Builds and applies the transforms between object, world, camera and clip space. Matrices
 * multiply column vectors, so in a product the right-hand factor acts first: projection * view *
 * model takes an object's point to clip space. The builders start from the identity and overwrite
 * the entries they need. Camera space is left-handed with +z forward.
 */
#pragma once
#include <cmath>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

// Column-major 4×4 matrix, the layout GL takes without transposing: m[column * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 Identity() { return {}; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 MultiplyPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        // Projective matrices such as Perspective need the divide. A w of 0 has no finite point,
        // so the undivided values are returned.
        return w != 0 && w != 1 ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }
    // Leaves out the translation column, so a direction does not change with the object's
    // position.
    Vec3 MultiplyVector(Vec3 v) const {
        return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z,
                at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
                at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
    }

    // Translation × rotation × scale.
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s) {
        // The columns are the images of the scaled axes, so scale acts before rotation.
        Vec3 x = q * Vec3{s.x, 0, 0}, y = q * Vec3{0, s.y, 0}, z = q * Vec3{0, 0, s.z};
        Mat4 r;
        r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z, r.m[3] = 0;
        r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z, r.m[7] = 0;
        r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z, r.m[11] = 0;
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z, r.m[15] = 1;
        return r;
    }
    // The view of a camera at p with rotation q: world to camera space, the camera looking down +z.
    static Mat4 View(Vec3 p, Quat q) {
        Quat inv = q.Inverse();
        Vec3 x = inv * Vec3{1, 0, 0}, y = inv * Vec3{0, 1, 0}, z = inv * Vec3{0, 0, 1};
        Mat4 r;
        r.m[0] = x.x, r.m[1] = x.y, r.m[2] = x.z;
        r.m[4] = y.x, r.m[5] = y.y, r.m[6] = y.z;
        r.m[8] = z.x, r.m[9] = z.y, r.m[10] = z.z;
        // Brings the camera to the origin: with no rotation and p = (0, 0, -5), the world's origin
        // comes out at z = 5.
        Vec3 t = inv * (-p);
        r.m[12] = t.x, r.m[13] = t.y, r.m[14] = t.z;
        return r;
    }
    // Left-handed perspective: camera-space z in near..far maps to clip depth -1..1.
    static Mat4 Perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        // Takes the tangent of half the angle, in radians: 90 degrees gives f = 1.
        float f = 1.0f / std::tan(fovYDeg * 3.14159265f / 360.0f);
        Mat4 r;
        r.m[0] = f / aspect;
        r.m[5] = f;
        // With near 1 and far 3 the depth entries are 2 and -3: z = 1 gives (2 - 3) / 1 = -1, and
        // z = 3 gives (6 - 3) / 3 = 1.
        r.m[10] = (farZ + nearZ) / (farZ - nearZ);
        // Puts camera-space z into w for the later divide; m[15] must be cleared, or the
        // identity's 1 would be added to it.
        r.m[11] = 1;
        r.m[14] = -2 * farZ * nearZ / (farZ - nearZ);
        r.m[15] = 0;
        return r;
    }
    // Left-handed orthographic box (camera space, z forward).
    static Mat4 Ortho(float l, float r_, float b, float t, float n, float f) {
        // Each range maps to -1..1 and must not be empty, as its length is a divisor. With l = -10
        // and r_ = 10, m[0] is 0.1, so x = 10 becomes 1.
        Mat4 r;
        r.m[0] = 2 / (r_ - l);
        r.m[5] = 2 / (t - b);
        r.m[10] = 2 / (f - n);
        r.m[12] = -(r_ + l) / (r_ - l);
        r.m[13] = -(t + b) / (t - b);
        r.m[14] = -(f + n) / (f - n);
        return r;
    }
};

}  // namespace eng
