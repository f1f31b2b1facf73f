#include "game/core/pause_freeze.h"

#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/event/event.h"
#include "game/core/game_motor.h"

namespace game {

using engine::Wire;

void PauseFreeze::OnEnable() {
    Subscribe(true);
}

void PauseFreeze::OnDisable() {
    Subscribe(false);
    // The clock outlives the scene: a scene torn down while paused must not leave it stopped.
    Thaw();
}

void PauseFreeze::Subscribe(bool on) {
    auto* gm = GameMotor::Instance();
    if (!gm) return;
    Wire(on, gm->OnPauseGame, this, &PauseFreeze::OnPauseGame);
    Wire(on, gm->OnResumeGame, this, &PauseFreeze::OnResumeGame);
    Wire(on, gm->OnPrepareNewGame, this, &PauseFreeze::OnPrepareNewGame);
    Wire(on, gm->OnFinishGame, this, &PauseFreeze::OnFinishGame);
    Wire(on, gm->OnExitGame, this, &PauseFreeze::OnExitGame);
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
    if (bFrozen) return;
    bFrozen = true;
    fScaleBefore = engine::Time::timeScale();
    engine::Time::SetTimeScale(0);
}

void PauseFreeze::Thaw() {
    if (!bFrozen) return;
    bFrozen = false;
    if (engine::Engine::HasCurrent()) engine::Time::SetTimeScale(fScaleBefore);
}

}  // namespace game
