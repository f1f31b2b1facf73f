#pragma once
// Internal to engine/spline: puts a transform at a spline sample, shared by the follower and
// the positioner.
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/spline/spline.h"

namespace engine::detail {

// The offset is sideways (x along the sample's right) and up (y); it stays in the spline's
// own frame whichever way the object travels.
inline Vec3 OffsetOnSpline(const SplineSample& s, Vec2 offset) {
    return s.position + s.right * offset.x + s.up * offset.y;
}

// Looking along the spline (back along it when travelling Backward), then turned by `turn`,
// the Euler rotation offset as a quaternion.
inline Quat FacingOnSpline(const SplineSample& s, Quat turn, SplineDirection direction) {
    SplineSample facing = s;
    if (direction == SplineDirection::Backward) {
        facing.forward = -s.forward;
        facing.right = -s.right;
    }
    return facing.rotation() * turn;
}

inline Quat FacingOnSpline(const SplineSample& s, Vec3 rotationOffset, SplineDirection direction) {
    return FacingOnSpline(s, Quat::Euler(rotationOffset), direction);
}

}  // namespace engine::detail
