#pragma once
// SplineMesh: a flat strip laid along a spline between two percents of it (its clip range),
// as render data: pairs of edge points the renderer joins into quads. It rebuilds in
// LateUpdate after the clip range, width or curve changed, or at once through Rebuild, so a
// tween that moves the clip range shows on the same frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Spline;

class SplineMesh : public Component {
  public:
    float width = 6;              // world units across
    float samplesPerUnit = 0.5f;  // edge pairs per unit of length laid; at least 2 pairs

    void SetSpline(Spline* spline);
    Spline* spline() const { return spline_.Get(); }

    double clipFrom() const { return clipFrom_; }
    double clipTo() const { return clipTo_; }
    // Spline percents, clamped to 0..1; a `to` below `from` is raised to `from`.
    void SetClipRange(double from, double to);
    void SetClipFrom(double from) { SetClipRange(from, clipTo_); }
    void SetClipTo(double to) { SetClipRange(clipFrom_, to); }

    // Lays the strip again now.
    void Rebuild();
    void LateUpdate() override;

    // Left and right edge points in world space, start to end: pair k is (2k, 2k + 1).
    // Empty without a spline or when the clip range has no length.
    const std::vector<Vec3>& vertices() const { return vertices_; }
    int rebuildCount() const { return rebuildCount_; }

  private:
    Handle<Spline> spline_;
    double clipFrom_ = 0, clipTo_ = 1;
    float builtWidth_ = -1;
    uint32_t builtVersion_ = 0;
    bool dirty_ = true;
    int rebuildCount_ = 0;
    std::vector<Vec3> vertices_;
};

}  // namespace engine
