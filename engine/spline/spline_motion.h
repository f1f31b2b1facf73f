#pragma once
// Internal to engine/spline: puts a transform at a spline sample, shared by the follower and
// the positioner.
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/spline/spline.h"

namespace engine::detail {

// The offset is sideways (x along the sample's right) and up (y); it stays in the spline's
// own frame whichever way the object travels. With `turn`, the object looks along the
// spline (back along it when travelling Backward), then turns by the Euler offset.
inline void PlaceOnSpline(Transform& tr, const SplineSample& s, Vec2 offset, Vec3 rotationOffset,
                          bool turn, SplineDirection direction) {
    tr.SetPosition(s.position + s.right * offset.x + s.up * offset.y);
    if (!turn) return;
    SplineSample facing = s;
    if (direction == SplineDirection::Backward) {
        facing.forward = -s.forward;
        facing.right = -s.right;
    }
    tr.SetRotation(facing.rotation() * Quat::Euler(rotationOffset));
}

}  // namespace engine::detail
