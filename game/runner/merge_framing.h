#pragma once
// Where the camera stands to show the merge board: every given point inside a band of the
// screen, the whole centred in the band and as large as it fits, seen along a fixed view
// direction. The projection is the caller's, so a camera's own field of view and aspect
// (whatever the screen) decide the fit.
#include <functional>
#include <span>

#include "engine/core/math.h"

namespace game {

// Screen pixels, origin bottom-left, as touches.
struct ScreenBand {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    bool operator==(const ScreenBand&) const = default;
};

// Puts the camera at `position`, then gives the screen point of a world point (z: depth in
// front of the camera).
struct FramingCamera {
    std::function<void(engine::Vec3 position)> place;
    std::function<engine::Vec3(engine::Vec3 world)> project;
};

// The camera position for a view along `forward` (with `up` its screen up). Points behind
// the camera never fit; when nothing fits the farthest position tried comes back.
engine::Vec3 FramePointsInBand(std::span<const engine::Vec3> points, engine::Vec3 forward,
                               engine::Vec3 up, const ScreenBand& band, const FramingCamera& cam);

// The points' screen extent from where the camera stands now; false if one is behind it.
bool ScreenExtent(std::span<const engine::Vec3> points, const FramingCamera& cam, ScreenBand& out);

}  // namespace game
