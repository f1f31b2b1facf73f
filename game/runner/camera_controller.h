#pragma once
// The camera rig. It looks straight down on the board in the merge stage, then follows a
// target from behind and above in perspective, tilting as the stages change.
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_singleton.h"
#include "engine/tween/tween.h"
#include "game/core/stage.h"

namespace engine {
class Camera;
class SplineFollower;
}  // namespace engine

namespace game {

class CameraController : public engine::SceneSingleton<CameraController> {
  public:
    engine::Handle<engine::Object> goPlayer;  // what is followed: the runner or a battery
    engine::Vec3 v3StartOffset;               // in the target's axes; -z is behind it
    engine::Vec3 v3StartOffsetDefault;        // restored in the merge stage
    bool bFollowingPlayer = true;
    float fSmoothTime = 0.15f;                // seconds
    float fSmoothTimeInCleaningStage = 0.3f;  // seconds
    engine::Vec3 v3Velocity;
    engine::Camera* camera = nullptr;  // the main camera, under the rig
    bool bRunStarted = false;
    engine::TweenHandle camShakeTweener;
    bool bIsPlayerReachedRoadEnd = false;
    bool bIsInCleaningStage = false;
    Stage stage = Stage::None;
    // The rig's rotation as the scene placed it: the run view the level manager returns to.
    engine::Vec3 v3StartLocalEulerAngles;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // A destroyed (or destroy-pending) object counts as none.
    void SetPlayer(engine::Object* go, bool bResetPosition);
    void SetFollowingPlayer(bool bVal) { bFollowingPlayer = bVal; }
    bool IsFollowingPlayer() const { return bFollowingPlayer; }
    void ResetCameraPosition();
    void ResetCameraRotation();
    void ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                     float fRandomness, bool bFadeOut);

    void OnPrepareNewGame(bool isLevelPassed);
    void OnFinishGame(bool bWin);
    void OnStageChanged(Stage s);
    void OnFirstTouchOccured();
    void OnPlayerReachedRoadEnd(double dPercent);

  private:
    void Subscribe(bool on);
    void SetOrthographic(bool bOrtho);
    engine::Sequence Shake(float fDelay, float fDuration, float fStrength, int nVibrato,
                           float fRandomness, bool bFadeOut);

    engine::Handle<engine::SplineFollower> playerFollower;  // looked up with the target, kept
};

}  // namespace game
