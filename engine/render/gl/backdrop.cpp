/*
 * Builds the quads that fill a window around the game's rectangle: a full-size vertical gradient,
 * a lattice of dots over it, then a shadow band on each open side. Everything is measured in
 * framebuffer pixels and appended to the caller's batch in drawing order, so later parts cover
 * earlier ones. An empty framebuffer, or a game that covers it, adds nothing.
 */
#include "engine/render/gl/backdrop.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

namespace {

// Corners run round the box from (x0, y0); four-colour arrays follow the same order, the two y0
// corners first.
QuadCorners Box(float x0, float y0, float x1, float y1) {
    return {{{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}};
}

}  // namespace

void BuildBackdrop(const BackdropLook& look, int framebufferWidth, int framebufferHeight,
                   const Viewport& game, OverlayBatch& out) {
    const float w = static_cast<float>(framebufferWidth);
    const float h = static_cast<float>(framebufferHeight);
    if (w <= 0 || h <= 0) return;
    const bool fills = game.x <= 0 && game.y <= 0 && game.x + game.width >= framebufferWidth &&
                       game.y + game.height >= framebufferHeight;
    if (fills) return;

    const Color gradient[4] = {look.bottom, look.bottom, look.top, look.top};
    out.AddShape(Box(0, 0, w, h), {w / 2, h / 2}, ShapeKind::Solid, 0, gradient);

    const float gx0 = static_cast<float>(game.x), gy0 = static_cast<float>(game.y);
    const float gx1 = gx0 + static_cast<float>(game.width);
    const float gy1 = gy0 + static_cast<float>(game.height);

    // A hex lattice of soft dots, fading toward the top as the light does, centred on the
    // window so both sides mirror each other.
    if (look.dots.a > 0 && look.dotSpacing > 0) {
        // Sizes follow the height: at 1000 pixels and a spacing of 0.045, step is 45, r is 4.5 and
        // rows lie about 39 apart. The lower limits keep a tiny window from asking for a huge
        // number of dots.
        const float step = std::max(4.0f, look.dotSpacing * h);
        const float r = std::max(1.0f, step * look.dotSize);
        // The square root of 3 over 2: with odd rows shifted by half a step, neighbouring dots are
        // equally far apart in all directions.
        const float rowStep = step * 0.8660254f;
        const int rows = static_cast<int>(h / rowStep) + 2;
        const int cols = static_cast<int>(w / step / 2) + 2;
        for (int j = 0; j < rows; ++j) {
            const float y = static_cast<float>(j) * rowStep;
            if (y - r > h) break;
            const float shift = (j % 2) ? step * 0.5f : 0;
            Color c = look.dots;
            // Opacity falls to 40% at the top edge.
            c.a *= 1 - 0.6f * std::clamp(y / h, 0.0f, 1.0f);
            for (int i = -cols; i <= cols; ++i) {
                const float x = w / 2 + static_cast<float>(i) * step + shift;
                if (x + r < 0 || x - r > w) continue;
                // Only where the whole dot is clear of the game.
                if (x + r > gx0 && x - r < gx1 && y + r > gy0 && y - r < gy1) continue;
                out.AddShape(Box(x - r, y - r, x + r, y + r), {r, r}, ShapeKind::SoftDot, 0, c);
            }
        }
    }

    // The column's shadow: a band along each side edge, darkest at the game.
    if (look.shadow.a > 0 && look.shadowWidth > 0) {
        const float sw = look.shadowWidth * h;
        // The shadow's own colour at zero alpha, so only the opacity changes across the band and
        // no other tint creeps in.
        const Color clear{look.shadow.r, look.shadow.g, look.shadow.b, 0};
        if (gx0 > 0) {
            const float x0 = std::max(0.0f, gx0 - sw);
            const Color c[4] = {clear, look.shadow, look.shadow, clear};
            out.AddShape(Box(x0, gy0, gx0, gy1), {(gx0 - x0) / 2, (gy1 - gy0) / 2},
                         ShapeKind::Solid, 0, c);
        }
        if (gx1 < w) {
            const float x1 = std::min(w, gx1 + sw);
            const Color c[4] = {look.shadow, clear, clear, look.shadow};
            out.AddShape(Box(gx1, gy0, x1, gy1), {(x1 - gx1) / 2, (gy1 - gy0) / 2},
                         ShapeKind::Solid, 0, c);
        }
    }
}

}  // namespace engine::gl
