/*
 * Moves the runner in two ways: along a spline with a sideways offset during the run, then
 * straight ahead by its transform across the finish blocks. Drag events pile up in remainingDelta,
 * and each movement step uses up a share of it, so steering trails smoothly behind the drag. At a
 * junction the code picks a bridge, carries the distance already covered onto the new spline and
 * tells the hub; the switch handler then sets the steering band and speed. OnPlayerReachedRoadEnd
 * has to come before TransformMove, which measures the finish from the position stored there.
 */
#include "game/runner/player_movement_controller.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/bit_cast.h"
#include "engine/core/float_math.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_follower.h"
#include "engine/tween/tween.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/bonus_spline_controller.h"
#include "game/level/junction_switch.h"
#include "game/level/platform_trigger_controller.h"
#include "game/runner/player_controller.h"

namespace game {

namespace {

// A speed from the tuning that would leave the runner standing (or walking backwards) falls
// back to the record's own default, with a line saying so.
float ForwardSpeedOr(const char* field, float value, float fallback) {
    // The finite test is there for infinity, which would pass the comparison with 0; NaN fails
    // either way.
    if (std::isfinite(value) && value > 0) return value;
    engine::Log("<color='orange'>PlayerMovementController</color>: " + std::string(field) + " = " +
                engine::FormatFloat(value) + " cannot be used; using " +
                engine::FormatFloat(fallback));
    return fallback;
}

bool IsPlaying() {
    return GameMotor::Get().IsPlaying();
}

std::string F2(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

}  // namespace

// Gives the share of the remaining drag to use up in t seconds, 1 - e^(-d*t). With d = 10 and t =
// 0.02 that is about 0.18. Two steps of half the time leave the same remainder as one whole step,
// so steering feels alike at different frame rates.
float PlayerMovementController::SmoothingFactor(float d, float t) {
    // Negative dampening turns smoothing off: the whole remainder is taken at once.
    if (d < 0) return 1;
    const float f = 1 - engine::Exp(-d * t);
    // A negative t would make f negative and let the remainder grow; the clamp turns that into no
    // movement.
    return f < 0 ? 0 : (f > 1 ? 1 : f);
}

float PlayerMovementController::KeptSmoothingFactor(float d, float t) {
    // The inputs are compared as bits, not as floats, so a NaN equals itself and counts as
    // unchanged, while 0 and -0 count as different and merely cost one more calculation.
    const std::array<uint32_t, 2> now{engine::BitCast<uint32_t>(d), engine::BitCast<uint32_t>(t)};
    // bFactorKept covers the first call, when factorInputs does not yet describe a calculated
    // factor.
    if (!bFactorKept || now != factorInputs) {
        fFactor = SmoothingFactor(d, t);
        factorInputs = now;
        bFactorKept = true;
    }
    return fFactor;
}

// Both components are fetched or added here because OnEnable subscribes to their events.
void PlayerMovementController::Awake() {
    dragSource = object().GetOrAddComponent<engine::DragGesture>();
    splineFollower = object().GetOrAddComponent<engine::SplineFollower>();

    const LevelManager& lm = LevelManager::Get();
    const LevelMetaDataSO defaults;
    const LevelMetaDataSO& meta = lm.levelMetaData;
    fDefaultFollowSpeed =
        ForwardSpeedOr("fPlayerForwardSpeedDefault", meta.fPlayerForwardSpeedDefault,
                       defaults.fPlayerForwardSpeedDefault);
    fCleaningStageFollowSpeed = meta.fPlayerForwardSpeedInCleaningStage;
    // A walk across the finish blocks that never moves forward would never reach the podium.
    fFinishBlocksSpeed = ForwardSpeedOr("fPlayerForwardSpeedInMultipliersStep",
                                        meta.fPlayerForwardSpeedInMultipliersStep,
                                        defaults.fPlayerForwardSpeedInMultipliersStep);

    if (lm.spline) splineFollower->SetSpline(lm.spline);
    splineFollower->SetDirection(engine::SplineDirection::Forward);
    splineFollower->SetFollow(true);
    splineFollower->SetApplyRotation(true);
    // Following is switched on but the speed is 0, so the runner waits in place until
    // OnFirstTouchOccured gives it a speed.
    splineFollower->SetFollowSpeed(0);

    Multiplier = meta.fPlayerMovementSwerveMultiplierDefault;
}

void PlayerMovementController::OnEnable() {
    if (dragSource) Listen(dragSource->OnDelta, this, &PlayerMovementController::TranslateAB);
    if (splineFollower)
        Listen(splineFollower->OnEndReached, this, &PlayerMovementController::OnFollowerEndReached);
    // The first enable comes before Start, which hooks the follower's steps itself; later enables
    // have to do it here.
    if (bStarted) ListenToFollower();
}

void PlayerMovementController::Start() {
    ListenToFollower();
    bStarted = true;
    const float fRoadWidth = LevelManager::Get().datas->fRoadChunksWidth;
    // Half the road less a margin of 1 on each side: a width of 6 allows x from -2 to 2, and a
    // width of 2 or less allows only 0.
    const float fHalf = fRoadWidth * 0.5f - 1;
    // A road narrower than the margins leaves no room to steer, not a band inside out.
    fAllowedHorizontalMovementLength = std::isfinite(fHalf) && fHalf > 0 ? fHalf : 0;
    rb = object().GetComponent<engine::Rigidbody>();
    SetFollowSpeed(0);
    // SplineMove returns early unless this is set. With the speed at 0 it can shift the runner
    // sideways without the runner advancing.
    bIsFollowing = true;
}

// The follower's steps are heard from the first frame on, after the runner stands where the
// level put it.
void PlayerMovementController::ListenToFollower() {
    if (!splineFollower) return;
    engine::SplineFollower& f = *splineFollower;
    Listen(f.OnNodePassed, this, &PlayerMovementController::OnFollowerNodePassed);
    Listen(f.OnMotionApplied, this, &PlayerMovementController::StorePercent);
    Listen(f.OnBeginningReached, this, &PlayerMovementController::StorePercentAt);
    // The end event has two listeners: the one from OnEnable raises OnRoadEndReached, this one
    // records the percent.
    Listen(f.OnEndReached, this, &PlayerMovementController::StorePercentAt);
}

// SwitchSpline measures from _lastPercent how far the runner has gone past a junction, so it has
// to be renewed after each applied motion.
void PlayerMovementController::StorePercent() {
    if (splineFollower) _lastPercent = splineFollower->GetPercent();
}

// At either end of the spline the percent arrives with the event, so the follower is not asked for
// it.
void PlayerMovementController::StorePercentAt(double dPercent) {
    _lastPercent = dPercent;
}

void PlayerMovementController::OnFollowerEndReached(double dPercent) {
    OnRoadEndReached.Raise(dPercent);
}

// --- Speed and following ---------------------------------------------------------------

void PlayerMovementController::SetFollowSpeed(float f) {
    if (splineFollower) splineFollower->SetFollowSpeed(f);
}

float PlayerMovementController::GetFollowSpeed() const {
    return splineFollower ? splineFollower->followSpeed() : 0.0f;
}

// The flag gates SplineMove while the speed drives the follower, so the two are changed together
// here and in StopFollowing.
void PlayerMovementController::StartFollowing() {
    bIsFollowing = true;
    SetFollowSpeed(fDefaultFollowSpeed);
}

void PlayerMovementController::StopFollowing() {
    bIsFollowing = false;
    SetFollowSpeed(0.0f);
}

void PlayerMovementController::SetSplineFollowing(bool b) {
    if (splineFollower) splineFollower->SetFollow(b);
}

void PlayerMovementController::OnFirstTouchOccured() {
    engine::Log("splineMovement OnLevelRunStarted");
    // The range is widened before a speed is set, so the first moving step already begins at the
    // runner's own place.
    StartFromWhereItStands();
    SetFollowSpeed(fDefaultFollowSpeed);
    StartFollowing();
}

void PlayerMovementController::StartFromWhereItStands() {
    if (!splineFollower || !splineFollower->spline()) return;
    engine::SplineFollower& f = *splineFollower;
    if (f.GetPercent() > 0) return;  // already on its way
    // The runner waits short of the follower's start (the pre-run's finish line); the run
    // begins where it stands rather than snapping it forward in the first frame.
    const double here = f.spline()->Project(f.transform().position());
    // The start only ever moves back: standing at 0.03 with a clip start of 0.05 moves it to 0.03,
    // while standing at 0.07 leaves it at 0.05.
    if (here < f.clipFrom()) f.SetClipRange(here, f.clipTo());
}

void PlayerMovementController::OnFinishGame(bool /*bWin*/) {
    bIsFollowing = false;
    SetFollowSpeed(0);
}

void PlayerMovementController::OnLevelCompleted() {
    bIsFollowing = false;
    SetFollowSpeed(0);
    // OnFinishGame only takes the speed away; here the follower is also told to stop following.
    SetSplineFollowing(false);
}

// --- Drag input -------------------------------------------------------------------------

void PlayerMovementController::TranslateAB(engine::Vec2 magnitude) {
    Translate(DirectionA * magnitude.x + DirectionB * magnitude.y);
}

void PlayerMovementController::TranslateA(float magnitude) {
    Translate(DirectionA * magnitude);
}

void PlayerMovementController::TranslateB(float magnitude) {
    Translate(DirectionB * magnitude);
}

void PlayerMovementController::Translate(engine::Vec3 vector) {
    // TranslateWorld expects world axes, so a vector in Self space is first turned by the rotation
    // of the object being moved.
    if (Space == engine::Space::Self) vector = MovedTransform().rotation() * vector;
    TranslateWorld(vector);
}

void PlayerMovementController::TranslateWorld(engine::Vec3 vector) {
    if (ScaleByTime) vector = vector * engine::Time::deltaTime();
    // Nothing moves yet: the drag is only added to what SplineMove or TransformMove will use up
    // later. With a Multiplier of 2, a drag of 0.5 adds 1. The z part is dropped, since forward
    // motion does not come from dragging.
    remainingDelta = remainingDelta + engine::Vec2{vector.x, vector.y} * Multiplier;
}

// Without a live target the component moves its own object.
engine::Transform& PlayerMovementController::MovedTransform() {
    engine::Object* target = goTarget.Get();
    return target ? target->transform() : transform();
}

// Null when the object has no PlayerController or that has no holder, so callers check before they
// animate.
engine::Transform* PlayerMovementController::ModelHolder() {
    PlayerController* player = object().GetComponent<PlayerController>();
    return player ? player->GetModelHolder() : nullptr;
}

// The edges belong to the band, and 0 belongs to all three. With L = 2, x = -0.5 is allowed on
// MAIN and LEFT but not on RIGHT.
bool PlayerMovementController::InsideBand(float x) const {
    const float L = fAllowedHorizontalMovementLength;
    switch (movementSpline) {
        case MovementSpline::LEFT:
            return -L <= x && x <= 0;
        case MovementSpline::RIGHT:
            return 0 <= x && x <= L;
        case MovementSpline::MAIN:
            break;
    }
    return -L <= x && x <= L;
}

// --- The two movement steps --------------------------------------------------------------

void PlayerMovementController::SplineMove(float fDeltaTime) {
    if (!bIsFollowing || !splineFollower) return;
    engine::SplineFollower& f = *splineFollower;
    const LevelManager& lm = LevelManager::Get();

    if (lm.datas->bIsLevelFinished) {
        // Drift back to the centre line, upright, as the level winds down.
        const float t = engine::Clamp01(3 * fDeltaTime);
        const engine::Vec2 offset = f.motionOffset();
        // An offset of 2 with a frame of 0.02 s gives t = 0.06 and becomes 1.88. The clamp makes a
        // frame longer than a third of a second land on 0 instead of swinging past it.
        f.SetMotionOffset({engine::Lerp(offset.x, 0, t), offset.y});
        const engine::Vec3 rot = f.rotationOffset();
        f.SetRotationOffset({engine::Lerp(rot.x, 0, t), engine::Lerp(rot.y, 0, t), 0});
        return;
    }

    if (fSpeedUpTimer > 0) {
        fSpeedUpTimer -= fDeltaTime;
        // Any overshoot below 0 is thrown away, so the next pad gets its full duration.
        if (fSpeedUpTimer <= 0) {
            fSpeedUpTimer = 0;
            SetFollowSpeed(fDefaultFollowSpeed);
        }
    }

    const float factor = KeptSmoothingFactor(Dampening, fDeltaTime);
    // With a factor of 0.18, a remainder of 1 moves the runner by 0.18 now and leaves 0.82 for
    // later calls.
    const engine::Vec2 newRemaining = remainingDelta * (1 - factor);
    engine::Vec2 offset = f.motionOffset();
    // The height is taken from the level on each call, so vertical drag has no effect on the
    // spline.
    offset.y = lm.fVertOffset;
    // A step that would leave the band is dropped whole rather than clipped at its edge.
    const float x = offset.x + (remainingDelta.x - newRemaining.x);
    if (InsideBand(x)) offset.x = x;
    f.SetMotionOffset(offset);
    // The share is spent even if the band refused the step, so dragging against an edge fades away
    // instead of piling up.
    remainingDelta = newRemaining;
}

void PlayerMovementController::TransformMove(float /*fDeltaTime*/) {
    if (!IsPlaying() || bIsPlayerStoppedAtLevelEndLine) return;
    engine::Transform& tr = MovedTransform();
    const float dt = engine::Time::deltaTime();

    const float factor = KeptSmoothingFactor(Dampening, dt);
    const engine::Vec2 newRemaining = remainingDelta * (1 - factor);
    engine::Vec3 p = tr.position();
    const float x = p.x + (remainingDelta.x - newRemaining.x);
    const float L = fAllowedHorizontalMovementLength;
    // A refused step loses its vertical part too, because both parts sit in the same steered
    // position.
    const bool bSteered = -L <= x && x <= L;
    const engine::Vec3 steered{x, p.y + (remainingDelta.y - newRemaining.y), p.z};
    if (!tr.parent()) {
        // A root stands exactly where it is put: one placing does for both steps.
        tr.SetPosition((bSteered ? steered : p) + tr.forward() * (fFinishBlocksSpeed * dt));
    } else {
        if (bSteered) tr.SetPosition(steered);
        // Under a parent the position passes through the parent's space and may read back slightly
        // different, so the forward step starts from the value read back.
        tr.SetPosition(tr.position() + tr.forward() * (fFinishBlocksSpeed * dt));
    }
    remainingDelta = newRemaining;

    const LevelManager& lm = LevelManager::Get();
    const float fBlockLength = lm.datas->fRoadFinishPtsBlockLength;
    const float fBlocks = static_cast<float>(lm.levelMetaData.nRoadFinishPtsBlocksCount);
    // The finish is measured along world z only: with the road end at z = 100 and 10 blocks of
    // length 5, the walk ends at 150.
    if (tr.position().z >= v3RoadEndPosition.z + fBlockLength * fBlocks) {
        // Set before the event goes out, so the guard at the top already blocks another step, and
        // a second event, while listeners react.
        bIsPlayerStoppedAtLevelEndLine = true;
        LevelManager::Hub().LevelEndPodiumReached();
    }
}

void PlayerMovementController::OnPlayerReachedRoadEnd(double /*dPercent*/) {
    // With the follower off, it no longer competes with TransformMove for the runner's position.
    if (splineFollower) splineFollower->SetEnabled(false);
    v3RoadEndPosition = transform().position();
}

void PlayerMovementController::OnPlayerStoppedAtLevelEndLine(
    LevelEndLineController* /*levelEndLine*/, int /*nDamageLevel*/) {
    // The flag ends the walk in TransformMove; what follows moves only the model inside the
    // runner, so it is skipped when there is no holder.
    bIsPlayerStoppedAtLevelEndLine = true;
    engine::Transform* holder = ModelHolder();
    if (!holder) return;
    engine::TweenManager& tweens = scene().tweens();
    tweens.Complete(holder, true);
    tweens.LocalMoveZ(*holder, -2, 0.5f).SetEase(engine::Ease::OutFlash);
}

// --- Junctions ---------------------------------------------------------------------------

void PlayerMovementController::OnFollowerNodePassed(std::span<const engine::NodePass> passed) {
    // Only the first node passed in a step is looked at, and one without a JunctionSwitch changes
    // nothing.
    if (passed.empty() || !passed.front().node || !splineFollower) return;
    engine::Node& node = *passed.front().node;
    auto* junction = node.object().GetComponent<JunctionSwitch>();
    if (!junction) return;
    const std::vector<engine::Node::Connection>& connections = node.connections();
    const int nConnections = static_cast<int>(connections.size());
    const engine::Spline* current = splineFollower->spline();
    const LevelManager& lm = LevelManager::Get();

    // Each bridge joins two of the node's connections. The first active one that touches the
    // current spline and fits the travel direction is taken, and the search ends there.
    for (JunctionSwitch::Bridge& bridge : junction->bridges) {
        if (!bridge.active || bridge.a == bridge.b) continue;
        // Bridges name connections by index; one past the node's list leads nowhere.
        if (bridge.a < 0 || bridge.b < 0 || bridge.a >= nConnections || bridge.b >= nConnections)
            continue;
        // Finds which connection belongs to the spline being followed, to tell from which end the
        // runner meets the bridge.
        int j = 0;
        for (int i = 0; i < nConnections; ++i) {
            if (connections[static_cast<size_t>(i)].spline == current) {
                j = i;
                break;
            }
        }
        if (j != bridge.a && j != bridge.b) continue;

        engine::Spline* T = connections[static_cast<size_t>(bridge.b)].spline;
        const float x = splineFollower->motionOffset().x;
        // Road 0 is the left one and road 1 the right one. At x = 0.5 road 0 goes by and road 1
        // can be taken; at exactly 0 both go by. A bridge whose b end is the main road skips this
        // test.
        if (T != lm.spline) {
            // The wrong side of the centre line for this bonus road: it goes by.
            if ((T == lm.ascBonusRoadSplines[0] && x >= 0) ||
                (T == lm.ascBonusRoadSplines[1] && x <= 0)) {
                PassBonusRoad(T);
                return;
            }
        }

        const int dir = static_cast<int>(splineFollower->direction());
        // Entering at a needs the direction stored for b, and the other way round below. They are
        // compared as plain numbers, so the bridge's values have to match the numbering of
        // SplineDirection.
        if (j == bridge.a && dir == static_cast<int>(bridge.bDirection)) {
            // Used up before the switch, because hub listeners run inside SwitchSpline and should
            // find this bridge already closed.
            bridge.active = false;
            SwitchSpline(connections[static_cast<size_t>(bridge.a)],
                         connections[static_cast<size_t>(bridge.b)]);
            return;
        }
        if (j == bridge.b && dir == static_cast<int>(bridge.aDirection)) {
            bridge.active = false;
            SwitchSpline(connections[static_cast<size_t>(bridge.b)],
                         connections[static_cast<size_t>(bridge.a)]);
            return;
        }
    }
}

void PlayerMovementController::PassBonusRoad(engine::Spline* spline) {
    if (!spline) return;
    auto* bsc = spline->object().GetComponent<BonusSplineController>();
    if (!bsc) return;
    // Disabled before the event, so listeners see the road already out of play. A spline without
    // this controller raises no event.
    bsc->SetEnabled(false);
    LevelManager::Hub().PlayerPassedBonusRoad(bsc);
}

void PlayerMovementController::SwitchSpline(const engine::Node::Connection& from,
                                            const engine::Node::Connection& to) {
    if (!from.spline || !to.spline || !splineFollower) return;
    engine::SplineFollower& f = *splineFollower;
    // How far the runner already is past the junction, carried over onto the new spline.
    const double dFromPercent = from.spline->GetPointPercent(from.pointIndex);
    // Measured while the follower is still on the old spline, since _lastPercent refers to that
    // one. With the junction at 40 units and the runner at 40.3, d is 0.3 and the runner lands 0.3
    // past the junction on the new spline.
    const double d = from.spline->CalculateLength(dFromPercent, f.UnclipPercent(_lastPercent));

    f.SetSpline(to.spline);
    const double dToPercent = to.spline->GetPointPercent(to.pointIndex);
    const double p = f.ClipPercent(dToPercent);

    const engine::Vec3 fwdFrom = from.spline->Evaluate(dFromPercent).forward;
    const engine::Vec3 fwdTo = to.spline->Evaluate(dToPercent).forward;
    // A negative dot product means the two splines run against each other at the junction.
    // Flipping the direction keeps the runner heading the same way in the world, and it has to
    // happen before Travel, which uses the direction.
    if (engine::Vec3::Dot(fwdFrom, fwdTo) < 0)
        f.SetDirection(f.direction() == engine::SplineDirection::Forward
                           ? engine::SplineDirection::Backward
                           : engine::SplineDirection::Forward);
    f.SetPercent(f.Travel(p, d, f.direction()));

    // Raised last, so handlers find the follower already on the new spline and in its final place.
    LevelManager::Hub().PlayerSwitchedSpline(&PlayerController::Get(), from.spline, to.spline);
}

// Chooses the band that InsideBand tests and the speed for the new road. A spline that is none of
// the three known ones leaves both as they were.
void PlayerMovementController::OnPlayerSwitchedSpline(PlayerController* /*character*/,
                                                      engine::Spline* /*splineFrom*/,
                                                      engine::Spline* splineTo) {
    const LevelManager& lm = LevelManager::Get();
    if (!splineTo) return;
    if (splineTo == lm.spline) {
        movementSpline = MovementSpline::MAIN;
        SetFollowSpeed(fDefaultFollowSpeed);
    } else if (splineTo == lm.ascBonusRoadSplines[0]) {
        movementSpline = MovementSpline::LEFT;
        SetFollowSpeed(fBonusRoadFollowSpeed);
    } else if (splineTo == lm.ascBonusRoadSplines[1]) {
        movementSpline = MovementSpline::RIGHT;
        SetFollowSpeed(fBonusRoadFollowSpeed);
    }
}

// --- Pads, ramps, obstacles and the fail slide ------------------------------------------

void PlayerMovementController::OnPlayerHitPlatformTrigger(
    PlatformTriggerController* platformTrigger) {
    if (!platformTrigger) return;
    switch (platformTrigger->GetPlatformTriggerType()) {
        case PlatformTriggerType::SpeedUp:
            // Time adds up but speed does not: with 0.5 s left, a duration of 2 s makes 2.5 s,
            // while the speed is set to the same value again.
            fSpeedUpTimer += fSpeedUpDuration;
            SetFollowSpeed(fBonusRoadFollowSpeed * kSpeedUpFactor);
            break;
        case PlatformTriggerType::JumpRamp: {
            engine::Transform* holder = ModelHolder();
            if (!holder) break;
            const float fJumpUpDuration = kJumpUpDuration;
            engine::Log(engine::FormatFloat(engine::Time::time()) +
                        " -> jump start - fJumpUpDuration: " + F2(fJumpUpDuration));
            engine::TweenManager& tweens = scene().tweens();
            tweens.Complete(holder, true);
            const engine::Ease down = easeJumpDown;
            // Rise and fall each take fJumpUpDuration, so the whole jump lasts twice that, and the
            // model ends at local height 0.
            tweens.LocalMoveY(*holder, kJumpHeight, fJumpUpDuration)
                .SetEase(easeJumpUp)
                .OnComplete([holder, fJumpUpDuration, down] {
                    engine::Log(engine::FormatFloat(engine::Time::time()) +
                                " -> jump finish - fJumpUpDuration: " + F2(fJumpUpDuration));
                    // The callback works on captured copies and the global tween manager, so it
                    // does not reach back into this component.
                    engine::Tweens().LocalMoveY(*holder, 0, fJumpUpDuration).SetEase(down);
                });
            break;
        }
        case PlatformTriggerType::None:
            break;
    }
}

void PlayerMovementController::ApplyObstaclePushBack() {
    StartSequence(PushBack());
}

// For one second the follower runs at a changed speed without turning the runner, then both
// settings go back to normal.
engine::Sequence PlayerMovementController::PushBack() {
    if (splineFollower) splineFollower->SetApplyRotation(false);
    SetFollowSpeed(kPushBackFactor * fDefaultFollowSpeed);
    // The caller carries on from here, so other handlers may run before the speed is restored.
    co_await engine::WaitSeconds{1};
    SetFollowSpeed(fDefaultFollowSpeed);
    if (splineFollower) splineFollower->SetApplyRotation(true);
}

void PlayerMovementController::AnimateFail(bool bIsAttacked) {
    bIsFollowing = false;
    SetFollowSpeed(0);
    // An attacked runner stops where it is; otherwise it slides for a second. bIsFollowing stays
    // off, so SplineMove does not steer it meanwhile.
    if (bIsAttacked) return;
    StartSequence(FailSlide());
}

engine::Sequence PlayerMovementController::FailSlide() {
    if (splineFollower) {
        // Rotation is switched off before the direction turns, so the runner keeps its facing
        // while it slides backward.
        splineFollower->SetApplyRotation(false);
        splineFollower->SetDirection(engine::SplineDirection::Backward);
    }
    SetFollowSpeed(kFailSlideSpeed);
    co_await engine::WaitSeconds{1};
    // The speed goes to 0 before the direction is restored, so the runner cannot start forward
    // again.
    SetFollowSpeed(0);
    if (splineFollower) {
        splineFollower->SetApplyRotation(true);
        splineFollower->SetDirection(engine::SplineDirection::Forward);
    }
}

}  // namespace game
