/*
 * Reads and writes the player's settings directly in the key-value store, keeping no copy in
 * memory. Each integer setter hands its getter's value to one shared helper, which stores and
 * announces real changes. The name setter writes on every call and raises no event.
 */
#include "game/storage/game_settings_manager.h"

#include "engine/store/store.h"

namespace game {

namespace {
// Compares against the getter, so writing the default on a fresh install is no change.
void SetIfChanged(const char* key, int current, int value, const engine::Event<>& changed) {
    // Compares the raw numbers, not on against off: going from 1 to 2 is stored and announced
    // although both mean on.
    if (value == current) return;
    engine::Prefs::SetInt(key, value);
    // Raised after the write, since a handler learns the new value by calling the getter.
    changed.Raise();
}
}  // namespace

std::string GameSettingsManager::GetPlayerName() const {
    return engine::Prefs::GetString(strPlayerName, strPlayerNameDefault);
}

void GameSettingsManager::SetPlayerName(const std::string& str) {
    engine::Prefs::SetString(strPlayerName, str.empty() ? strPlayerNameDefault : str);
}

int GameSettingsManager::GetMusicIsEnabled() const {
    return engine::Prefs::GetInt(strMusicEnabled, 1);
}

void GameSettingsManager::SetMusicIsEnabled(int nEnabled) {
    SetIfChanged(strMusicEnabled, GetMusicIsEnabled(), nEnabled, OnMusicActivationChanged);
}

int GameSettingsManager::GetSoundFxIsEnabled() const {
    return engine::Prefs::GetInt(strSfxEnabled, 1);
}

void GameSettingsManager::SetSoundFxIsEnabled(int nEnabled) {
    SetIfChanged(strSfxEnabled, GetSoundFxIsEnabled(), nEnabled, OnSfxActivationChanged);
}

int GameSettingsManager::GetRemainderIsEnabled() const {
    return engine::Prefs::GetInt(strRemainderEnabled, 1);
}

void GameSettingsManager::SetRemainderIsEnabled(int nEnabled) {
    SetIfChanged(strRemainderEnabled, GetRemainderIsEnabled(), nEnabled,
                 OnRemainderActivationChanged);
}

int GameSettingsManager::GetVibrationIsEnabled() const {
    return engine::Prefs::GetInt(strVibrationEnabled, 1);
}

void GameSettingsManager::SetVibrationIsEnabled(int nEnabled) {
    SetIfChanged(strVibrationEnabled, GetVibrationIsEnabled(), nEnabled,
                 OnVibrationActivationChanged);
}

int GameSettingsManager::GetUsageAgreementAccepted() const {
    // Unlike the switches above, a missing key reads as 0, so the agreement counts as not accepted
    // until a value above 0 is stored.
    return engine::Prefs::GetInt(strUsageAgreementAccepted, 0);
}

void GameSettingsManager::SetUsageAgreementAccepted(int nAccepted) {
    SetIfChanged(strUsageAgreementAccepted, GetUsageAgreementAccepted(), nAccepted,
                 OnUsageAgreementAcceptanceChanged);
}

}  // namespace game
