/*
 * Turns the clipped part of a spline into a strip of paired edge points. The setters only mark the
 * strip dirty; LateUpdate compares the width and the spline's version with those last built and
 * calls Rebuild when something differs.
 */
#include "engine/render/spline_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/spline/spline.h"

namespace engine {

void SplineMesh::SetSpline(Spline* spline) {
    spline_.Reset(spline);
    dirty_ = true;
}

void SplineMesh::SetClipRange(double from, double to) {
    from = std::clamp(from, 0.0, 1.0);
    to = std::clamp(to, 0.0, 1.0);
    if (to < from) to = from;
    if (from == clipFrom_ && to == clipTo_) return;
    clipFrom_ = from;
    clipTo_ = to;
    dirty_ = true;
}

void SplineMesh::Rebuild() {
    // Recorded before the early return, so a strip that comes out empty is not rebuilt every
    // frame.
    dirty_ = false;
    builtWidth_ = width;
    ++rebuildCount_;
    vertices_.clear();
    const Spline* s = spline_.Get();
    if (s) builtVersion_ = s->version();
    if (!s || s->PointCount() < 2 || clipTo_ <= clipFrom_) return;
    const double length = s->CalculateLength(clipFrom_, clipTo_);
    const double perUnit = samplesPerUnit > 0 ? static_cast<double>(samplesPerUnit) : 0.0;
    // A length of 10 at 0.5 samples per unit gives ceil(5) + 1 = 6 pairs. The minimum of 2 also
    // keeps the division by pairs - 1 valid.
    const int pairs = std::max(2, static_cast<int>(std::ceil(length * perUnit)) + 1);
    vertices_.reserve(static_cast<size_t>(pairs) * 2);
    const float half = width * 0.5f;
    for (int k = 0; k < pairs; ++k) {
        const double t = static_cast<double>(k) / static_cast<double>(pairs - 1);
        const SplineSample at = s->Evaluate(clipFrom_ + (clipTo_ - clipFrom_) * t);
        vertices_.push_back(at.position - at.right * half);
        vertices_.push_back(at.position + at.right * half);
    }
}

void SplineMesh::LateUpdate() {
    const Spline* s = spline_.Get();
    if (dirty_ || width != builtWidth_ || (s && s->version() != builtVersion_)) Rebuild();
}

}  // namespace engine
