#pragma once
// Pictures made of a few vector shapes (circles, rounded boxes, thick segments, arcs,
// triangles), each with its own colour and an optional outline round the whole. Every shape
// becomes one overlay quad whose signed distance the overlay shader cuts, so an icon stays
// crisp at any size and costs a handful of quads in the same draw as the rest of the interface.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {
struct Mat4;
}

namespace engine::gl {

class OverlayBatch;

enum class VectorKind : uint8_t { Circle, Box, Segment, Arc, Triangle };

// Coordinates are in the icon's own square, -1..1 both ways, y up; angles in degrees.
struct VectorShape {
    VectorKind kind = VectorKind::Circle;
    Vec2 a;           // centre; a segment's first end
    Vec2 b;           // box and triangle: half size; segment: second end
    float size = 0;   // circle and arc: radius; box: corner radius; triangle: rounding
    float width = 0;  // segment and arc: half thickness
    float angle = 0;  // box and triangle: turn (counter-clockwise); arc: start, from up, clockwise
    float sweep = 360;  // arc: degrees drawn clockwise from its start
    Color color = Color::White();
};

// Makers that read as the picture they draw.
VectorShape Circle(Vec2 centre, float radius, Color color);
VectorShape Box(Vec2 centre, Vec2 half, float corner, Color color, float angle = 0);
VectorShape Segment(Vec2 from, Vec2 to, float halfWidth, Color color);
VectorShape Arc(Vec2 centre, float radius, float halfWidth, Color color, float start = 0,
                float sweep = 360);
// Apex up at rest (the base along the bottom of its box), then turned by `angle`.
VectorShape Triangle(Vec2 centre, Vec2 half, Color color, float angle = 0, float rounding = 0);

struct VectorIcon {
    std::vector<VectorShape> shapes;  // drawn in order, later over earlier
    float outline = 0;                // width round every shape, in icon units; 0: none
    Color outlineColor{0, 0, 0, 1};
    float scale = 1;  // share of the rect's shorter side the -1..1 square fills
    bool empty() const { return shapes.empty(); }
};

// The icon's quads for the rect (x0, y0)-(x1, y1) of `toSpace`, centred and square. Each
// colour is multiplied by `tint`; `grey` draws every colour as its own light grey (the look
// of an unusable button). `shown` keeps the part of the rect left of that share of its width
// (an image filled from the left); a turned shape shows whole while its centre is in it.
void AddVectorIcon(const VectorIcon& icon, float x0, float y0, float x1, float y1,
                   const Mat4& toSpace, Color tint, bool grey, OverlayBatch& out, float shown = 1);

}  // namespace engine::gl
