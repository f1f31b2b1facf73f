#pragma once
// A screenshot of the game's screen read back for checks: pixels by screen point (origin
// bottom-left, as the engine and `touch` have it), shares of a colour, and variety.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/render/gl/png_io.h"
#include "engine/ui/ui.h"

namespace testsupport {

using engine::Color;
using engine::Vec2;

struct Shot {
    engine::gl::Image image;
    // The pixel under a screen point (origin bottom-left) of the engine's screen.
    Color At(Vec2 p) const {
        const int x = std::clamp(static_cast<int>(p.x), 0, image.width - 1);
        const int y = std::clamp(image.height - 1 - static_cast<int>(p.y), 0, image.height - 1);
        const uint8_t* px = &image.rgba[static_cast<size_t>((y * image.width + x) * 4)];
        return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
    }
    // Share of the pixels within `radius` of p (or inside rect r) that are close to c.
    float ShareNear(Vec2 p, float radius, Color c, float tolerance) const {
        return ShareIn({p.x - radius, p.y - radius, 2 * radius, 2 * radius}, c, tolerance);
    }
    float ShareIn(const engine::ui::Rect& r, Color c, float tolerance) const {
        int near = 0, all = 0;
        for (float y = r.y + 0.5f; y < r.yMax(); y += 1)
            for (float x = r.x + 0.5f; x < r.xMax(); x += 1, ++all)
                near += Close(At({x, y}), c, tolerance);
        return all ? static_cast<float>(near) / static_cast<float>(all) : 0;
    }
    static bool Close(Color a, Color b, float tolerance) {
        return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
               std::fabs(a.b - b.b) <= tolerance;
    }
    // Distinct colours, and the share of the most common one.
    std::pair<size_t, float> Variety() const {
        std::map<uint32_t, int> counts;
        for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
            ++counts[static_cast<uint32_t>(image.rgba[i] << 16 | image.rgba[i + 1] << 8 |
                                           image.rgba[i + 2])];
        int most = 0;
        for (const auto& [colour, n] : counts) most = std::max(most, n);
        return {counts.size(),
                static_cast<float>(most) * 4 / static_cast<float>(image.rgba.size())};
    }
};

// Near `c`: within `radius` of p (for ShareNear with a test of one's own).
template <class Test>
float ShareNearWhere(const Shot& shot, Vec2 p, float radius, Test test) {
    int pass = 0, all = 0;
    for (float dy = -radius; dy <= radius; dy += 1)
        for (float dx = -radius; dx <= radius; dx += 1, ++all)
            pass += test(shot.At({p.x + dx, p.y + dy}));
    return all ? static_cast<float>(pass) / static_cast<float>(all) : 0;
}

inline std::string Describe(Color c) {
    auto b = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
    return "(" + b(c.r) + ", " + b(c.g) + ", " + b(c.b) + ")";
}

// The same colour in any light: equal once both are scaled to their brightest channel.
inline bool SameShade(Color a, Color b, float tolerance = 0.1f) {
    const float ma = std::max({a.r, a.g, a.b}), mb = std::max({b.r, b.g, b.b});
    if (ma < 0.15f || mb < 0.15f) return false;
    return Shot::Close({a.r / ma, a.g / ma, a.b / ma, 1}, {b.r / mb, b.g / mb, b.b / mb, 1},
                       tolerance);
}

// Reads a PNG into the shot; a failure says why.
inline ::testing::AssertionResult LoadShot(const std::string& path, Shot& out) {
    auto png = engine::gl::ReadPng(path);
    if (!png) return ::testing::AssertionFailure() << png.error();
    out.image = std::move(*png);
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
