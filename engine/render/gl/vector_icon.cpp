/*
 * Turns an icon, a list of simple shapes in a -1..1 square, into overlay quads for a rectangle.
 * The maker functions fill in a shape record, giving its shared fields the meaning its kind needs.
 * AddVectorIcon works out the scale, the cut for a partly shown icon and the colours, then passes
 * each shape to AddPiece, first grown for the outline and then at its own size. AddPiece turns the
 * shape into one quad, or none when the cut hides it, and appends it to the batch; the order of
 * appending puts the shapes over their outlines.
 */
#include "engine/render/gl/vector_icon.h"

#include <algorithm>
#include <cmath>

#include "engine/core/float_math.h"
#include "engine/render/gl/overlay.h"
#include "engine/render/mat4.h"

namespace engine::gl {

VectorShape Circle(Vec2 centre, float radius, Color color) {
    VectorShape s;
    s.kind = VectorKind::Circle;
    s.a = centre;
    s.size = radius;
    s.color = color;
    return s;
}

// The half size reaches to the straight edges, so the corner radius rounds inward and does not
// enlarge the box.
VectorShape Box(Vec2 centre, Vec2 half, float corner, Color color, float angle) {
    VectorShape s;
    s.kind = VectorKind::Box;
    s.a = centre;
    s.b = half;
    s.size = corner;
    s.angle = angle;
    s.color = color;
    return s;
}

// The ends are round and reach halfWidth past both points: ends 1 apart with halfWidth 0.1 draw a
// bar 1.2 long.
VectorShape Segment(Vec2 from, Vec2 to, float halfWidth, Color color) {
    VectorShape s;
    s.kind = VectorKind::Segment;
    s.a = from;
    s.b = to;
    s.width = halfWidth;
    s.color = color;
    return s;
}

// The radius runs to the middle of the band: 0.5 with halfWidth 0.1 covers 0.4 to 0.6. A sweep of
// 360 or more closes the ring, and start then has no effect.
VectorShape Arc(Vec2 centre, float radius, float halfWidth, Color color, float start, float sweep) {
    VectorShape s;
    s.kind = VectorKind::Arc;
    s.a = centre;
    s.size = radius;
    s.width = halfWidth;
    s.angle = start;
    s.sweep = sweep;
    s.color = color;
    return s;
}

VectorShape Triangle(Vec2 centre, Vec2 half, Color color, float angle, float rounding) {
    VectorShape s;
    s.kind = VectorKind::Triangle;
    s.a = centre;
    s.b = half;
    s.size = rounding;
    s.angle = angle;
    s.color = color;
    return s;
}

namespace {

constexpr float kDegrees = 3.14159265f / 180.0f;

Color Greyed(Color c) {
    // Light enough to read on the grey face, with the shape's own shading kept as steps.
    const float lum = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    // Black gives 0.55, white 0.9 and pure red 0.55 + 0.35 * 0.3 = 0.655.
    const float g = 0.55f + 0.35f * lum;
    return {g, g, g * 1.03f, c.a};
}

// One quad of the shape, `grow` wider all round (an outline under it).
void AddPiece(const VectorShape& s, float grow, Color color, Vec2 centre, float unit, float cutX,
              const Mat4& toSpace, OverlayBatch& out) {
    // c, half and radius stay in icon units until the corners are built; turn is in radians,
    // counter-clockwise.
    Vec2 c = s.a, half;
    float turn = s.angle * kDegrees;
    ShapeKind kind = ShapeKind::RoundedRect;
    float radius = 0;
    QuadFill fill;
    switch (s.kind) {
        case VectorKind::Circle:
            kind = ShapeKind::Ellipse;
            half = {s.size + grow, s.size + grow};
            break;
        case VectorKind::Box:
            half = {s.b.x + grow, s.b.y + grow};
            // The corner radius grows with the box, so the outline keeps an even width round the
            // corner.
            radius = s.size + grow;
            break;
        case VectorKind::Segment: {
            const Vec2 d = s.b - s.a;
            const float len = std::sqrt(d.x * d.x + d.y * d.y);
            c = (s.a + s.b) * 0.5f;
            turn = Atan2(d.y, d.x);
            // A box laid along the segment, its corner radius equal to its half height, which
            // makes both ends half circles.
            half = {len * 0.5f + s.width + grow, s.width + grow};
            radius = s.width + grow;
            break;
        }
        case VectorKind::Arc:
            kind = ShapeKind::Ring;
            // Growing the outer radius and the half thickness alike leaves the middle of the band
            // at s.size while both edges move by grow.
            half = {s.size + s.width + grow, s.size + s.width + grow};
            radius = s.width + grow;
            if (s.sweep < 360) {
                // The radial fill from the top, clockwise; the turn moves its start.
                fill.method = 5;
                // A sweep of 90 fills 0.25 of the ring; a negative one counts as 0.
                fill.amount = std::max(0.0f, s.sweep) / 360.0f;
                fill.origin = 2;
                fill.clockwise = 1;
                // A positive turn is counter-clockwise but the start is measured clockwise, hence
                // the minus: a start of 90 carries the top round to the right.
                turn = -s.angle * kDegrees;
            } else {
                // A closed ring looks the same at every angle; zero keeps it unturned, so the cut
                // below can slice it.
                turn = 0;
            }
            break;
        case VectorKind::Triangle:
            kind = ShapeKind::Triangle;
            half = {s.b.x + grow, s.b.y + grow};
            radius = s.size + grow;
            break;
    }
    // This uses the unturned width even for a turned shape. That drops nothing extra: its centre
    // is then past the cut as well.
    if (centre.x + (c.x - half.x) * unit >= cutX) return;  // wholly past the cut
    // The sine is also near zero at 180 degrees, where the quad covers the same extent as at 0.
    const bool turned = std::fabs(Sin(turn)) > 1e-4f;
    if (!turned && centre.x + (c.x + half.x) * unit > cutX && fill.method == 0) {
        fill.method = 1;  // from the left, to the cut
        // The share of the quad's width left of the cut: a quad from -50 to 50 with the cut at 25
        // gives 75 / 100 = 0.75. The tests above keep it between 0 and 1.
        fill.amount = (cutX - (centre.x + (c.x - half.x) * unit)) / (2 * half.x * unit);
        if (Cos(turn) < 0) {
            fill.origin = 1;  // upside down: its own left is the rect's right
        }
    } else if (turned && centre.x + c.x * unit > cutX) {
        // A horizontal fill runs along the quad's own axis, which no longer matches the rect's
        // once turned, so the centre decides between whole and nothing.
        return;
    }
    const Vec2 ax{Cos(turn), Sin(turn)}, ay{-ax.y, ax.x};
    const Vec2 local[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    QuadCorners q;
    for (int i = 0; i < 4; ++i) {
        const Vec2 p = c + ax * (local[i].x * half.x) + ay * (local[i].y * half.y);
        q.p[i] = toSpace.MultiplyPoint3x4({centre.x + p.x * unit, centre.y + p.y * unit, 0});
    }
    // Half size and radius are scaled to the rect's units here; toSpace is applied to the corners
    // alone.
    out.AddShape(q, half * unit, kind, radius * unit, color, fill);
}

}  // namespace

void AddVectorIcon(const VectorIcon& icon, float x0, float y0, float x1, float y1,
                   const Mat4& toSpace, Color tint, bool grey, OverlayBatch& out, float shown) {
    if (icon.shapes.empty() || tint.a <= 0 || shown <= 0) return;
    // A rect from 0 to 200 with shown 0.25 is cut at 50. The huge value stands for no cut, so a
    // shape reaching outside the rect stays whole.
    const float cutX = shown >= 1 ? 1e30f : x0 + (x1 - x0) * shown;
    const Vec2 centre{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
    // Rect units per icon unit, from the shorter side so the picture stays square: a 200 by 100
    // rect at scale 0.8 gives 40.
    const float unit = std::min(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 0.5f * icon.scale;
    if (unit <= 0) return;
    auto paint = [&](Color c) {
        // Greying comes before the tint, so a tint still colours and fades a greyed icon.
        if (grey) c = Greyed(c);
        return Color{c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    };
    // Every outline first, so it rings the shapes' union rather than cutting across it.
    if (icon.outline > 0)
        for (const VectorShape& s : icon.shapes)
            AddPiece(s, icon.outline, paint(icon.outlineColor), centre, unit, cutX, toSpace, out);
    for (const VectorShape& s : icon.shapes)
        AddPiece(s, 0, paint(s.color), centre, unit, cutX, toSpace, out);
}

}  // namespace engine::gl
