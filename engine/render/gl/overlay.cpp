/*
 * Turns coloured shapes and glyphs into four-vertex quads on the CPU, and resolves sprite names to
 * the looks they are drawn with. A batch only appends, and everything the shader needs travels in
 * the vertices, so quads of different kinds can sit side by side in one list. Look-ups try the
 * exact name first, then the longest matching prefix, then the fallback.
 */
#include "engine/render/gl/overlay.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

// Rounds to the nearest step, so 0.5 gives 127.5 and then 128; clamping first keeps 1.2 at 255
// instead of wrapping.
uint8_t ToByte(float channel) {
    return static_cast<uint8_t>(std::lround(Clamp01(channel) * 255.0f));
}

namespace {

OverlayVertex Base(Vec3 p, Color c) {
    OverlayVertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    v.r = ToByte(c.r);
    v.g = ToByte(c.g);
    v.b = ToByte(c.b);
    v.a = ToByte(c.a);
    return v;
}

}  // namespace

void OverlayBatch::AddShape(const QuadCorners& q, Vec2 half, ShapeKind kind, float radius,
                            Color color, const QuadFill& fill) {
    const Color colors[4] = {color, color, color, color};
    AddShape(q, half, kind, radius, colors, fill);
}

void OverlayBatch::AddShape(const QuadCorners& q, Vec2 half, ShapeKind kind, float radius,
                            const Color (&colors)[4], const QuadFill& fill) {
    // Offsets from the centre in the rect's own units: a half size of (50, 20) puts the
    // bottom-left corner at (-50, -20). They stay the same however the corners are turned in
    // space.
    const Vec2 local[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    for (int i = 0; i < 4; ++i) {
        OverlayVertex v = Base(q.p[i], colors[i]);
        v.u = local[i].x;
        v.v = local[i].y;
        v.shape[0] = static_cast<float>(kind);
        v.shape[1] = half.x;
        v.shape[2] = half.y;
        v.shape[3] = radius;
        v.fill[0] = fill.method;
        v.fill[1] = fill.amount;
        v.fill[2] = fill.origin;
        v.fill[3] = fill.clockwise;
        vertices_.push_back(v);
    }
}

// The fill stays all zero, and method 0 means no fill.
void OverlayBatch::AddGlyph(const QuadCorners& q, float u0, float v0, float u1, float v1,
                            Color color) {
    const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    for (int i = 0; i < 4; ++i) {
        OverlayVertex v = Base(q.p[i], color);
        v.u = uv[i][0];
        v.v = uv[i][1];
        v.shape[0] = static_cast<float>(ShapeKind::Glyph);
        vertices_.push_back(v);
    }
}

SpriteLooks::SpriteLooks() {
    plain_.shape = ShapeKind::Solid;
    plain_.cornerRadius = 0;
}

void SpriteLooks::Set(std::string name, SpriteLook look) {
    byName_[std::move(name)] = std::move(look);
}

void SpriteLooks::SetPrefix(std::string prefix, SpriteLook look) {
    byPrefix_.emplace_back(std::move(prefix), std::move(look));
    // Longest first, so the first match is the most specific.
    std::stable_sort(byPrefix_.begin(), byPrefix_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

const SpriteLook& SpriteLooks::Find(std::string_view name) const {
    if (name.empty()) return plain_;
    // The bare suffix is no disabled name, and a look set under the full name beats the greyed
    // one.
    if (name.size() > kDisabledSuffix.size() && name.ends_with(kDisabledSuffix) &&
        !byName_.contains(name)) {
        if (auto it = greyed_.find(name); it != greyed_.end()) return it->second;
        // Looks up the base by the same rules: "play_disabled" takes the look of "play", prefixes
        // and fallback included. Only the base tint's alpha survives.
        SpriteLook look = Find(name.substr(0, name.size() - kDisabledSuffix.size()));
        look.tint = {disabledTint.r, disabledTint.g, disabledTint.b, disabledTint.a * look.tint.a};
        look.markColor = disabledMarkColor;
        look.grey = true;
        return greyed_.emplace(std::string(name), std::move(look)).first->second;
    }
    if (auto it = byName_.find(name); it != byName_.end()) return it->second;
    for (const auto& [prefix, look] : byPrefix_)
        if (name.substr(0, prefix.size()) == prefix) return look;
    return fallback;
}

}  // namespace engine::gl
