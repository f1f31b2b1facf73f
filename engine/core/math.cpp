/*
 * Converts rotations between Euler degrees and quaternions, blends them, and converts colours
 * between RGB and HSV. Euler and ToEuler must keep the same axis order, or a round trip would
 * change the rotation. Nothing here keeps state between calls.
 */
#include "engine/core/math.h"

#include <algorithm>

#include "engine/core/float_math.h"

namespace engine {

Quat Quat::Euler(Vec3 d) {
    // Z, then X, then Y: q = qy * qx * qz.
    float hx = d.x * kDeg2Rad * 0.5f, hy = d.y * kDeg2Rad * 0.5f, hz = d.z * kDeg2Rad * 0.5f;
    Quat qx{Sin(hx), 0, 0, Cos(hx)};
    Quat qy{0, Sin(hy), 0, Cos(hy)};
    Quat qz{0, 0, Sin(hz), Cos(hz)};
    return qy * qx * qz;
}

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float h = degrees * kDeg2Rad * 0.5f;
    float s = Sin(h);
    return {n.x * s, n.y * s, n.z * s, Cos(h)};
}

static float WrapDegrees(float a) {
    float r = std::fmod(a, 360.0f);
    if (r < 0) r += 360.0f;
    // Adding 360 to a tiny negative such as -1e-9 rounds to 360.0f, which must become 0 to stay
    // below 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::ToEuler() const {
    // Inverse of Euler() above (Y * X * Z order).
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where arcsine has no value.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex, ey, ez;
    // Within about 0.8 degrees of straight up or down, yaw and roll can't be told apart. Roll is
    // set to 0 and yaw carries both: Euler({90, 50, 20}) comes back as about (90, 30, 0).
    if (std::fabs(sinX) > 0.9999f) {
        ex = Asin(sinX);
        ey = Atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    } else {
        ex = Asin(sinX);
        ey = Atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y));
        ez = Atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z));
    }
    return {WrapDegrees(ex * kRad2Deg), WrapDegrees(ey * kRad2Deg), WrapDegrees(ez * kRad2Deg)};
}

Quat Quat::Slerp(Quat a, Quat b, float t) {
    float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // b and -b are the same rotation; the flip takes the shorter arc.
    if (cosom < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosom = -cosom;
    }
    float s0, s1;
    // Here the sine nears 0 and can't be divided by, so the weights are linear and the normalising
    // below restores unit length.
    if (cosom > 0.9995f) {
        s0 = 1 - t;
        s1 = t;
    } else {
        float om = Acos(cosom);
        float so = Sin(om);
        s0 = Sin((1 - t) * om) / so;
        s1 = Sin(t * om) / so;
    }
    Quat r{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
    float l = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
    return {r.x / l, r.y / l, r.z / l, r.w / l};
}

Hsv RgbToHsv(Color c) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    Hsv out;
    out.v = mx;
    out.s = mx > 0 ? d / mx : 0;
    if (d <= 0) return out;
    float h;
    // Hue counts sixths of the circle: (1, 0, 0.5) gives -0.5 + 6 = 5.5, so h is about 0.917.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    out.h = h / 6.0f;
    return out;
}

Color HsvToRgb(Hsv hsv, bool hdr) {
    // Hue wraps: 1.25 becomes 0.25, so f = 1.5 picks case 1 with fr = 0.5, and full s and v give
    // (0.5, 1, 0).
    float h = hsv.h - std::floor(hsv.h);
    float s = Clamp01(hsv.s);
    float v = hdr ? hsv.v : Clamp01(hsv.v);
    float f = h * 6.0f;
    // The remainder covers a wrapped hue that rounds up to 1, where f is 6.
    int i = static_cast<int>(f) % 6;
    float fr = f - std::floor(f);
    float p = v * (1 - s), q = v * (1 - s * fr), t = v * (1 - s * (1 - fr));
    switch (i) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

}  // namespace engine
