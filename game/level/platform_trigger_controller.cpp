/*
 * Reports a runner's first touch to the hub and ignores its later ones. Contacts count only while
 * the game is playing and after the first-touch event has armed the trigger. Preparing a new game
 * disarms it and forgets the counted runners, so they can use it again.
 */
#include "game/level/platform_trigger_controller.h"

#include "engine/core/object.h"
#include "engine/render/renderer.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

void PlatformTriggerController::Awake() {
    if (!mr) mr = object().GetComponent<engine::MeshRenderer>();
}

void PlatformTriggerController::OnEnable() {
    GameMotor& motor = GameMotor::Get();
    Listen(motor.OnPrepareNewGame, this, &PlatformTriggerController::OnPrepareNewGame);
    Listen(motor.OnStartGame, this, &PlatformTriggerController::OnStartGame);
    Listen(LevelManager::Hub().OnFirstTouchOccured, this,
           &PlatformTriggerController::OnFirstTouchOccured);
}

void PlatformTriggerController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
    counted.Clear();
}

void PlatformTriggerController::OnFirstTouchOccured() {
    bIsEnabled = true;
}

void PlatformTriggerController::PlayerHitPlatformTrigger() {
    HapticsHelper::ShortStrongPulse();
}

void PlatformTriggerController::OnRunnerContact(engine::Object& runnerPart) {
    if (!GameMotor::Get().IsPlaying() || !bIsEnabled) return;
    // Asked after the guards because Add records the runner: a touch ignored while disarmed must
    // not use up its one count.
    if (!counted.Add(RunnerOf(runnerPart))) return;
    HapticsHelper::ShortStrongPulse();
    LevelManager::Hub().PlayerHitPlatformTrigger(this);
}

}  // namespace game
