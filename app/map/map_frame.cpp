/*
 * Turns a level's bounds into a column's size and scale, and lines several columns up into a
 * strip. FrameFor leaves left and top at 0; Arrange sets them, after which Pixel gives places in
 * the joined picture.
 */
#include "app/map/map_frame.h"

#include <algorithm>
#include <cmath>

namespace levelmap {

// World z is subtracted from zMax because rows count downward. With left 0, gutter 84, xMin -9 and
// scale 12, world x 0 lands at 84 + 9 * 12 = 192.
engine::Vec2 ColumnFrame::Pixel(engine::Vec3 world) const {
    return {static_cast<float>(left + gutter) + (world.x - xMin) * scale,
            static_cast<float>(top + title) + (zMax - world.z) * scale};
}

ColumnFrame FrameFor(const LevelLayout& layout, const MapStyle& style) {
    ColumnFrame f;
    f.level = layout.level;
    f.scale = style.pixelsPerMetre;
    f.gutter = style.gutter;
    f.title = style.titlePixels;
    // Symmetric about the road's middle, so left and right lanes read alike.
    const float half =
        std::max(std::fabs(layout.min.x), std::fabs(layout.max.x)) + style.sideMetres;
    f.xMin = -half;
    f.xMax = half;
    f.zeroZ = layout.roadStartZ;
    f.zMin = std::min(layout.min.z, layout.roadStartZ) - style.endMetres;
    f.zMax = std::max(layout.max.z, layout.roadEndZ) + style.endMetres;
    // Rounded up so a part pixel at the edge is not cut off.
    f.width = f.gutter + static_cast<int>(std::ceil((f.xMax - f.xMin) * f.scale));
    f.height = f.title + static_cast<int>(std::ceil((f.zMax - f.zMin) * f.scale));
    return f;
}

engine::Vec2 Arrange(std::vector<ColumnFrame>& columns, const MapStyle& style) {
    // The starts line up: the column reaching furthest below its start sets the baseline.
    float below = 0;  // pixels under 0 m
    float above = 0;  // pixels over it, title included
    // With 72 and 120 pixels below their starts, `below` is 120 and the first column ends 48
    // pixels above the picture's bottom.
    for (const ColumnFrame& c : columns) {
        below = std::max(below, (c.zeroZ - c.zMin) * c.scale);
        above = std::max(above, static_cast<float>(c.height) - (c.zeroZ - c.zMin) * c.scale);
    }
    const int height = static_cast<int>(std::ceil(below + above));
    int x = 0;
    for (ColumnFrame& c : columns) {
        c.left = x;
        const float ownAbove = static_cast<float>(c.height) - (c.zeroZ - c.zMin) * c.scale;
        c.top = static_cast<int>(std::lround(above - ownAbove));
        x += c.width + style.columnGap;
    }
    // The loop adds a gap after the last column too; it is taken off here.
    const int width = columns.empty() ? 0 : x - style.columnGap;
    return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace levelmap
