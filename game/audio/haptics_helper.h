#pragma once
#include "engine/core/component.h"

namespace game {

// Vibration feedback. The operations play at once, with no throttling; callers that fire often
// throttle themselves. One scene object carries the component so the device is initialised
// when that object starts. While it is enabled the device follows the player's vibration
// setting, so with vibration off every operation stays silent.
class HapticsHelper : public engine::Component {
  public:
    void OnEnable() override;
    void Start() override;
    void OnVibrationActivationChanged();  // settings handler

    static void ShortLightPulse();
    static void ShortStrongPulse();
    static void MidLightPulse();
    static void StrongPulse();
    static void LevelFail();
    static void LevelSuccess();  // two strong pulses in the same frame
    static void CollectibleGrabbed();
    static void VibrateHandheld();
    static void StartContinuousHaptic() {}
    static void StopContinous() {}
};

}  // namespace game
