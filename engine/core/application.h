#pragma once
// Settings the game asks of the platform; front ends read and honour them.
namespace engine {

namespace SleepTimeout {
constexpr int NeverSleep = -1;
constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

struct ApplicationSettings {
    int targetFrameRate = -1;
    int sleepTimeout = SleepTimeout::SystemSetting;
    bool focused = true;
    bool paused = false;
    bool quitRequested = false;
};

namespace Application {
void SetTargetFrameRate(int fps);
int targetFrameRate();
void SetSleepTimeout(int timeout);
int sleepTimeout();
}  // namespace Application

}  // namespace engine
