#pragma once
#include "engine/audio/audio.h"
#include "engine/core/scene_singleton.h"
#include "engine/seq/sequence.h"
#include "game/core/game_state.h"

namespace engine {
class AudioSource;
}

namespace game {

// Background music that follows the game state, and one-shot effects, on two sources of its
// own. The player's music and sound settings switch them on and off.
class AudioManager : public engine::SceneSingleton<AudioManager> {
  public:
    bool bIsMusicEnabled = true;
    float fMusicVolume = 0.9f;  // with the tunes' own level, about -20 dBFS on average
    bool bIsSfxEnabled = true;
    float fSfxVolume = 1;  // kept for the scene to set; effects play at the source's volume

    // Its own object's parts, made in Awake: they live as long as the manager.
    engine::AudioSource* asBackgroundMusic = nullptr;
    engine::AudioSource* asSfx = nullptr;

    engine::AudioClipPtr Track_InGame_Run_Normal;
    engine::AudioClipPtr Track_InGame_Paused;
    engine::AudioClipPtr Track_InGame_Finished;
    engine::AudioClipPtr Track_Menu_BackgroundMusic;

    engine::AudioClipPtr Sfx_Hit_01;
    engine::AudioClipPtr Sfx_Ingame_Player_Died;
    engine::AudioClipPtr Sfx_Menu_Button_OnClick_Main_1;
    engine::AudioClipPtr Sfx_Menu_Button_OnClick_Standard_1;
    engine::AudioClipPtr Sfx_Menu_Coins_Collected;

    // Adds the effects source, then the music source, and applies the stored settings.
    void Awake() override;
    void OnEnable() override;

    void EnableMusic(bool bEnabled);
    void EnableSoundFx(bool bEnabled);
    // With music off the clip is still set, ready for when music comes back on.
    void SetBackgroudMusic(const engine::AudioClipPtr& ac, bool bPlay);
    void PlayBackgroudMusic(bool bReset);  // bReset is unused
    void PauseBackgroudMusic();
    void PlaySound(const engine::AudioClipPtr& acSfx);  // once; effects may overlap

    // Settings handlers.
    void OnMusicActivationChanged();
    void OnSfxActivationChanged();
    // State machine handler: the music for the new state; some states keep what plays.
    void OnGameStateChange(GameState gsOld, GameState gsNew);

    // For buttons and other scene objects to start: each plays one effect, then waits a frame.
    engine::Sequence OnButtonClick(int nType);  // 0 the main click, else the standard one
    engine::Sequence OnTreeHit(bool bEnabled);  // bEnabled is unused
    engine::Sequence OnPlayerDied();
    engine::Sequence OnVirtualMoneyIAPTransaction();
    engine::Sequence OnRealMoneyIAPTransaction();

  private:
    const engine::AudioClipPtr* MusicFor(GameState gs) const;  // null: keep what plays
};

}  // namespace game
