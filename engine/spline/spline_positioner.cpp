#include "engine/spline/spline_positioner.h"

#include "engine/core/object.h"
#include "engine/spline/spline_motion.h"

namespace engine {

void SplinePositioner::SetSpline(Spline* spline) {
    spline_.Reset(spline);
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

void SplinePositioner::SetMotionOffsetUnplaced(Vec2 offset) {
    motionOffset_ = offset;
    unplaced_ = spline() != nullptr;  // without a spline no placing would move it anyway
}

void SplinePositioner::SetRotationOffset(Vec3 degrees) {
    rotationOffset_ = degrees;
    Apply();
}

void SplinePositioner::SetApplyRotation(bool apply) {
    applyRotation_ = apply;
    Apply();
}

void SplinePositioner::Apply() {
    const Spline* s = spline();
    if (!s) return;
    unplaced_ = false;
    detail::PlaceOnSpline(transform(), s->Evaluate(percent_), motionOffset_, rotationOffset_,
                          applyRotation_, SplineDirection::Forward);
    appliedVersion_ = s->version();
}

void SplinePositioner::Update() {
    const Spline* s = spline();
    if (s && s->version() != appliedVersion_) Apply();
}

void SplinePositioner::OnDisable() {
    PlaceNow();
}

}  // namespace engine
