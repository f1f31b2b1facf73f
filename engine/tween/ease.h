#pragma once
// Ease curves by the codes content uses ("OutBack" is 27). Every curve maps 0 to 0 and 1 to 1;
// back and elastic curves leave 0..1 on the way.
#include <optional>
#include <string_view>

namespace engine {

enum class Ease : int {
    Unset = 0,  // the default ease, OutQuad
    Linear = 1,
    InSine = 2,
    OutSine = 3,
    InOutSine = 4,
    InQuad = 5,
    OutQuad = 6,
    InOutQuad = 7,
    InCubic = 8,
    OutCubic = 9,
    InOutCubic = 10,
    InQuart = 11,
    OutQuart = 12,
    InOutQuart = 13,
    InQuint = 14,
    OutQuint = 15,
    InOutQuint = 16,
    InExpo = 17,
    OutExpo = 18,
    InOutExpo = 19,
    InCirc = 20,
    OutCirc = 21,
    InOutCirc = 22,
    InElastic = 23,
    OutElastic = 24,
    InOutElastic = 25,
    InBack = 26,
    OutBack = 27,
    InOutBack = 28,
    InBounce = 29,
    OutBounce = 30,
    InOutBounce = 31,
    // A flash is one run to the end: Flash at an even pace, InFlash speeding up, OutFlash
    // slowing down, InOutFlash both (the shapes of Linear, InQuad, OutQuad, InOutQuad).
    Flash = 32,
    InFlash = 33,
    OutFlash = 34,
    InOutFlash = 35,
};

constexpr Ease kDefaultEase = Ease::OutQuad;
constexpr int kEaseCount = 36;  // codes 0..35
constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;  // of the whole curve; InOutElastic uses 1.5 times it

// t is clamped to 0..1. Unset, and any code outside the table, evaluate as the default ease.
float Evaluate(Ease ease, float t);

// Content refers to eases by code or by name ("OutBack"); unknown ones give nothing.
std::optional<Ease> EaseFromCode(int code);
std::optional<Ease> EaseFromName(std::string_view name);
std::string_view EaseName(Ease ease);  // "" for a code outside the table

}  // namespace engine
