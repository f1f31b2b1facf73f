#pragma once
#include <array>
#include <cstddef>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/random/random.h"

namespace game {

// The declared values of an enumeration, for RandomEnum. Specialise it next to the enum:
//   template <> struct EnumValues<Stage> {
//       static constexpr std::array kValues{Stage::None, Stage::Merge, ...};
//   };
template <class T>
struct EnumValues;

struct ExtensionMethods {
    // Maps value from [from1, to1] onto [from2, to2]; not clamped.
    static float Remap(float value, float from1, float to1, float from2, float to2);
    // Degrees between the line to the circle's centre and a tangent from point. NaN when
    // point lies inside the circle (there is no tangent).
    static float CalculateAngleCenterToTangent(engine::Vec3 point, engine::Vec3 circleCenter,
                                               float circleRadius);
    static engine::Vec3 RotatePointAroundPivot(engine::Vec3 point, engine::Vec3 pivot,
                                               engine::Vec3 angles);  // Euler degrees
    // The point distance along the way from start towards end; start when they coincide.
    static engine::Vec3 LerpByDistance(float distance, engine::Vec3 start, engine::Vec3 end);

    // Through hue/saturation/value with high dynamic range; the result's alpha is 1.
    static engine::Color AddToSaturation(engine::Color _col, float changeAmount);  // percent
    static engine::Color ChangeSaturationPercent(engine::Color _col, float changePercent);
    static engine::Color ChangeSaturationTo(engine::Color _col, float saturation);
    static engine::Color ChangeSaturationToHalf(engine::Color _col);
    static engine::Color ChangeBrightnessTo(engine::Color _col, float brightness);

    // One of the given values, drawn uniformly.
    template <class T, size_t N>
    static T RandomEnum(const std::array<T, N>& values) {
        static_assert(std::is_enum_v<T>, "random enum variable is not an enum");
        static_assert(N > 0, "RandomEnum needs at least one value");
        return values[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(N)))];
    }
    // One of T's declared values (EnumValues<T>), drawn uniformly; en only names the type.
    template <class T>
    static T RandomEnum([[maybe_unused]] T en) {
        static_assert(std::is_enum_v<T>, "random enum variable is not an enum");
        if constexpr (std::is_enum_v<T>)
            return RandomEnum(EnumValues<T>::kValues);
        else
            return en;
    }
};

}  // namespace game
