/*
 * Moves play from state to state and tells listeners of each step. A guarded transition checks the
 * state it starts from, calls SetState, which raises OnStateChange, and then raises its own event.
 * Starting, resuming and reviving hold an in-between state while their event is raised, then end
 * in PLAYING. A refused call only logs.
 */
#include "game/core/game_motor.h"

#include <string>

#include "engine/core/application.h"
#include "engine/log/log.h"

namespace game {

void GameMotor::Awake() {
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

bool GameMotor::IsPlaying() const {
    return gameState == GameState::PLAYING || gameState == GameState::PLAYING_TUTORIAL;
}

void GameMotor::SetState(GameState gs) {
    engine::Log("<color='white'>GameMotor.SetState</color>: " + std::string(ToString(gs)));
    GameState old = gameState;
    // Stored before the raise, so a listener that asks GetState sees gs. There is no guard:
    // setting the same state again raises the event too.
    gameState = gs;
    OnStateChange.Raise(old, gs);
}

void GameMotor::PrepareNewGame(bool bIsRematch) {
    engine::Log("<color='cyan'>GameMotor.PrepareNewGame</color>");
    if (gameState == GameState::READY_TO_RUN) return;
    // From PAUSED the order is OnStateChange(PAUSED, PREPARING_NEW_GAME), OnPrepareNewGame,
    // OnStateChange(PREPARING_NEW_GAME, READY_TO_RUN), OnReadyToRun.
    SetState(GameState::PREPARING_NEW_GAME);
    OnPrepareNewGame.Raise(bIsRematch);
    SetState(GameState::READY_TO_RUN);
    OnReadyToRun.Raise();
}

void GameMotor::StartGame() {
    engine::Log("<color='cyan'>GameMotor.StartGame</color>");
    if (gameState != GameState::READY_TO_RUN) return;
    SetState(GameState::STARTING_TO_RUN);
    OnStartGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::StartGameInstantly(bool bIsRematch) {
    engine::Log("<color='cyan'>GameMotor.StartGameInstantly</color>");
    // If the state is READY_TO_RUN already, this returns at its guard, bIsRematch goes unused and
    // StartGame still runs.
    PrepareNewGame(bIsRematch);
    StartGame();
}

void GameMotor::PauseGame() {
    engine::Log("<color='cyan'>GameMotor.PauseGame</color>");
    if (!IsPlaying()) return;
    SetState(GameState::PAUSED);
    OnPauseGame.Raise();
}

void GameMotor::ResumeGame() {
    engine::Log("<color='cyan'>GameMotor.ResumeGame</color>");
    if (gameState != GameState::PAUSED) return;
    SetState(GameState::RESUMING);
    OnResumeGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::ReviveGame() {
    engine::Log("<color='cyan'>GameMotor.ReviveGame</color>");
    if (gameState != GameState::FINISHED_WAITING_USER_ACTION) return;
    SetState(GameState::REVIVEING);
    OnReviveGame.Raise();
    SetState(GameState::PLAYING);
}

void GameMotor::FinishGameWaitUserAction(bool bWin) {
    engine::Log("<color='cyan'>GameMotor.FinishGameWaitUserAction</color>");
    if (gameState == GameState::FINISHED_WAITING_USER_ACTION) return;
    SetState(GameState::FINISHED_WAITING_USER_ACTION);
    OnFinishGameWaitUserAction.Raise(bWin);
}

void GameMotor::FinishGame(bool bWin) {
    engine::Log("<color='cyan'>GameMotor.FinishGame</color>");
    // Bars only a second finish: a game in FINISHED_WAITING_USER_ACTION may still move on to
    // FINISHED.
    if (gameState == GameState::FINISHED) return;
    SetState(GameState::FINISHED);
    OnFinishGame.Raise(bWin);
}

void GameMotor::ExitGame(bool bPrepareNewGame) {
    engine::Log("<color='cyan'>GameMotor.ExitGame</color>");
    // NONE passes PrepareNewGame's guard, so even a game left in READY_TO_RUN can be prepared
    // afresh.
    SetState(GameState::NONE);
    OnExitGame.Raise();
    if (bPrepareNewGame) PrepareNewGame(false);
}

}  // namespace game
