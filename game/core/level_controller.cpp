/*
 * Holds the event methods that also log, and the guard that lets one result stand per level. The
 * first of FailLevel, CompleteLevel and DrawLevel sets isLevelEnded and raises its event; later
 * ones return at once until GameMotor prepares a new game.
 */
#include "game/core/level_controller.h"

#include <string>

#include "engine/log/log.h"
#include "game/core/game_motor.h"

namespace game {

void LevelController::OnEnable() {
    Listen(GameMotor::Get().OnPrepareNewGame, this, &LevelController::OnPrepareNewGame);
}

void LevelController::OnPrepareNewGame(bool /*bIsRematch*/) {
    // A rematch and a fresh game clear the flag alike, so the argument is ignored.
    isLevelEnded = false;
}

void LevelController::FirstTouchOccured() {
    engine::Log("<color='green'>LevelEventsManager OnFirstTouchOccured</color>");
    OnFirstTouchOccured.Raise();
}

void LevelController::FailLevel() {
    if (isLevelEnded) return;
    // Set before the raise, so a listener that calls CompleteLevel from inside OnLevelFailed gets
    // nowhere.
    isLevelEnded = true;
    engine::Log("<color='purple'>LevelEventsManager OnLevelFailed</color>");
    OnLevelFailed.Raise();
}

void LevelController::CompleteLevel() {
    if (isLevelEnded) return;
    isLevelEnded = true;
    engine::Log("<color='purple'>LevelEventsManager OnLevelCompleted</color>");
    OnLevelCompleted.Raise();
}

void LevelController::DrawLevel() {
    if (isLevelEnded) return;
    isLevelEnded = true;
    engine::Log("<color='purple'>LevelEventsManager OnLevelDraw</color>");
    OnLevelDraw.Raise();
}

void LevelController::StageLoaded() {
    engine::Log("<color='purple'>LevelEventsManager OnStageLoaded: </color>");
    OnStageLoaded.Raise();
}

void LevelController::CompleteStage(Stage stage) {
    // Not held back by isLevelEnded: a stage can be reported after the level's end, and the same
    // stage twice.
    engine::Log("<color='purple'>LevelEventsManager OnStageCompleted: </color>" +
                std::string(ToString(stage)));
    OnStageCompleted.Raise(stage);
}

void LevelController::ChangeStage(Stage stage) {
    engine::Log("<color='purple'>LevelEventsManager OnStageChanged: </color>" +
                std::string(ToString(stage)));
    OnStageChanged.Raise(stage);
}

void LevelController::ChangeLevel(int nLevel) {
    engine::Log("<color='purple'>LevelEventsManager OnLevelChanged: </color>" +
                std::to_string(nLevel));
    OnLevelChanged.Raise(nLevel);
}

}  // namespace game
