/*
 * Keeps an object at a fixed percent by routing the setters through Apply, which evaluates the
 * spline only when the spline, its version, the percent or the rotation offset differs from what
 * spot_ holds. The motion offset is added afterwards, so changing it alone costs no evaluation.
 * Update calls Apply again when the spline's version has moved on from the one last applied.
 */
#include "engine/spline/spline_positioner.h"

#include "engine/core/bit_cast.h"
#include "engine/core/object.h"
#include "engine/spline/spline_motion.h"

namespace engine {

void SplinePositioner::SetSpline(Spline* spline) {
    spline_.Reset(spline);
    // Versions are counted per spline, so a new spline could match the kept number by chance.
    spot_.valid = false;
    Apply();
}

void SplinePositioner::SetPercent(double percent) {
    percent_ = percent < 0 ? 0 : (percent > 1 ? 1 : percent);
    Apply();
}

void SplinePositioner::SetMotionOffset(Vec2 offset) {
    motionOffset_ = offset;
    Apply();
}

void SplinePositioner::SetRotationOffset(Vec3 degrees) {
    rotationOffset_ = degrees;
    Apply();
}

// Switching off leaves the object's present rotation as it is.
void SplinePositioner::SetApplyRotation(bool apply) {
    applyRotation_ = apply;
    Apply();
}

void SplinePositioner::Apply() {
    const Spline* s = spline();
    if (!s) return;
    // Cleared only past the null check: without a spline, a waiting offset goes on waiting.
    unplaced_ = false;
    if (!spot_.valid || spot_.version != s->version() || !SameBits(spot_.percent, percent_) ||
        !SameBits(spot_.rotationOffset, rotationOffset_)) {
        spot_.sample = s->Evaluate(percent_);
        spot_.facing =
            detail::FacingOnSpline(spot_.sample, rotationOffset_, SplineDirection::Forward);
        spot_.valid = true;
        spot_.version = s->version();
        spot_.percent = percent_;
        spot_.rotationOffset = rotationOffset_;
    }
    Transform& tr = transform();
    tr.SetPosition(detail::OffsetOnSpline(spot_.sample, motionOffset_));
    if (applyRotation_) Face(tr);
    appliedVersion_ = s->version();
}

void SplinePositioner::Face(Transform& tr) {
    // SetRotation's own sum, skipped where it would give what the transform already holds: a
    // sweep moves its object sideways, frame after frame, under the same parent and facing.
    const Transform* parent = tr.parent();
    const Quat parentRotation = parent ? parent->rotation() : Quat{};
    // Comparing the local rotation too catches an object that something else has turned since.
    if (faced_.valid && faced_.parent == parent &&
        SameBits(faced_.parentRotation, parentRotation) && SameBits(faced_.facing, spot_.facing) &&
        SameBits(faced_.local, tr.localRotation()))
        return;
    tr.SetRotation(spot_.facing);
    // The local rotation is read back after the set, so the next comparison uses what the
    // transform really stored.
    faced_ = {true, parent, parentRotation, spot_.facing, tr.localRotation()};
}

void SplinePositioner::Update() {
    // Where no spline changed, neither did this one.
    if (seenChanges_ == Spline::changesOfAll()) return;
    // Noted even when another spline changed, so the version check runs once per round of changes.
    seenChanges_ = Spline::changesOfAll();
    const Spline* s = spline();
    if (s && s->version() != appliedVersion_) Apply();
}

void SplinePositioner::OnDisable() {
    // Does nothing unless an offset from SetMotionOffsetUnplaced is still waiting.
    PlaceNow();
}

}  // namespace engine
