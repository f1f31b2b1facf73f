/*
 * Finds by nested bisection where a camera with a fixed view direction has to stand. The outer
 * search halves a range of distances; at each distance an inner search shifts the camera along its
 * up and right until the points' extent is centred in the band. Each probe moves the camera with
 * cam.place and then measures through cam.project, so a placement must take effect at once. Unless
 * the list is empty, the camera is left standing at the position returned.
 */
#include "game/runner/merge_framing.h"

#include <algorithm>

namespace game {

namespace {
constexpr int kSteps = 28;  // bisection steps: far below a pixel either way
constexpr float kNearest = 0.5f, kFarthest = 400;
}  // namespace

// An empty list gives false and leaves `out` untouched. A point behind the camera gives false with
// `out` possibly half filled, so read it only after true.
bool ScreenExtent(std::span<const engine::Vec3> points, const FramingCamera& cam, ScreenBand& out) {
    bool first = true;
    for (engine::Vec3 p : points) {
        const engine::Vec3 s = cam.project(p);
        if (s.z <= 0) return false;
        if (first) {
            out = {s.x, s.x, s.y, s.y};
            first = false;
            continue;
        }
        out.xMin = std::min(out.xMin, s.x);
        out.xMax = std::max(out.xMax, s.x);
        out.yMin = std::min(out.yMin, s.y);
        out.yMax = std::max(out.yMax, s.y);
    }
    return !first;
}

engine::Vec3 FramePointsInBand(std::span<const engine::Vec3> points, engine::Vec3 forward,
                               engine::Vec3 up, const ScreenBand& band, const FramingCamera& cam) {
    if (points.empty()) return {};
    engine::Vec3 lo = points[0], hi = points[0];
    for (engine::Vec3 p : points) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    const engine::Vec3 centre = (lo + hi) * 0.5f;
    const engine::Vec3 right = engine::Vec3::Cross(up, forward).Normalized();
    const float midX = (band.xMin + band.xMax) * 0.5f, midY = (band.yMin + band.yMax) * 0.5f;

    // At a distance, the shifts along the camera's up and right that centre the points in the
    // band: a camera moved up (right) sees everything lower (further left).
    auto centred = [&](float d) {
        float s = 0, t = 0;
        // Height is settled first with no sideways shift, then the sideways shift at that height.
        for (int axis = 0; axis < 2; ++axis) {
            float a = -d, b = d;
            for (int i = 0; i < kSteps; ++i) {
                const float m = (a + b) * 0.5f;
                const float su = axis == 0 ? m : s, sr = axis == 0 ? t : m;
                cam.place(centre - forward * d + up * su + right * sr);
                ScreenBand e;
                const bool seen = ScreenExtent(points, cam, e);
                const float mid = axis == 0 ? (e.yMin + e.yMax) * 0.5f : (e.xMin + e.xMax) * 0.5f;
                // A probe that has a point behind the camera counts as too far up or right.
                if (seen && mid > (axis == 0 ? midY : midX))
                    a = m;
                else
                    b = m;
            }
            (axis == 0 ? s : t) = (a + b) * 0.5f;
        }
        return centre - forward * d + up * s + right * t;
    };
    auto fits = [&](engine::Vec3 position) {
        cam.place(position);
        ScreenBand e;
        return ScreenExtent(points, cam, e) && e.xMin >= band.xMin && e.xMax <= band.xMax &&
               e.yMin >= band.yMin && e.yMax <= band.yMax;
    };

    // The search takes it that whatever fits at one distance also fits farther away: `far` fits,
    // `near` is assumed not to. The first probe is at 200.25.
    float near = kNearest, far = kFarthest;
    engine::Vec3 best = centred(far);
    if (!fits(best)) {
        cam.place(best);
        return best;
    }
    for (int i = 0; i < kSteps; ++i) {
        const float m = (near + far) * 0.5f;
        const engine::Vec3 p = centred(m);
        if (fits(p)) {
            far = m;
            best = p;
        } else {
            near = m;
        }
    }
    // The last probe may have failed, so the camera is put back at the best one.
    cam.place(best);
    return best;
}

}  // namespace game
