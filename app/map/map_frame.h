#pragma once
// Where a level's road lands in the map picture: its column, the pixels per metre, and the
// world point under each pixel. The road runs up the picture (its start at the bottom, as the
// runner sees it), the levels of a strip side by side with their starts level.
#include <vector>

#include "app/map/level_layout.h"
#include "engine/core/math.h"

namespace levelmap {

struct MapStyle {
    float pixelsPerMetre = 12;
    int gutter = 84;       // pixels left of the road for the distance scale
    float sideMetres = 4;  // beside what the level holds
    float endMetres = 6;   // before its first thing and past its last
    int titlePixels = 56;  // above the road, for the level's name
    int columnGap = 16;    // pixels between the levels of a strip
};

struct ColumnFrame {
    int level = 0;
    float scale = 12;             // pixels per metre
    float xMin = 0, xMax = 0;     // world x across the road area
    float zMin = 0, zMax = 0;     // world z from its bottom to its top
    float zeroZ = 0;              // 0 m on the scale: the main road's first point
    int left = 0, top = 0;        // the column's place in the picture
    int gutter = 84, title = 56;  // pixels: the scale's strip, the title's band
    int width = 0, height = 0;    // the column, pixels, title band included

    // The picture's pixel (x right, y down from the picture's top) showing a world point.
    engine::Vec2 Pixel(engine::Vec3 world) const;
    int roadWidth() const { return width - gutter; }
    int roadHeight() const { return height - title; }
};

// One column for a level; Arrange then gives each its place in a strip.
ColumnFrame FrameFor(const LevelLayout& layout, const MapStyle& style);
// Side by side, starts level; returns the picture's size.
engine::Vec2 Arrange(std::vector<ColumnFrame>& columns, const MapStyle& style);

}  // namespace levelmap
