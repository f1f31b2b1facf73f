#include "game/runner/camera_controller.h"

#include "engine/core/scene.h"
#include "engine/core/smooth_damp.h"
#include "engine/core/time.h"
#include "engine/event/event.h"
#include "engine/render/camera.h"
#include "engine/spline/spline_follower.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/runner/player_controller.h"

namespace game {

namespace {
constexpr float kOrthographicSize = 10;
constexpr float kTiltSeconds = 1;

using engine::Wire;
}  // namespace

void CameraController::Awake() {
    v3StartLocalEulerAngles = transform().localEulerAngles();
    camera = object().GetComponentInChildren<engine::Camera>(true);
}

void CameraController::OnEnable() {
    Subscribe(true);
}

void CameraController::OnDisable() {
    Subscribe(false);
}

void CameraController::Subscribe(bool on) {
    if (auto* gm = GameMotor::Instance()) {
        Wire(on, gm->OnPrepareNewGame, this, &CameraController::OnPrepareNewGame);
        Wire(on, gm->OnFinishGame, this, &CameraController::OnFinishGame);
    }
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->controller) return;
    LevelController& c = *lm->controller;
    Wire(on, c.OnStageChanged, this, &CameraController::OnStageChanged);
    Wire(on, c.OnFirstTouchOccured, this, &CameraController::OnFirstTouchOccured);
    Wire(on, c.OnPlayerReachedRoadEnd, this, &CameraController::OnPlayerReachedRoadEnd);
}

void CameraController::SetPlayer(engine::Object* go, bool bResetPosition) {
    if (go && go->IsDestroyPending()) go = nullptr;
    goPlayer.Reset(go);
    if (!go) return;
    if (bResetPosition) ResetCameraPosition();
    playerFollower.Reset(go->GetComponent<engine::SplineFollower>());
}

void CameraController::ResetCameraPosition() {
    StopAllSequences();
    if (camShakeTweener) scene().tweens().Complete(camShakeTweener);
    camShakeTweener = {};
    bFollowingPlayer = false;
    transform().SetLocalPosition({0, 14.5f, 2});
}

void CameraController::ResetCameraRotation() {
    transform().SetLocalEulerAngles({90, 0, 0});
}

void CameraController::ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                                   float fRandomness, bool bFadeOut) {
    StartSequence(Shake(fDelay, fDuration, fStrength, nVibrato, fRandomness, bFadeOut));
}

engine::Sequence CameraController::Shake(float fDelay, float fDuration, float fStrength,
                                         int nVibrato, float fRandomness, bool bFadeOut) {
    if (fDelay > 0)
        co_await engine::WaitSeconds{fDelay};
    else
        co_await engine::NextFrame();
    if (camera)
        camShakeTweener = scene().tweens().ShakePosition(camera->transform(), fDuration, fStrength,
                                                         nVibrato, fRandomness, bFadeOut);
}

void CameraController::SetOrthographic(bool bOrtho) {
    if (!camera) return;
    camera->SetOrthographic(bOrtho);
    if (bOrtho) camera->orthographicSize = kOrthographicSize;
}

void CameraController::OnPrepareNewGame(bool /*isLevelPassed*/) {
    auto& tweens = scene().tweens();
    tweens.Complete(&transform());
    tweens.Kill(this);  // an offset drive of the level before must not outlive it
    ResetCameraPosition();
    ResetCameraRotation();
    bFollowingPlayer = false;
    bRunStarted = false;
    bIsPlayerReachedRoadEnd = false;
    SetOrthographic(true);
    transform().SetLocalPosition({0, 11, 2});
    transform().SetLocalEulerAngles({90, 0, 0});
}

void CameraController::OnFinishGame(bool /*bWin*/) {
    bFollowingPlayer = false;
}

void CameraController::OnFirstTouchOccured() {
    bRunStarted = true;
}

void CameraController::OnPlayerReachedRoadEnd(double /*dPercent*/) {
    bIsPlayerReachedRoadEnd = true;
    scene().tweens().LocalRotate(transform(), {30.5f, 0, 0}, kTiltSeconds);
}

void CameraController::OnStageChanged(Stage s) {
    stage = s;
    auto& tweens = scene().tweens();
    if (s == Stage::Merge) {
        tweens.Kill(this);
        v3StartOffset = v3StartOffsetDefault;
        bFollowingPlayer = false;
        SetOrthographic(true);
        transform().SetLocalEulerAngles({90, 0, 0});
        return;
    }
    if (s != Stage::PreRun && s != Stage::LevelRun) return;

    // The offset drives are keyed to this controller, not to the rig's transform, so
    // finishing the rig's tweens below leaves them running.
    tweens.Kill(this);
    float fFromAngle = 90, fToAngle = 65;
    if (s == Stage::PreRun) {
        tweens.Value(0.5f, 1, kTiltSeconds,
                     [this](float x) {
                         v3StartOffset = {0, 14.5f, -8 * x};
                     })
            .SetTarget(this);
    } else {
        tweens
            .Value(0, 1, kTiltSeconds,
                   [this](float x) {
                       v3StartOffset = {0, 13.5f, -8 - 4 * engine::Clamp01(x)};
                   })
            .SetTarget(this);
        auto* lm = LevelManager::Instance();
        SetPlayer(lm && lm->player ? &lm->player->object() : nullptr, false);
        fFromAngle = 65;
        fToAngle = 38.5f;
    }
    bFollowingPlayer = true;
    tweens.Complete(&transform());
    tweens.LocalRotate(transform(), {fToAngle, 0, 0}, kTiltSeconds)
        .From(engine::Vec3{fFromAngle, 0, 0});
    SetOrthographic(false);
}

void CameraController::LateUpdate() {
    if (stage != Stage::PreRun && stage != Stage::LevelRun) return;
    engine::Object* target = goPlayer.Get();
    if (!target || target->IsDestroyPending() || !bFollowingPlayer) return;

    engine::Vec3 o = v3StartOffset;
    const engine::Transform& t = target->transform();
    engine::Vec3 P = t.position();
    auto* lm = LevelManager::Instance();
    if (lm && lm->stage == Stage::PreRun) P.x = 0;
    engine::Vec3 F = t.forward(), R = t.right(), U = t.up();
    if (bIsInCleaningStage) {
        o.z += 7.5f;
        o.y += 3.5f;
    }
    engine::Vec3 desired;
    if (bIsPlayerReachedRoadEnd) {
        desired = t.position() + F * (o.z - 5.5f) + R * o.x + U * (o.y + 2);
        desired.x = 0;
    } else {
        desired = P + F * o.z + R * o.x + U * o.y;
        if (bIsInCleaningStage) desired.x = 0;
    }
    float smooth = bIsInCleaningStage ? fSmoothTimeInCleaningStage : fSmoothTime;
    transform().SetPosition(engine::SmoothDamp(transform().position(), desired, v3Velocity, smooth,
                                               engine::Time::deltaTime()));
}

}  // namespace game
