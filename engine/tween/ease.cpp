/*
 * Turns linear progress into eased progress, and translates eases to and from their codes and
 * names. Evaluate settles both ends first and then picks a formula by ease, so the formulas only
 * ever see values strictly between 0 and 1. Curves that need several steps or serve several cases
 * live in the helpers above it. The name table is indexed by the ease's code, which ties its order
 * to the enum.
 */
#include "engine/tween/ease.h"
#include "engine/core/float_math.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kHalfPi = kPi * 0.5f;

// Must stay in the order of the Ease codes: "OutBack" stands at index 27, its code. A name too few
// would still compile and leave an empty one at the end.
constexpr std::array<std::string_view, kEaseCount> kNames = {
    "Unset",      "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  "Flash",   "InFlash",  "OutFlash",   "InOutFlash",
};

// Four arcs of the same parabola, each narrower and nearer to 1. As n is d squared, the first arc
// reaches 1 at t = 1 / 2.75, about 0.364.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        // Measures t from the middle of the arc. At either edge it is 0.5 / 2.75 away, which adds
        // 0.25 to the floor of 0.75, so neighbouring arcs meet at 1.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Amplitude 1: the swing around the end never grows beyond the distance travelled.
float InElastic(float t, float period) {
    // A quarter period of shift puts the sine at -1 when u is 0, so the curve arrives at exactly
    // the full distance.
    float s = period / 4;
    float u = t - 1;
    return -(Exp2(10 * u) * Sin((u - s) * (2 * kPi) / period));
}

float OutElastic(float t, float period) {
    // The same shift makes the sine -1 at t = 0, which cancels the + 1 and starts the curve at 0.
    float s = period / 4;
    return Exp2(-10 * t) * Sin((t - s) * (2 * kPi) / period) + 1;
}

float InOutElastic(float t) {
    const float period = kElasticPeriod * 1.5f;
    float s = period / 4;
    // u runs from -1 to 1. At u = 0 the wave is -1, and both branches give 0.5, so the halves join
    // without a step.
    float u = t * 2 - 1;
    float wave = Sin((u - s) * (2 * kPi) / period);
    if (u < 0) return -0.5f * Exp2(10 * u) * wave;
    return 0.5f * Exp2(-10 * u) * wave + 1;
}

float InOutPow(float t, int power) {
    // The second half is the first turned about the middle: with power 2, t = 0.25 gives 0.125 and
    // t = 0.75 gives 0.875.
    if (t < 0.5f) {
        float u = 2 * t;
        return 0.5f * Pow(u, static_cast<float>(power));
    }
    float u = 2 - 2 * t;
    return 1 - 0.5f * Pow(u, static_cast<float>(power));
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, whatever rounding the formula would give.
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
        case Ease::Flash:
            return t;
        case Ease::InSine:
            return 1 - Cos(t * kHalfPi);
        case Ease::OutSine:
            return Sin(t * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (Cos(kPi * t) - 1);
        case Ease::InQuad:
        case Ease::InFlash:
            return t * t;
        case Ease::OutQuad:
        case Ease::OutFlash:
            return t * (2 - t);
        case Ease::InOutQuad:
        case Ease::InOutFlash:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            // u is negative, so an odd power stays negative and is added to 1, while the even
            // power in OutQuart is subtracted from it. At t = 0.5 they give 0.875 and 0.9375.
            float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            float u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            float u = t - 1;
            return u * u * u * u * u + 1;
        }
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            // Near t = 0 this is about 0.001 rather than 0; the early return supplies the exact
            // start.
            return Exp2(10 * (t - 1));
        case Ease::OutExpo:
            return 1 - Exp2(-10 * t);
        case Ease::InOutExpo:
            if (t < 0.5f) return 0.5f * Exp2(20 * t - 10);
            return 1 - 0.5f * Exp2(10 - 20 * t);
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc: {
            float u = t - 1;
            return std::sqrt(1 - u * u);
        }
        case Ease::InOutCirc: {
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * (1 - std::sqrt(1 - u * u));
            }
            float u = 2 * t - 2;
            return 0.5f * (std::sqrt(1 - u * u) + 1);
        }
        case Ease::InElastic:
            return InElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return OutElastic(t, kElasticPeriod);
        case Ease::InOutElastic:
            return InOutElastic(t);
        case Ease::InBack:
            // The bracket is negative until t is about 0.63 (1.70158 / 2.70158), which pulls the
            // curve below 0 first.
            return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
        }
        case Ease::InOutBack: {
            // Each half is scaled by 0.5, which shrinks its overshoot too; the larger factor makes
            // up for part of that.
            const float s = kBackOvershoot * 1.525f;
            if (t < 0.5f) {
                float u = 2 * t;
                return 0.5f * (u * u * ((s + 1) * u - s));
            }
            float u = 2 * t - 2;
            return 0.5f * (u * u * ((s + 1) * u + s) + 2);
        }
        case Ease::InBounce:
            // The In form is the Out form run backwards and upside down; InOutBounce joins the two
            // at 0.5.
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5f) return 0.5f * (1 - OutBounce(1 - 2 * t));
            return 0.5f * OutBounce(2 * t - 1) + 0.5f;
        case Ease::Unset:
        default:
            // OutQuad written out: kDefaultEase is not read here, so a new default has to be
            // changed in both places.
            return t * (2 - t);
    }
}

// Code 0 is valid and gives Unset, not an empty result.
std::optional<Ease> EaseFromCode(int code) {
    if (code < 0 || code >= kEaseCount) return std::nullopt;
    return static_cast<Ease>(code);
}

// Needs the exact spelling, including case.
std::optional<Ease> EaseFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Ease>(static_cast<int>(i));
    return std::nullopt;
}

std::string_view EaseName(Ease ease) {
    int code = static_cast<int>(ease);
    if (code < 0 || code >= kEaseCount) return {};
    return kNames[static_cast<size_t>(code)];
}

}  // namespace engine
