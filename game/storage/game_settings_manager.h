#pragma once
#include <string>

#include "engine/core/scene_singleton.h"
#include "engine/event/event.h"

namespace game {

// The player's settings. Each on/off setter raises its event only on a real change; the
// events carry nothing, a subscriber reads the new value through the getter.
class GameSettingsManager : public engine::SceneSingleton<GameSettingsManager> {
  public:
    static constexpr const char* strPlayerName = "PlayerName";
    static constexpr const char* strPlayerNameDefault = "Player";
    static constexpr const char* strMusicEnabled = "MusicEnabled";
    static constexpr const char* strSfxEnabled = "SfxEnabled";
    static constexpr const char* strRemainderEnabled = "RemainderEnabled";
    static constexpr const char* strVibrationEnabled = "VibrationEnabled";
    static constexpr const char* strUsageAgreementAccepted = "UsageAgreementAccepted";

    engine::Event<> OnUsageAgreementAcceptanceChanged;
    engine::Event<> OnMusicActivationChanged;
    engine::Event<> OnSfxActivationChanged;
    engine::Event<> OnRemainderActivationChanged;
    engine::Event<> OnVibrationActivationChanged;

    std::string GetPlayerName() const;
    void SetPlayerName(const std::string& str);  // empty stores the default name

    // Values above 0 mean on.
    int GetMusicIsEnabled() const;
    void SetMusicIsEnabled(int nEnabled);
    int GetSoundFxIsEnabled() const;
    void SetSoundFxIsEnabled(int nEnabled);
    int GetRemainderIsEnabled() const;
    void SetRemainderIsEnabled(int nEnabled);
    int GetVibrationIsEnabled() const;
    void SetVibrationIsEnabled(int nEnabled);
    int GetUsageAgreementAccepted() const;
    void SetUsageAgreementAccepted(int nAccepted);
};

}  // namespace game
