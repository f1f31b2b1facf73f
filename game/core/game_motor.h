/*
 * Declares the scene's single motor: callers ask for a transition by method, and listeners follow
 * it through the events. A plain round is PrepareNewGame, StartGame, perhaps PauseGame and
 * ResumeGame, then a finish, which ReviveGame can undo while the motor waits for the user's
 * action.
 */
#pragma once
#include "engine/core/scene_singleton.h"
#include "engine/event/event.h"
#include "game/core/game_state.h"

namespace game {

// The top-level state machine of play. Every transition logs first, then checks its guard.
class GameMotor : public engine::SceneSingleton<GameMotor> {
  public:
    // Writing this directly skips OnStateChange; go through SetState.
    GameState gameState = GameState::NONE;

    engine::Event<> OnGameInitialize;
    // Raised by each SetState, ahead of the event that belongs to the transition.
    engine::Event<GameState, GameState> OnStateChange;  // gsOld, gsNew
    engine::Event<bool> OnPrepareNewGame;               // bIsRematch
    engine::Event<> OnReadyToRun;
    engine::Event<> OnStartGame;
    engine::Event<> OnPauseGame;
    engine::Event<> OnResumeGame;
    engine::Event<> OnReviveGame;
    engine::Event<bool> OnFinishGameWaitUserAction;  // bWin
    engine::Event<bool> OnFinishGame;                // bWin
    engine::Event<> OnExitGame;

    void Awake() override;

    GameState GetState() const { return gameState; }
    bool IsPlaying() const;
    void SetState(GameState gs);

    void PrepareNewGame(bool bIsRematch);
    void StartGame();
    void StartGameInstantly(bool bIsRematch);
    void PauseGame();
    void ResumeGame();
    void ReviveGame();
    void FinishGameWaitUserAction(bool bWin);
    void FinishGame(bool bWin);
    void ExitGame(bool bPrepareNewGame);
};

}  // namespace game
