#pragma once
// SplineFollower: carries its object along a spline at a speed, every Update (frame step 4).
//
// Clip range: the follower runs over the part of the spline from clipFrom to clipTo (spline
// percents), and its own percent 0..1 maps onto that part. GetPercent/SetPercent/Travel and
// the event percents are the follower's own; ClipPercent and UnclipPercent convert.
//
// Holding the object: the follower takes hold of its object the first time it places it
// (moving at a non-zero speed, Move or SetPercent). Until then the object stays where it
// was put, whatever spline, clip range or offsets are set. Once held, changing the offsets
// or the clip range places it again at once; a new spline or direction shows at the next
// move. Every placing raises OnMotionApplied.
//
// On Start, a follower that has not been placed yet takes the percent of the spot nearest
// its object (SetAutoStartPosition(false) keeps 0) without moving it.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/event/event.h"
#include "engine/spline/node.h"
#include "engine/spline/spline.h"

namespace engine {

class SplineFollower : public Component {
  public:
    SplineFollower();

    // Brings the spline's length table up to date at once. Keeps the follower's percent.
    void SetSpline(Spline* spline);
    Spline* spline() const { return spline_.Get(); }

    float followSpeed() const { return followSpeed_; }  // units/s; negative runs backwards
    void SetFollowSpeed(float unitsPerSecond) { followSpeed_ = unitsPerSecond; }
    bool follow() const { return follow_; }  // off: Update leaves it where it is
    void SetFollow(bool follow) { follow_ = follow; }
    SplineDirection direction() const { return direction_; }
    void SetDirection(SplineDirection direction);
    bool applyRotation() const { return applyRotation_; }  // turn to the spline's direction
    void SetApplyRotation(bool apply) { applyRotation_ = apply; }
    bool autoStartPosition() const { return autoStartPosition_; }
    void SetAutoStartPosition(bool on) { autoStartPosition_ = on; }

    double clipFrom() const { return clipFrom_; }
    double clipTo() const { return clipTo_; }
    // Spline percents, clamped to 0..1; a `to` below `from` is raised to `from` (and logged).
    void SetClipRange(double from, double to);
    double ClipPercent(double splinePercent) const;      // spline percent -> follower's
    double UnclipPercent(double followerPercent) const;  // follower's -> spline percent

    Vec2 motionOffset() const { return motionOffset_; }  // x sideways, y up, in world units
    void SetMotionOffset(Vec2 offset);
    Vec3 rotationOffset() const { return rotationOffset_; }  // Euler degrees
    void SetRotationOffset(Vec3 degrees);

    double GetPercent() const { return percent_; }
    // Places the object at once; passes no nodes and reaches no end.
    void SetPercent(double percent);
    // Goes `distance` units in the follower's direction (negative: the other way), as a
    // frame of following does, with its node, end and beginning events.
    void Move(double distance);
    // The follower's percent `distance` units from `start` in `direction`, within the clip range.
    double Travel(double start, double distance, SplineDirection direction) const;
    // The sample the object was last placed at.
    const SplineSample& sample() const { return sample_; }

    void Start() override;
    void Update() override;

    // Raised with the follower's percent (1 or 0) when a move arrives at the end of the clip
    // range going forward, or at its start going backward; not again while it stays there.
    Event<double> OnEndReached;
    Event<double> OnBeginningReached;
    // The node points a move went past, in the order it met them. The move's starting point
    // does not count, so a follower set onto a node and moving on does not pass it again.
    Event<std::span<const NodePass>> OnNodePassed;
    // After each placing of the object.
    Event<> OnMotionApplied;

  private:
    void ApplyMotion();
    void CollectNodes(const Spline& s, double from, double to);

    Handle<Spline> spline_;
    float followSpeed_ = 0;
    bool follow_ = true;
    bool applyRotation_ = true;
    bool autoStartPosition_ = true;
    bool placed_ = false;
    SplineDirection direction_ = SplineDirection::Forward;
    double clipFrom_ = 0, clipTo_ = 1;
    Vec2 motionOffset_;
    Vec3 rotationOffset_;
    double percent_ = 0;
    SplineSample sample_;
    std::vector<NodePass> passed_;  // reused by every move
    // What a placing works out, kept while what it comes from holds to the bit: a frame's move
    // and offset change often ask for one spot, and the rotation offset seldom changes.
    struct Kept {
        bool sampleKept = false;  // sample_ is the spline's at `percent` in its `version`
        bool turnKept = false;    // `turn` is the Euler rotation of `rotationOffset`
        bool facingKept = false;  // `facing` is sample_'s, turned, for `direction`
        uint32_t version = 0;
        double percent = 0;
        Vec3 rotationOffset;
        SplineDirection direction = SplineDirection::Forward;
        Quat turn, facing;
    };
    Kept kept_;
};

}  // namespace engine
