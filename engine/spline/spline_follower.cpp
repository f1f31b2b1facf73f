/*
 * Turns a distance or a percent into a place on the spline and puts the object there. Update feeds
 * Move, which converts the follower's percent to a spline percent, travels, clips the result back,
 * and places the object before raising node and end events. SetPercent goes straight to the
 * placing step, ApplyMotion, which the offset and clip setters also use once placed_ is set. The
 * sample, turn and facing in kept_ carry over between placings, so whatever changes their inputs
 * must show in the comparisons there.
 */
#include "engine/spline/spline_follower.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/bit_cast.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/spline/spline_motion.h"

namespace engine {

namespace {
// A node this close ahead of where a move starts counts as the start: percents converted
// through a clip range may come back a hair short of where they were set.
constexpr double kNodeEpsilon = 1e-9;

double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

SplineFollower::SplineFollower() {
    passed_.reserve(4);
}

// Null detaches the follower. Nothing is placed here; the rebuild only takes the table's cost now
// rather than in the first move.
void SplineFollower::SetSpline(Spline* spline) {
    spline_.Reset(spline);
    kept_.sampleKept = false;  // another spline may hold the same version number
    if (spline) spline->Rebuild();
}

void SplineFollower::SetDirection(SplineDirection direction) {
    ENGINE_ASSERT(direction != SplineDirection::None,
                  "SplineFollower::SetDirection takes Forward or Backward");
    direction_ = direction;
}

void SplineFollower::SetClipRange(double from, double to) {
    from = Clamp01(from);
    to = Clamp01(to);
    if (to < from) {
        Log("SplineFollower: clip range ends before it starts; using an empty range at its start");
        // A range of 0.8 to 0.3 becomes 0.8 to 0.8, where ClipPercent gives 0 for every input.
        to = from;
    }
    clipFrom_ = from;
    clipTo_ = to;
    if (placed_) ApplyMotion();
}

// With a clip range of 0.2 to 0.6, spline percent 0.3 gives 0.1 / 0.4 = 0.25. Places outside the
// range come back as 0 or 1, which is what stops Move and Travel at the clip's edges.
double SplineFollower::ClipPercent(double splinePercent) const {
    const double span = clipTo_ - clipFrom_;
    if (span <= 0 || splinePercent <= clipFrom_) return 0;
    if (splinePercent >= clipTo_) return 1;
    return (splinePercent - clipFrom_) / span;
}

// The ends return the stored bounds themselves, so rounding cannot put the object slightly off
// them.
double SplineFollower::UnclipPercent(double followerPercent) const {
    if (followerPercent <= 0) return clipFrom_;
    if (followerPercent >= 1) return clipTo_;
    return clipFrom_ + followerPercent * (clipTo_ - clipFrom_);
}

void SplineFollower::SetMotionOffset(Vec2 offset) {
    motionOffset_ = offset;
    if (placed_) ApplyMotion();
}

void SplineFollower::SetRotationOffset(Vec3 degrees) {
    rotationOffset_ = degrees;
    if (placed_) ApplyMotion();
}

void SplineFollower::SetPercent(double percent) {
    percent_ = Clamp01(percent);
    ApplyMotion();
}

double SplineFollower::Travel(double start, double distance, SplineDirection direction) const {
    const Spline* s = spline();
    if (!s) return Clamp01(start);
    return ClipPercent(s->Travel(UnclipPercent(start), distance, direction));
}

void SplineFollower::Move(double distance) {
    Spline* s = spline();
    if (!s) return;
    // Two negatives cancel: -2 units while facing Backward is a step of +2 along the spline.
    const double step = distance * static_cast<int>(direction_);
    const double before = percent_;
    const double from = UnclipPercent(before);
    percent_ = ClipPercent(s->Travel(from, step));
    // Converted back from the clipped percent, so nodes beyond the clip's edge are not reported
    // even though the spline itself went further.
    const double to = UnclipPercent(percent_);
    const bool atEnd = step > 0 && before < 1 && percent_ >= 1;
    const bool atBeginning = step < 0 && before > 0 && percent_ <= 0;
    // Copied because handlers run before the end events and may change percent_.
    const double arrived = percent_;
    ApplyMotion();
    passed_.clear();
    if (step != 0) CollectNodes(*s, from, to);
    if (!passed_.empty()) OnNodePassed.Raise(std::span<const NodePass>(passed_));
    if (spline() != s) return;  // a node handler put it on another spline
    if (atEnd) OnEndReached.Raise(arrived);
    if (atBeginning) OnBeginningReached.Raise(arrived);
}

// Fills passed_ with nodes after `from` up to and including `to`. Moving 0.5 to 0.7 takes a node
// at 0.7 but not one at 0.5, and the next move, starting at 0.7, leaves it out.
void SplineFollower::CollectNodes(const Spline& s, double from, double to) {
    const std::span<const Spline::NodeLink> links = s.nodes();
    // Mostly a node is not in the move's way: whether it is switched on is asked only then.
    auto consider = [&](const Spline::NodeLink& link) {
        if (link.pointIndex >= s.PointCount()) return;
        const double q = s.GetPointPercent(link.pointIndex);
        const bool passed =
            to > from ? (q > from + kNodeEpsilon && q <= to) : (q < from - kNodeEpsilon && q >= to);
        if (passed && link.node->isActiveAndEnabled())
            passed_.push_back({link.node, link.pointIndex});
    };
    // Links are in point order, so a backward move walks them in reverse to report nodes as it
    // meets them.
    if (to > from)
        for (const auto& link : links) consider(link);
    else
        for (auto it = links.rbegin(); it != links.rend(); ++it) consider(*it);
}

void SplineFollower::ApplyMotion() {
    const Spline* s = spline();
    if (!s) return;
    const double at = UnclipPercent(percent_);
    if (!kept_.sampleKept || kept_.version != s->version() || !SameBits(kept_.percent, at)) {
        sample_ = s->Evaluate(at);
        kept_.sampleKept = true;
        kept_.version = s->version();
        kept_.percent = at;
        // The facing was worked out from the old sample.
        kept_.facingKept = false;
    }
    Transform& tr = transform();
    // The motion offset is no part of what is kept, so the position is set on each placing.
    tr.SetPosition(detail::OffsetOnSpline(sample_, motionOffset_));
    if (applyRotation_) {
        if (!kept_.turnKept || !SameBits(kept_.rotationOffset, rotationOffset_)) {
            kept_.turn = Quat::Euler(rotationOffset_);
            kept_.turnKept = true;
            kept_.rotationOffset = rotationOffset_;
            kept_.facingKept = false;
        }
        if (!kept_.facingKept || kept_.direction != direction_) {
            kept_.facing = detail::FacingOnSpline(sample_, kept_.turn, direction_);
            kept_.facingKept = true;
            kept_.direction = direction_;
        }
        tr.SetRotation(kept_.facing);
    }
    // From here on the offset and clip setters place the object themselves.
    placed_ = true;
    OnMotionApplied.Raise();
}

void SplineFollower::Start() {
    const Spline* s = spline();
    // Project searches the whole curve; a nearest spot outside the clip range becomes the closer
    // clip end.
    if (!placed_ && autoStartPosition_ && s)
        percent_ = ClipPercent(s->Project(transform().position()));
}

void SplineFollower::Update() {
    // Move places the object even for a zero distance, so a speed of 0 must stop here to leave an
    // unplaced object alone.
    if (!follow_ || followSpeed_ == 0 || !spline()) return;
    Move(static_cast<double>(followSpeed_) * Time::deltaTime());
}

}  // namespace engine
