#pragma once
// 4-vectors and 4×4 matrices for the camera and the renderer. Matrices are column-major
// (m[column * 4 + row]) so data() goes to GL as it is.
#include <array>

#include "engine/core/math.h"

namespace engine {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr Vec4() = default;
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr Vec4(Vec3 v, float w_) : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr Vec4 operator+(Vec4 o) const { return {x + o.x, y + o.y, z + o.z, w + o.w}; }
    constexpr Vec4 operator-(Vec4 o) const { return {x - o.x, y - o.y, z - o.z, w - o.w}; }
    constexpr Vec4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr bool operator==(const Vec4&) const = default;
    static constexpr Vec4 One() { return {1, 1, 1, 1}; }
};

constexpr Vec4 ToVec4(Color c) {
    return {c.r, c.g, c.b, c.a};
}
constexpr Color ToColor(Vec4 v) {
    return {v.x, v.y, v.z, v.w};
}

struct Mat4 {
    std::array<float, 16> m{};  // column-major; all zero until built

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }
    bool operator==(const Mat4&) const = default;

    static Mat4 Identity();
    static Mat4 Translate(Vec3 t);
    static Mat4 Rotate(Quat q);
    static Mat4 Scale(Vec3 s);
    static Mat4 TRS(Vec3 t, Quat q, Vec3 s);
    // GL clip conventions: the eye looks down -z and depth maps to -1..1.
    static Mat4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
    // halfHeight is the orthographic size; halfWidth = halfHeight × aspect.
    static Mat4 Orthographic(float halfHeight, float aspect, float zNear, float zFar);

    Mat4 operator*(const Mat4& o) const;
    Vec4 operator*(Vec4 v) const;
    Vec3 MultiplyPoint(Vec3 p) const;     // with the divide by w
    Vec3 MultiplyPoint3x4(Vec3 p) const;  // affine: no divide
    Vec3 MultiplyVector(Vec3 v) const;    // no translation
    Mat4 Transposed() const;
    // General inverse; a singular matrix gives the zero matrix.
    Mat4 Inverse() const;
};

}  // namespace engine
