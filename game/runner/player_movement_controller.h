#pragma once
// Moves the runner through the run stage. On the road a spline follower carries it at the
// follow speed while the player's drag steers its sideways offset, and it changes splines at
// bonus-road junctions. Past the end of the road it walks by its own transform across the
// finish blocks until it reaches the podium. Also runs the speed-up pads, the jump ramps, the
// push-back after an obstacle and the backward slide of a failed level.
#include <array>
#include <cstdint>
#include <span>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/event/event.h"
#include "engine/input/drag_gesture.h"
#include "engine/seq/sequence.h"
#include "engine/spline/node.h"
#include "engine/tween/ease.h"

namespace engine {
class Object;
class Rigidbody;
class Spline;
class SplineFollower;
class Transform;
}  // namespace engine

namespace game {

class LevelEndLineController;
class PlatformTriggerController;
class PlayerController;

// Which spline the runner is on.
enum class MovementSpline { MAIN = 0, LEFT = 1, RIGHT = 2 };

class PlayerMovementController : public engine::Component {
  public:
    using OnRoadEndReachedDelegate = engine::Event<double>;  // dPercent, 0..1

    static constexpr float kJumpUpDuration = 0.5f;   // seconds up, and as long down
    static constexpr float kJumpHeight = 7.5f;       // local units of the model holder
    static constexpr float kSpeedUpFactor = 0.75f;   // of the bonus-road speed
    static constexpr float kPushBackFactor = -0.5f;  // of the road speed, for a second
    static constexpr float kFailSlideSpeed = 1.5f;   // units per second backwards

    // Raised when the follower arrives at the end of its spline.
    OnRoadEndReachedDelegate OnRoadEndReached;

    MovementSpline movementSpline = MovementSpline::MAIN;
    engine::SplineFollower* splineFollower = nullptr;  // on this object
    engine::Handle<engine::Object> goTarget;  // moved by the transform step instead of this
    engine::Rigidbody* rb = nullptr;
    engine::Space Space = engine::Space::World;  // Self: drags turn from the moved object's axes
    engine::Vec3 DirectionA = engine::Vec3::Right();  // where a drag's x goes
    engine::Vec3 DirectionB = engine::Vec3::Zero();   // where a drag's y goes
    float Multiplier = 0.02f;                         // world units per unit of drag
    float Dampening = 50;         // rate stored drag is applied at; negative applies it at once
    bool ScaleByTime = false;     // drags also times the frame's delta
    engine::Vec2 remainingDelta;  // drag received, not yet applied
    engine::DragGesture* dragSource = nullptr;   // on this object
    float fAllowedHorizontalMovementLength = 4;  // half-width of the steering band
    float fDefaultFollowSpeed = 4;               // road units per second
    float fCleaningStageFollowSpeed = 1;
    float fBonusRoadFollowSpeed = 10;
    float fSpeedUpDuration = 3;  // seconds
    float fSpeedUpTimer = 0;     // seconds of speed-up left
    bool bIsFollowing = false;
    double _lastPercent = 0;
    engine::Ease easeJumpUp = engine::Ease::OutFlash;
    engine::Ease easeJumpDown = engine::Ease::InFlash;
    bool bIsPlayerStoppedAtLevelEndLine = false;
    engine::Vec3 v3RoadEndPosition;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    // Called each frame by the player: on the road, then past its end.
    void SplineMove(float fDeltaTime);
    void TransformMove(float fDeltaTime);

    // Forwarded by the player.
    void OnFirstTouchOccured();
    void OnFinishGame(bool bWin);
    void OnPlayerHitPlatformTrigger(PlatformTriggerController* platformTrigger);
    void OnPlayerSwitchedSpline(PlayerController* character, engine::Spline* splineFrom,
                                engine::Spline* splineTo);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);
    void OnPlayerReachedRoadEnd(double dPercent);
    void AnimateFail(bool bIsAttacked);
    void ApplyObstaclePushBack();
    void OnLevelCompleted();

    void SetFollowSpeed(float f);
    float GetFollowSpeed() const;
    float GetDefaultFollowSpeed() const { return fDefaultFollowSpeed; }
    // Along the spline at the default speed, or held where it is.
    void StartFollowing();
    void StopFollowing();
    bool IsFollowing() const { return bIsFollowing; }
    void SetSplineFollowing(bool b);
    void SetTarget(engine::Object* go) { goTarget.Reset(go); }

    // Drag input.
    void TranslateAB(engine::Vec2 magnitude);
    void TranslateA(float magnitude);
    void TranslateB(float magnitude);
    void Translate(engine::Vec3 vector);
    void TranslateWorld(engine::Vec3 vector);

    // The share of stored drag applied over t seconds at rate d.
    static float SmoothingFactor(float d, float t);

  private:
    void StartFromWhereItStands();
    void ListenToFollower();
    engine::Transform& MovedTransform();
    engine::Transform* ModelHolder();
    bool InsideBand(float x) const;

    // Follower events.
    void OnFollowerEndReached(double dPercent);
    void OnFollowerNodePassed(std::span<const engine::NodePass> passed);
    void StorePercent();
    void StorePercentAt(double dPercent);

    void SwitchSpline(const engine::Node::Connection& from, const engine::Node::Connection& to);
    void PassBonusRoad(engine::Spline* spline);

    engine::Sequence PushBack();
    engine::Sequence FailSlide();

    // SmoothingFactor for the inputs' bits last asked: rate and frame time seldom change.
    float KeptSmoothingFactor(float d, float t);
    std::array<uint32_t, 2> factorInputs{};
    float fFactor = 0;
    bool bFactorKept = false;

    float fFinishBlocksSpeed = 6;  // units per second across the finish blocks
    bool bStarted = false;         // the start-time subscriptions are in place
};

}  // namespace game
