#pragma once
// SplinePositioner: holds its object at one percent of a spline, moved sideways and up by a
// motion offset. Every change of its settings places the object at once; a change of the
// spline's points places it again on the next Update.
#include <cstdint>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/spline/spline.h"

namespace engine {

class SplinePositioner : public Component {
  public:
    void SetSpline(Spline* spline);
    Spline* spline() const { return spline_.Get(); }
    double GetPercent() const { return percent_; }  // spline percent
    void SetPercent(double percent);
    Vec2 motionOffset() const { return motionOffset_; }  // x sideways, y up, in world units
    void SetMotionOffset(Vec2 offset);
    Vec3 rotationOffset() const { return rotationOffset_; }  // Euler degrees
    void SetRotationOffset(Vec3 degrees);
    bool applyRotation() const { return applyRotation_; }  // turn to the spline's direction
    void SetApplyRotation(bool apply);

    // Places the object now.
    void Apply();
    void Update() override;

  private:
    Handle<Spline> spline_;
    double percent_ = 0;
    Vec2 motionOffset_;
    Vec3 rotationOffset_;
    bool applyRotation_ = true;
    uint32_t appliedVersion_ = 0;
};

}  // namespace engine
