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
    nLayerPlayer = engine::Layers::NameToLayer(strLayerPlayer);
    auto* lm = LevelManager::Instance();
    if (lm) fDefaultFollowSpeed = lm->levelMetaData.fMovingCollectibleForwardSpeedDefault;
    splineFollower = object().GetOrAddComponent<engine::SplineFollower>();
    splineFollower->SetSpline(lm ? lm->spline : nullptr);
    splineFollower->SetDirection(engine::SplineDirection::Forward);
    splineFollower->SetFollow(true);
    splineFollower->SetApplyRotation(true);
    SetTrailEmitting(false);
    OnPrepareNewGame(false);
}

void CollectibleController::OnEnable() {
    Subscribe(true);
}

void CollectibleController::OnDisable() {
    Subscribe(false);
}

void CollectibleController::Start() {
    nCollectibleLevel = engine::Random::RangeInclusive(1, 20);
}

void CollectibleController::Subscribe(bool on) {
    if (auto* motor = GameMotor::Instance()) {
        if (on) {
            motor->OnPrepareNewGame.Subscribe(this, &CollectibleController::OnPrepareNewGame);
            motor->OnStartGame.Subscribe(this, &CollectibleController::OnStartGame);
        } else {
            motor->OnPrepareNewGame.Unsubscribe(this, &CollectibleController::OnPrepareNewGame);
            motor->OnStartGame.Unsubscribe(this, &CollectibleController::OnStartGame);
        }
    }
    if (auto* lm = LevelManager::Instance(); lm && lm->controller) {
        LevelController& hub = *lm->controller;
        if (on) {
            hub.OnFirstTouchOccured.Subscribe(this, &CollectibleController::OnFirstTouchOccured);
            hub.OnLaserCollectibleHit.Subscribe(this,
                                                &CollectibleController::OnLaserCollectibleHit);
        } else {
            hub.OnFirstTouchOccured.Unsubscribe(this, &CollectibleController::OnFirstTouchOccured);
            hub.OnLaserCollectibleHit.Unsubscribe(this,
                                                  &CollectibleController::OnLaserCollectibleHit);
        }
    }
    if (splineFollower) {
        if (on)
            splineFollower->OnEndReached.Subscribe(this,
                                                   &CollectibleController::OnSplineEndReached);
        else
            splineFollower->OnEndReached.Unsubscribe(this,
                                                     &CollectibleController::OnSplineEndReached);
    }
}

void CollectibleController::SetFollowing(bool b, bool bSetSplineFollow) {
    bIsFollowing = b;
    if (bSetSplineFollow) SetFollowSpeed(b ? fDefaultFollowSpeed : 0.0f);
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
    SetFollowing(false, true);
}

void CollectibleController::OnFirstTouchOccured() {
    bIsEnabled = true;
    if (collectibleType != CollectibleType::MovingForward) return;
    if (splineFollower) TakeRoadPlace(*splineFollower);
    SetFollowing(true, true);
    SetTrailEmitting(true);
}

void CollectibleController::OnLaserCollectibleHit(CollectibleController* collectible,
                                                  LaserBeamController* /*laserBeam*/) {
    if (collectible != this || !bIsEnabled) return;
    if (trBatteryHolder) {
        engine::TweenManager& tweens = scene().tweens();
        tweens.Complete(trBatteryHolder);
        tweens.PunchScale(*trBatteryHolder, {0.01f, 0.01f, 0.01f}, 0.25f, 10, 1);
    }
    const float now = engine::Time::time();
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
    auto* motor = GameMotor::Instance();
    auto* lm = LevelManager::Instance();
    if (!motor || !motor->IsPlaying() || !lm || !lm->datas || !lm->datas->bIsFirstTouchOccured)
        return;
    const int n = engine::Physics::OverlapSphere(
        scene(), transform().position(), kCleaningAreaRadius, acolCleaningArea, lmCleaningArea);
    if (n <= 0) return;
    bIsEnabled = false;
    DestroyAnimated();
}

void CollectibleController::OnTriggerEnter(engine::Object& other) {
    if (!bIsEnabled || other.layer != nLayerPlayer) return;
    auto* motor = GameMotor::Instance();
    if (!motor || !motor->IsPlaying()) return;
    // Raised while still enabled: the runner's handler checks that before adding the level.
    if (auto* lm = LevelManager::Instance(); lm && lm->controller)
        lm->controller->PlayerGrabbedCollectible(PlayerController::Instance(), this);
    SetFollowing(false, true);
    bIsEnabled = false;
    SetTrailEmitting(false);
}

void CollectibleController::DestroyAnimated() {
    engine::Transform& tr = transform();
    scene().tweens().Scale(tr, engine::Vec3::Zero(), 0.25f).OnComplete([this] {
        object().SetActive(false);
    });
    if (auto* pool = PoolingManager::Instance()) {
        if (engine::Object* vfx = pool->GetPooledObject(strLayerVFXCollectibleDestroySplash)) {
            vfx->transform().SetPosition(tr.position() + engine::Vec3::Up());
            vfx->SetActive(true);
        }
    }
    HapticsHelper::ShortStrongPulse();
}

}  // namespace game
