#pragma once
// SplinePositioner: holds its object at one percent of a spline, moved sideways and up by a
// motion offset. Every change of its settings places the object at once; a change of the
// spline's points places it again on the next Update. A mover that nothing reads for a while
// may take offsets without being placed (SetMotionOffsetUnplaced): the object goes where they
// say at the next placing, PlaceNow or disable, exactly as if it had been placed each time.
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
    // motionOffset() and every later placing take it; the object stays where it is for now.
    void SetMotionOffsetUnplaced(Vec2 offset) {
        motionOffset_ = offset;
        // Without a spline no placing would move it anyway. Once waiting it goes on waiting: a
        // sweep far off takes an offset every frame, and asking the spline's handle costs more.
        if (!unplaced_) unplaced_ = spline() != nullptr;
    }
    bool unplaced() const { return unplaced_; }  // an offset waits to be shown
    void PlaceNow() {
        if (unplaced_) Apply();
    }
    Vec3 rotationOffset() const { return rotationOffset_; }  // Euler degrees
    void SetRotationOffset(Vec3 degrees);
    bool applyRotation() const { return applyRotation_; }  // turn to the spline's direction
    void SetApplyRotation(bool apply);

    // Places the object now.
    void Apply();
    void Update() override;
    void OnDisable() override;  // a disabled mover is left where its offset says

  private:
    Handle<Spline> spline_;
    double percent_ = 0;
    Vec2 motionOffset_;
    Vec3 rotationOffset_;
    bool applyRotation_ = true;
    bool unplaced_ = false;
    // Where the percent lies and how the object faces there, kept while the spline, percent
    // and rotation offset stay: a sweeping mover changes only its offset, frame after frame.
    struct Spot {
        bool valid = false;
        uint32_t version = 0;
        double percent = 0;
        Vec3 rotationOffset;
        SplineSample sample;
        Quat facing;
    };
    Spot spot_;
    // The rotation last set, and what it was made of.
    struct Faced {
        bool valid = false;
        const Transform* parent = nullptr;
        Quat parentRotation;
        Quat facing;
        Quat local;
    };
    Faced faced_;
    void Face(Transform& tr);
    uint32_t appliedVersion_ = 0;
    uint64_t seenChanges_ = 0;  // Spline::changesOfAll() at the last Update
};

}  // namespace engine
