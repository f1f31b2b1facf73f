/*
 * Defines small value types with their arithmetic inline, leaving the longer rotation and colour
 * conversions to out-of-line functions. A rotation built from angles can be chained with others
 * through Quat's product and then applied to a Vec3 with the second operator*. Applying and
 * inverting both rely on unit length, and neither checks it. Interpolation is plain arithmetic on
 * each component, while Slerp follows the arc between two rotations.
 */
#pragma once
// Small vector, rotation and colour types shared by every engine module.
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares the floats exactly, so values that differ only by rounding are unequal.
    constexpr bool operator==(const Vec2&) const = default;
};

struct Vec2i {
    int x = 0, y = 0;
    constexpr bool operator==(const Vec2i&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr bool operator==(const Vec3&) const = default;

    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: Cross(Up, Forward) has x = 1 * 1 - 0 * 0 = 1,
    // which is Right, and swapping them gives the opposite.
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    // t is not clamped: 1.5 goes past b by half the distance from a.
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    float Length() const { return std::sqrt(Dot(*this, *this)); }
    Vec3 Normalized() const {
        float l = Length();
        // A vector this short has no dependable direction, and dividing by a zero length would
        // give NaN. The result is then zero, so a caller can't count on unit length.
        return l > 1e-5f ? *this / l : Vec3{};
    }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
};

inline constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

constexpr float kDeg2Rad = 0.017453292f;
constexpr float kRad2Deg = 57.29578f;

// Unit quaternion; Euler angles are degrees applied Z, then X, then Y (yaw last).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    // q and -q turn a vector alike but compare unequal.
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat Identity() { return {}; }
    static Quat Euler(Vec3 degrees);
    static Quat AngleAxis(float degrees, Vec3 axis);
    static Quat Slerp(Quat a, Quat b, float t);
    Vec3 ToEuler() const;  // degrees, each in [0, 360)
    // Inline: transform chains call these once per level on every pose worked out.
    Quat operator*(Quat o) const {
        // The right operand acts first: (a * b) * v turns v by b, then by a.
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Rotates without building a matrix, for unit quaternions only. Take 90 degrees about Y and v
    // = Forward: u = (0, 0.707, 0), so t = (1.414, 0, 0). Then t * w adds (1, 0, 0) and the last
    // cross adds (0, 0, -1), which leaves Right.
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Flipping the vector part undoes the rotation only at unit length; otherwise the result would
    // also need dividing by the squared length.
    Quat Inverse() const { return {-x, -y, -z, w}; }
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
    }
};

struct Hsv {
    float h = 0, s = 0, v = 0;  // h, s in 0..1; v may exceed 1 (high dynamic range)
};
Hsv RgbToHsv(Color c);
Color HsvToRgb(Hsv hsv, bool hdr = true);  // alpha 1

inline float Clamp01(float v) {
    // NaN fails both comparisons and comes back as NaN.
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace engine
