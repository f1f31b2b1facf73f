/*
 * Passes vibration requests to the engine's haptics device and keeps the device's switch equal to
 * the stored setting. The pulse functions are static and do not check the setting; the switch on
 * the device is what silences them.
 */
#include "game/audio/haptics_helper.h"

#include "engine/haptics/haptics.h"
#include "game/storage/game_settings_manager.h"

namespace game {

void HapticsHelper::OnEnable() {
    Listen(GameSettingsManager::Get().OnVibrationActivationChanged, this,
           &HapticsHelper::OnVibrationActivationChanged);
    // The subscription reports only later changes, so the stored value is applied here, including
    // one changed while this component was disabled.
    OnVibrationActivationChanged();
}

void HapticsHelper::Start() {
    engine::Haptics().Initialize();
}

void HapticsHelper::OnVibrationActivationChanged() {
    engine::Haptics().SetEnabled(GameSettingsManager::Get().GetVibrationIsEnabled() > 0);
}

void HapticsHelper::ShortLightPulse() {
    engine::Haptics().PlayEmphasis(0.8f, 0.15f);
}

void HapticsHelper::ShortStrongPulse() {
    engine::Haptics().PlayEmphasis(1.0f, 0.15f);
}

void HapticsHelper::MidLightPulse() {
    engine::Haptics().PlayEmphasis(0.8f, 0.25f);
}

void HapticsHelper::StrongPulse() {
    engine::Haptics().PlayEmphasis(1.0f, 1.0f);
}

void HapticsHelper::LevelFail() {
    engine::Haptics().PlayEmphasis(1.0f, 1.0f);
}

void HapticsHelper::LevelSuccess() {
    ShortStrongPulse();
    ShortStrongPulse();
}

void HapticsHelper::CollectibleGrabbed() {
    ShortLightPulse();
}

void HapticsHelper::VibrateHandheld() {
    engine::Haptics().Vibrate();
}

}  // namespace game
