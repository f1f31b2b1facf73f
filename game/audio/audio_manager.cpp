/*
 * Keeps one looping music track in step with the game state and plays one-shot effects over it. A
 * state change goes through MusicFor to pick a clip, then SetBackgroudMusic to load it and
 * PlayBackgroudMusic to start it. The stored settings reach two flags, which are checked at the
 * moment of playing, so callers need not look at the settings themselves.
 */
#include "game/audio/audio_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/object.h"
#include "engine/log/log.h"
#include "game/core/game_motor.h"
#include "game/storage/game_settings_manager.h"

namespace game {

void AudioManager::Awake() {
    asSfx = object().AddComponent<engine::AudioSource>();
    asBackgroundMusic = object().AddComponent<engine::AudioSource>();
    // Both sources must exist before the settings are applied. This class has given the music
    // source no clip yet, so music starts only with the first state change that names a track.
    OnMusicActivationChanged();
    OnSfxActivationChanged();
}

void AudioManager::OnEnable() {
    Listen(GameMotor::Get().OnStateChange, this, &AudioManager::OnGameStateChange);
    GameSettingsManager& settings = GameSettingsManager::Get();
    Listen(settings.OnMusicActivationChanged, this, &AudioManager::OnMusicActivationChanged);
    Listen(settings.OnSfxActivationChanged, this, &AudioManager::OnSfxActivationChanged);
}

void AudioManager::EnableMusic(bool bEnabled) {
    // Set before the call below, because PlayBackgroudMusic returns at once while this flag is
    // false.
    bIsMusicEnabled = bEnabled;
    if (bEnabled)
        PlayBackgroudMusic(false);
    else
        PauseBackgroudMusic();
}

void AudioManager::EnableSoundFx(bool bEnabled) {
    // Only later PlaySound calls are affected; an effect already sounding is not cut off.
    bIsSfxEnabled = bEnabled;
}

void AudioManager::SetBackgroudMusic(const engine::AudioClipPtr& ac, bool bPlay) {
    // An empty clip leaves the current one in place, so a state whose track was not assigned
    // changes nothing.
    if (!ac || !asBackgroundMusic) return;
    asBackgroundMusic->clip = ac;
    // Copied at each track change, so a new fMusicVolume is heard from the next track on.
    asBackgroundMusic->volume = fMusicVolume;
    asBackgroundMusic->loop = true;
    if (bPlay) PlayBackgroudMusic(false);
}

void AudioManager::PlayBackgroudMusic(bool /*bReset*/) {
    if (!asBackgroundMusic || !asBackgroundMusic->clip || !bIsMusicEnabled) return;
    if (!asBackgroundMusic->isPlaying()) asBackgroundMusic->Play();
}

void AudioManager::PauseBackgroudMusic() {
    engine::Log("PauseBackgroudMusic");
    if (!asBackgroundMusic || !asBackgroundMusic->clip) return;
    if (asBackgroundMusic->isPlaying()) asBackgroundMusic->Pause();
}

void AudioManager::PlaySound(const engine::AudioClipPtr& acSfx) {
    // The clip is dereferenced below, so the null check must stay ahead of it.
    if (!asSfx || !acSfx || !bIsSfxEnabled) return;
    asSfx->PlayOneShot(*acSfx);
}

void AudioManager::OnMusicActivationChanged() {
    EnableMusic(GameSettingsManager::Get().GetMusicIsEnabled() > 0);
}

void AudioManager::OnSfxActivationChanged() {
    EnableSoundFx(GameSettingsManager::Get().GetSoundFxIsEnabled() > 0);
}

const engine::AudioClipPtr* AudioManager::MusicFor(GameState gs) const {
    switch (gs) {
        case GameState::NONE:
        case GameState::INITIALIZED:
            return &Track_Menu_BackgroundMusic;
        case GameState::PLAYING:
        case GameState::PLAYING_TUTORIAL:
            return &Track_InGame_Run_Normal;
        case GameState::PAUSED:
        case GameState::RESUMING:
        case GameState::REVIVEING:
            return &Track_InGame_Paused;
        case GameState::FINISHED_WAITING_USER_ACTION:
        case GameState::FINISHED:
            return &Track_InGame_Finished;
        // These states name no track: a game that goes from INITIALIZED through them to PLAYING
        // keeps the menu tune until PLAYING.
        case GameState::INITIALIZING:
        case GameState::PREPARING_NEW_GAME:
        case GameState::READY_TO_RUN:
        case GameState::STARTING_TO_RUN:
            return nullptr;
    }
    // The switch has no default, so compilers can warn about a state left out; this return covers
    // values outside the list.
    return nullptr;
}

void AudioManager::OnGameStateChange(GameState /*gsOld*/, GameState gsNew) {
    if (const engine::AudioClipPtr* clip = MusicFor(gsNew)) SetBackgroudMusic(*clip, true);
}

engine::Sequence AudioManager::OnButtonClick(int nType) {
    PlaySound(nType == 0 ? Sfx_Menu_Button_OnClick_Main_1 : Sfx_Menu_Button_OnClick_Standard_1);
    // The co_await makes the body a coroutine, which is how it yields a Sequence without a return
    // statement.
    co_await engine::NextFrame();
}

engine::Sequence AudioManager::OnTreeHit(bool /*bEnabled*/) {
    PlaySound(Sfx_Hit_01);
    co_await engine::NextFrame();
}

engine::Sequence AudioManager::OnPlayerDied() {
    PlaySound(Sfx_Ingame_Player_Died);
    co_await engine::NextFrame();
}

engine::Sequence AudioManager::OnVirtualMoneyIAPTransaction() {
    PlaySound(Sfx_Menu_Coins_Collected);
    co_await engine::NextFrame();
}

engine::Sequence AudioManager::OnRealMoneyIAPTransaction() {
    PlaySound(Sfx_Menu_Coins_Collected);
    co_await engine::NextFrame();
}

}  // namespace game
