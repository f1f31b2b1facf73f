#pragma once
#include <cstdint>

namespace engine {

// The clock of the running engine. Headless runs step it by exactly 1/60 s.
struct TimeState {
    double time = 0;          // scaled seconds since start
    double unscaledTime = 0;  // real seconds since start
    float deltaTime = 0;      // scaled seconds of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;  // physics step
    int64_t frameCount = 0;
};

// Static read access for game code.
namespace Time {
float deltaTime();
float unscaledDeltaTime();
float time();  // scaled seconds since start, as a float
double timeAsDouble();
float unscaledTime();
float fixedDeltaTime();
float timeScale();
void SetTimeScale(float scale);
int64_t frameCount();
}  // namespace Time

}  // namespace engine
