#pragma once
// An overlay batch read back as its quads (four corners each): bounds, centre, kind, colour.
#include <algorithm>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/overlay.h"

namespace testsupport {

struct Quad {
    float x0, y0, x1, y1;  // bounds of its corners (x, y)
    engine::Vec2 centre;   // the corners' mean
    engine::gl::ShapeKind kind;
    engine::Color color;  // of its first corner
    const engine::gl::OverlayVertex* first;
};

inline std::vector<Quad> Quads(const engine::gl::OverlayBatch& batch) {
    std::vector<Quad> out;
    const auto& v = batch.vertices();
    for (size_t i = 0; i + 3 < v.size(); i += 4) {
        Quad q{1e9f,
               1e9f,
               -1e9f,
               -1e9f,
               {},
               static_cast<engine::gl::ShapeKind>(v[i].shape[0]),
               {v[i].r / 255.0f, v[i].g / 255.0f, v[i].b / 255.0f, v[i].a / 255.0f},
               &v[i]};
        for (size_t k = i; k < i + 4; ++k) {
            q.x0 = std::min(q.x0, v[k].x);
            q.y0 = std::min(q.y0, v[k].y);
            q.x1 = std::max(q.x1, v[k].x);
            q.y1 = std::max(q.y1, v[k].y);
            q.centre = q.centre + engine::Vec2{v[k].x, v[k].y} * 0.25f;
        }
        out.push_back(q);
    }
    return out;
}

}  // namespace testsupport
