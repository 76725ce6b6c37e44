// A 4x4 matrix for placements and cameras: column-major, acting on column vectors (M * v), the
// layout the shaders read. World axes as in math.h: x right, y up, z forward.
#pragma once

#include <cmath>

#include "platform/math.h"

namespace engine {

struct Mat4 {
    // m[column * 4 + row]
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Mat4 Identity() { return {}; }

    constexpr float& At(int row, int column) { return m[column * 4 + row]; }
    constexpr float At(int row, int column) const { return m[column * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0.0f;
                for (int k = 0; k < 4; ++k) s += At(row, k) * o.At(k, c);
                r.At(row, c) = s;
            }
        return r;
    }

    Vec3 TransformPoint(Vec3 p) const {
        const float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        const float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        const float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        return std::fabs(w) > 1e-12f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }
    Vec3 TransformDirection(Vec3 d) const {
        return {At(0, 0) * d.x + At(0, 1) * d.y + At(0, 2) * d.z,
                At(1, 0) * d.x + At(1, 1) * d.y + At(1, 2) * d.z,
                At(2, 0) * d.x + At(2, 1) * d.y + At(2, 2) * d.z};
    }

    static Mat4 Translation(Vec3 t) {
        Mat4 r;
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        return r;
    }

    static Mat4 Scaling(Vec3 s) {
        Mat4 r;
        r.At(0, 0) = s.x;
        r.At(1, 1) = s.y;
        r.At(2, 2) = s.z;
        return r;
    }

    static Mat4 Rotation(Quat q) {
        const Vec3 x = q.Rotate({1, 0, 0});
        const Vec3 y = q.Rotate({0, 1, 0});
        const Vec3 z = q.Rotate({0, 0, 1});
        Mat4 r;
        r.At(0, 0) = x.x, r.At(1, 0) = x.y, r.At(2, 0) = x.z;
        r.At(0, 1) = y.x, r.At(1, 1) = y.y, r.At(2, 1) = y.z;
        r.At(0, 2) = z.x, r.At(1, 2) = z.y, r.At(2, 2) = z.z;
        return r;
    }

    // Translation * rotation * scale, built directly.
    static Mat4 Placement(Vec3 position, Quat rotation, Vec3 scale) {
        Mat4 r = Rotation(rotation);
        for (int row = 0; row < 3; ++row) {
            r.At(row, 0) *= scale.x;
            r.At(row, 1) *= scale.y;
            r.At(row, 2) *= scale.z;
        }
        r.At(0, 3) = position.x;
        r.At(1, 3) = position.y;
        r.At(2, 3) = position.z;
        return r;
    }

    // View matrix of an eye at `position` turned by `rotation` (looking along its forward, +z).
    // The result is the usual right-handed eye space that looks down -z, so clip space comes out
    // as the GL pipeline expects.
    static Mat4 View(Vec3 position, Quat rotation) {
        const Quat inv = rotation.Conjugate();
        Mat4 r = Rotation(inv);
        const Vec3 t = inv.Rotate(-position);
        r.At(0, 3) = t.x;
        r.At(1, 3) = t.y;
        r.At(2, 3) = t.z;
        // Mirror z: world forward becomes eye -z.
        for (int c = 0; c < 4; ++c) r.At(2, c) = -r.At(2, c);
        return r;
    }

    // GL perspective projection; `fovY` in degrees.
    static Mat4 Perspective(float fovY, float aspect, float nearClip, float farClip) {
        const float f = 1.0f / std::tan(fovY * kDegToRad * 0.5f);
        Mat4 r;
        r.At(0, 0) = f / aspect;
        r.At(1, 1) = f;
        r.At(2, 2) = (farClip + nearClip) / (nearClip - farClip);
        r.At(2, 3) = 2.0f * farClip * nearClip / (nearClip - farClip);
        r.At(3, 2) = -1.0f;
        r.At(3, 3) = 0.0f;
        return r;
    }

    // GL orthographic projection of the eye-space box [l, r] x [b, t] x [-n, -f].
    static Mat4 Orthographic(float l, float r, float b, float t, float n, float f) {
        Mat4 o;
        o.At(0, 0) = 2.0f / (r - l);
        o.At(1, 1) = 2.0f / (t - b);
        o.At(2, 2) = -2.0f / (f - n);
        o.At(0, 3) = -(r + l) / (r - l);
        o.At(1, 3) = -(t + b) / (t - b);
        o.At(2, 3) = -(f + n) / (f - n);
        return o;
    }
};

}  // namespace engine
