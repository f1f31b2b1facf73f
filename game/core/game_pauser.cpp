#include "game/core/game_pauser.h"

#include "game/core/game_motor.h"

namespace game {

void GamePauser::LateUpdate() {
    if (!bPauseRequested) return;
    PauseNow();
}

// Coming back does not resume: the pause view stays up until the player taps RESUME.
void GamePauser::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) PauseNow();
}

void GamePauser::OnApplicationPause(bool paused) {
    if (paused) PauseNow();
}

void GamePauser::PauseNow() {
    bPauseRequested = false;
    // Only a level in play pauses; the menus and the finish view have nothing to hold.
    GameMotor& gm = GameMotor::Get();
    if (gm.IsPlaying()) gm.PauseGame();
}

}  // namespace game
