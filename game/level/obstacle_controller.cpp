/*
 * Counts down the hits an obstacle takes from runners and plays the effect of each. Game events
 * arm it: preparing a new game switches it off, the first touch switches it on. A contact that
 * passes the guards in OnRunnerContact is noted in `touching`, costs one health and goes to the
 * hub. FixedUpdate keeps that list current, so a runner must part from the obstacle before it can
 * hit again.
 */
#include "game/level/obstacle_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

void ObstacleController::Awake() {
    if (!animator) animator = object().GetComponent<engine::Animator>();
}

void ObstacleController::OnEnable() {
    GameMotor& motor = GameMotor::Get();
    Listen(motor.OnPrepareNewGame, this, &ObstacleController::OnPrepareNewGame);
    Listen(motor.OnStartGame, this, &ObstacleController::OnStartGame);
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnFirstTouchOccured, this, &ObstacleController::OnFirstTouchOccured);
    Listen(hub.OnLevelSpawned, this, &ObstacleController::OnLevelSpawned);
}

void ObstacleController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
    touching.Clear();
}

void ObstacleController::OnFirstTouchOccured() {
    bIsEnabled = true;
}

void ObstacleController::OnLevelSpawned() {
    transform().SetLocalScale(engine::Vec3::One() * fObjectScaleFactor);
}

void ObstacleController::FixedUpdate() {
    touching.ForgetSeparated(object());
}

void ObstacleController::OnRunnerContact(engine::Object& runnerPart) {
    if (!GameMotor::Get().IsPlaying() || !bIsEnabled) return;
    // The runner's other colliders arriving while it is still against us are the same hit.
    if (!touching.Add(RunnerOf(runnerPart))) return;

    HapticsHelper::ShortStrongPulse();
    const int h = nHealth;
    nHealth = h - 1;
    // With health 3, h is 3 and then 2 for two hits that only punch; the third comes with h = 1
    // and breaks it.
    if (h >= 2) {
        engine::TweenManager& tweens = scene().tweens();
        engine::Transform& tr = transform();
        // Running tweens are finished first, so a quick second hit doesn't punch from a half-swung
        // pose.
        tweens.Complete(&tr);
        tweens.PunchScale(tr, {0.1f, 0.1f, 0.1f}, 0.5f, 10, 1);
        tweens.PunchRotation(tr, {5, 5, 5}, 0.5f, 10, 1);
    } else {
        if (animator) animator->SetTrigger(strAnimCrash);
        bIsEnabled = false;
    }
    // Told last, so listeners already see the lowered health and, after the breaking hit, a
    // disabled obstacle.
    LevelManager::Hub().PlayerHitObstacle(this);
}

}  // namespace game
