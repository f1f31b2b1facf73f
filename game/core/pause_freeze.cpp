/*
 * Stops the engine's time scale on pause and gives the saved one back on each other game event it
 * listens to, or when the component is disabled; bFrozen pairs each stop with one restore.
 */
#include "game/core/pause_freeze.h"

#include "engine/core/time.h"
#include "engine/engine.h"
#include "game/core/game_motor.h"

namespace game {

void PauseFreeze::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPauseGame, this, &PauseFreeze::OnPauseGame);
    Listen(gm.OnResumeGame, this, &PauseFreeze::OnResumeGame);
    Listen(gm.OnPrepareNewGame, this, &PauseFreeze::OnPrepareNewGame);
    Listen(gm.OnFinishGame, this, &PauseFreeze::OnFinishGame);
    Listen(gm.OnExitGame, this, &PauseFreeze::OnExitGame);
}

void PauseFreeze::OnDisable() {
    // The clock outlives the scene: a scene torn down while paused must not leave it stopped.
    Thaw();
}

void PauseFreeze::OnPauseGame() {
    Freeze();
}

void PauseFreeze::OnResumeGame() {
    Thaw();
}

void PauseFreeze::OnPrepareNewGame(bool /*bIsRematch*/) {
    Thaw();
}

void PauseFreeze::OnFinishGame(bool /*bWin*/) {
    Thaw();
}

void PauseFreeze::OnExitGame() {
    Thaw();
}

void PauseFreeze::Freeze() {
    // A second pause would otherwise save 0 as the scale to restore.
    if (bFrozen) return;
    bFrozen = true;
    fScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void PauseFreeze::Thaw() {
    // Several leave events may follow one pause; only the first restores the scale.
    if (!bFrozen) return;
    bFrozen = false;
    if (engine::Engine::HasCurrent()) engine::Time::SetTimeScale(fScaleBefore);
}

}  // namespace game
