/*
 * Drives a road pickup through a game, with bIsEnabled as the gate. Preparing a game clears the
 * flag and halts the pickup, the first touch sets it and sends the forward-moving kind along the
 * spline, and a runner's contact or a cleaning area clears it again. Starting and stopping work
 * through the follower's speed, while its follow switch is turned on in Awake. A runner's contact
 * is reported to the hub; the spline's end and cleaning areas lead to the shrinking exit.
 */
#include "game/level/collectible_controller.h"

#include <span>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/random/random.h"
#include "engine/render/line_renderer.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/road_content.h"
#include "game/runner/player_controller.h"
#include "game/util/pooling_manager.h"

namespace game {

void CollectibleController::Awake() {
    const LevelManager& lm = LevelManager::Get();
    fDefaultFollowSpeed = lm.levelMetaData.fMovingCollectibleForwardSpeedDefault;
    splineFollower = object().GetOrAddComponent<engine::SplineFollower>();
    splineFollower->SetSpline(lm.spline);
    splineFollower->SetDirection(engine::SplineDirection::Forward);
    splineFollower->SetFollow(true);
    splineFollower->SetApplyRotation(true);
    SetTrailEmitting(false);
    // Has to come after the follower is set up: this brings its speed to zero, which holds the
    // pickup still although following is on.
    OnPrepareNewGame(false);
}

void CollectibleController::OnEnable() {
    GameMotor& motor = GameMotor::Get();
    Listen(motor.OnPrepareNewGame, this, &CollectibleController::OnPrepareNewGame);
    Listen(motor.OnStartGame, this, &CollectibleController::OnStartGame);
    Listen(LevelManager::Hub().OnFirstTouchOccured, this,
           &CollectibleController::OnFirstTouchOccured);
    if (splineFollower)
        Listen(splineFollower->OnEndReached, this, &CollectibleController::OnSplineEndReached);
}

void CollectibleController::Start() {
    // Both ends can be drawn. A level set before Start is replaced here.
    nCollectibleLevel = engine::Random::RangeInclusive(1, 20);
}

void CollectibleController::StartFollowing() {
    bIsFollowing = true;
    SetFollowSpeed(fDefaultFollowSpeed);
}

void CollectibleController::StopFollowing() {
    bIsFollowing = false;
    SetFollowSpeed(0.0f);
}

void CollectibleController::SetFollowSpeed(float f) {
    if (splineFollower) splineFollower->SetFollowSpeed(f);
}

void CollectibleController::SetSplineFollowing(bool b) {
    if (splineFollower) splineFollower->SetFollow(b);
}

void CollectibleController::SetTrailEmitting(bool b) {
    if (trail) trail->emitting = b;
}

void CollectibleController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
    StopFollowing();
}

void CollectibleController::OnFirstTouchOccured() {
    bIsEnabled = true;
    if (collectibleType != CollectibleType::MovingForward) return;
    if (splineFollower) TakeRoadPlace(*splineFollower);
    StartFollowing();
    SetTrailEmitting(true);
}

float CollectibleController::LaserHitInterval(const LevelManager& lm) const {
    return lm.CalculateMeltableHitInterval();
}

// The hub hears of a hit even while the pickup is disabled; only the wobble and the haptic pulse
// depend on the flag.
void CollectibleController::OnLaserHit(LaserBeamController& laserBeam) {
    LevelManager::Hub().LaserCollectibleHit(this, &laserBeam);
    if (!bIsEnabled) return;
    if (trBatteryHolder) {
        engine::TweenManager& tweens = scene().tweens();
        // Ends a wobble still running, so the next punch starts from the rest scale and quick hits
        // don't add up.
        tweens.Complete(trBatteryHolder);
        tweens.PunchScale(*trBatteryHolder, {0.01f, 0.01f, 0.01f}, 0.25f, 10, 1);
    }
    const float now = engine::Time::time();
    // After a pulse at 5.00 s a hit at 5.06 s stays silent and one at 5.12 s pulses again. The
    // starting value of -1 lets a hit at time 0 through.
    if (now - fLastHapticTime >= kHapticInterval) {
        fLastHapticTime = now;
        HapticsHelper::ShortLightPulse();
    }
}

void CollectibleController::OnSplineEndReached(double /*dPercent*/) {
    DestroyAnimated();
}

void CollectibleController::FixedUpdate() {
    if (!bIsEnabled) return;
    if (!GameMotor::Get().IsPlaying() || !LevelManager::Get().datas->bIsFirstTouchOccured) return;
    const int n = engine::Physics::OverlapSphere(
        scene(), transform().position(), kCleaningAreaRadius, acolCleaningArea, lmCleaningArea);
    if (n <= 0) return;
    // Cleared before the exit begins, so the next physics step returns early instead of starting a
    // second shrink.
    bIsEnabled = false;
    DestroyAnimated();
}

void CollectibleController::OnRunnerContact(engine::Object& /*runnerPart*/) {
    if (!bIsEnabled) return;
    if (!GameMotor::Get().IsPlaying()) return;
    // Raised while still enabled: the runner's handler checks that before adding the level.
    LevelManager::Hub().PlayerGrabbedCollectible(&PlayerController::Get(), this);
    StopFollowing();
    // A later contact, such as another part of the same runner, now stops at the first check and
    // isn't counted twice.
    bIsEnabled = false;
    SetTrailEmitting(false);
}

void CollectibleController::DestroyAnimated() {
    engine::Transform& tr = transform();
    // The object stays active during the shrink and is switched off at its end.
    scene().tweens().Scale(tr, engine::Vec3::Zero(), 0.25f).OnComplete([this] {
        object().SetActive(false);
    });
    if (engine::Object* vfx =
            PoolingManager::Get().GetPooledObject(strLayerVFXCollectibleDestroySplash)) {
        vfx->transform().SetPosition(tr.position() + engine::Vec3::Up());
        vfx->SetActive(true);
    }
    HapticsHelper::ShortStrongPulse();
}

}  // namespace game
