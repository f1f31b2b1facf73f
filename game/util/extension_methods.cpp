/*
 * Stateless arithmetic on numbers, points and colours. The colour helpers share one path: convert
 * to hue, saturation and value, change a single component, and convert back.
 */
#include "game/util/extension_methods.h"

#include "engine/core/float_math.h"

namespace game {

float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2) {
    // 5 from 0..10 onto 100..200 gives 0.5 * 100 + 100 = 150. from1 and to1 must differ, as their
    // difference is the divisor.
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
}

float ExtensionMethods::CalculateAngleCenterToTangent(engine::Vec3 point, engine::Vec3 circleCenter,
                                                      float circleRadius) {
    float distance = engine::Vec3::Distance(point, circleCenter);
    // The radius to the tangent point is the side opposite the angle and distance is the
    // hypotenuse: radius 1 at distance 2 gives 30 degrees.
    return engine::Asin(circleRadius / distance) * engine::kRad2Deg;
}

engine::Vec3 ExtensionMethods::RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot,
                                                      engine::Vec3 angles) {
    // Only the offset from the pivot is rotated; adding the pivot back keeps it fixed.
    return pivot + engine::Quat::Euler(angles) * (point - pivot);
}

engine::Vec3 ExtensionMethods::LerpByDistance(float distance, engine::Vec3 start,
                                              engine::Vec3 end) {
    engine::Vec3 d = end - start;
    float length = d.Length();
    // Without this guard, coinciding points would divide by zero below.
    if (length < 0.00001f) return start;
    return start + d / length * distance;
}

engine::Color ExtensionMethods::AddToSaturation(engine::Color _col, float changeAmount) {
    engine::Hsv hsv = engine::RgbToHsv(_col);
    // Adds points on a 0..100 scale: saturation 0.4 with 20 becomes 0.6.
    hsv.s = engine::Clamp01(hsv.s + changeAmount / 100.0f);
    return engine::HsvToRgb(hsv, true);
}

engine::Color ExtensionMethods::ChangeSaturationPercent(engine::Color _col, float changePercent) {
    engine::Hsv hsv = engine::RgbToHsv(_col);
    // Multiplies instead of adding: 0.4 at 150 becomes 0.6, and 100 changes nothing.
    hsv.s = engine::Clamp01(hsv.s * changePercent / 100.0f);
    return engine::HsvToRgb(hsv, true);
}

engine::Color ExtensionMethods::ChangeSaturationTo(engine::Color _col, float saturation) {
    engine::Hsv hsv = engine::RgbToHsv(_col);
    hsv.s = saturation;
    return engine::HsvToRgb(hsv, true);
}

engine::Color ExtensionMethods::ChangeSaturationToHalf(engine::Color _col) {
    engine::Hsv hsv = engine::RgbToHsv(_col);
    hsv.s *= 0.5f;
    return engine::HsvToRgb(hsv, true);
}

engine::Color ExtensionMethods::ChangeBrightnessTo(engine::Color _col, float brightness) {
    engine::Hsv hsv = engine::RgbToHsv(_col);
    hsv.v = brightness;
    return engine::HsvToRgb(hsv, true);
}

}  // namespace game
