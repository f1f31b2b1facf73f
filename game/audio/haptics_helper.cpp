#include "game/audio/haptics_helper.h"

#include "engine/haptics/haptics.h"
#include "game/storage/game_settings_manager.h"

namespace game {

void HapticsHelper::OnEnable() {
    if (auto* settings = GameSettingsManager::Instance()) {
        settings->OnVibrationActivationChanged.Subscribe(
            this, &HapticsHelper::OnVibrationActivationChanged);
        OnVibrationActivationChanged();
    }
}

void HapticsHelper::OnDisable() {
    if (auto* settings = GameSettingsManager::Instance())
        settings->OnVibrationActivationChanged.Unsubscribe(
            this, &HapticsHelper::OnVibrationActivationChanged);
}

void HapticsHelper::Start() {
    engine::Haptics().Initialize();
}

void HapticsHelper::OnVibrationActivationChanged() {
    if (auto* settings = GameSettingsManager::Instance())
        engine::Haptics().SetEnabled(settings->GetVibrationIsEnabled() > 0);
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
