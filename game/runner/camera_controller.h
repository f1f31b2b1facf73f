#pragma once
// The camera rig. In the merge stage it holds the whole board at a tilt in the screen's free
// band between the HUD and the meta panel; then it follows a target from behind and above,
// tilting as the stages change. Perspective throughout, so a stage change never jumps.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/scene_singleton.h"
#include "engine/tween/tween.h"
#include "game/core/stage.h"
#include "game/runner/merge_framing.h"

namespace engine {
class Camera;
class SplineFollower;
}  // namespace engine

namespace game {

class CameraController : public engine::SceneSingleton<CameraController> {
  public:
    // Degrees the merge view looks down from the horizon, and its lens: narrower than the
    // run's, so the back row shows nearly as large as the front one.
    static constexpr float kMergeTilt = 56;
    static constexpr float kMergeFieldOfView = 32;
    // Share of the screen's height (width) kept clear between the board and the band's edges.
    static constexpr float kMergeBandMargin = 0.02f;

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
    float fRunFieldOfView = 60;  // the camera's own, taken at Awake

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    // A destroyed (or destroy-pending) object counts as none.
    void SetPlayer(engine::Object* go, bool bResetPosition);
    void SetFollowingPlayer(bool bVal) { bFollowingPlayer = bVal; }
    bool IsFollowingPlayer() const { return bFollowingPlayer; }
    void ResetCameraPosition();
    void ResetCameraRotation();
    // Puts the rig in the merge view of the board as it is now.
    void FrameMergeBoard();
    // The free band for the board, in screen pixels: above the play view's meta panel, below
    // its money and level; shares of the screen when there is no play view.
    ScreenBand MergeBand() const;
    // The lowest screen y of the hints at rest (they pop in under the HUD); infinite if none.
    float MergeHintBottom() const;
    // What the merge view must show, into `points` (cleared first): the board's cells with the
    // batteries and labels standing on them, and the bin.
    void MergeBoardPoints(std::vector<engine::Vec3>& points) const;
    void ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                     float fRandomness, bool bFadeOut);

    void OnPrepareNewGame(bool isLevelPassed);
    void OnFinishGame(bool bWin);
    void OnStageChanged(Stage s);
    void OnFirstTouchOccured();
    void OnPlayerReachedRoadEnd(double dPercent);

  private:
    engine::Sequence Shake(float fDelay, float fDuration, float fStrength, int nVibrato,
                           float fRandomness, bool bFadeOut);

    engine::Handle<engine::SplineFollower> playerFollower;  // looked up with the target, kept

    // What the merge view was framed for: framed again when any of it changes.
    struct Framing {
        int nWidth = 0, nHeight = 0;
        ScreenBand band;
        float fHintBottom = 0;
        std::vector<engine::Vec3> points;
        engine::Vec3 position;
        bool operator==(const Framing& o) const {
            return nWidth == o.nWidth && nHeight == o.nHeight && band == o.band &&
                   fHintBottom == o.fHintBottom && points == o.points;
        }
    };
    std::optional<Framing> framed_;
    Framing frameCheck_;
    void HoldMergeView();

    // The framing search places the rig some 1,600 times, yet its answer depends only on the
    // framing and the camera's own pose and lens: the bits of those, and the answer for them.
    // A level that shows the same board on the same screen takes the answer again.
    std::vector<uint32_t> framingKey_, memoKey_;
    engine::Vec3 memoPosition_;
    bool FramingKey(const Framing& f, std::vector<uint32_t>& key) const;
};

}  // namespace game
