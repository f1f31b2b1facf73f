/*
 * Places a portrait rect in the framebuffer and converts safe-area insets and window points to be
 * relative to it. The conversions take that rect as vp, along with the framebuffer size it was
 * made from.
 */
#include "engine/render/gl/letterbox.h"

#include <algorithm>

namespace engine::gl {

Viewport Letterbox(int fbWidth, int fbHeight) {
    Viewport v{0, 0, std::max(fbWidth, 0), std::max(fbHeight, 0)};
    // Wider than 9:16 when width × 16 > height × 9 (in integers, so 540×960 is exact).
    if (static_cast<long long>(v.width) * 16 > static_cast<long long>(v.height) * 9) {
        // 1920×1080 gives 1080 × 9 / 16 = 607 (rounded down) and x = (1920 - 607) / 2 = 656.
        v.width = static_cast<int>(static_cast<long long>(v.height) * 9 / 16);
        v.x = (fbWidth - v.width) / 2;
    }
    return v;
}

ScreenInsets InsetsInside(const ScreenInsets& in, int fbWidth, int fbHeight, const Viewport& vp) {
    // A gap wider than the inset gives 0: inset 40 less gap 100 clamps up from -60.
    auto into = [](int inset, int gap, int size) { return std::clamp(inset - gap, 0, size); };
    const int above = fbHeight - (vp.y + vp.height), right = fbWidth - (vp.x + vp.width);
    return {into(in.top, above, vp.height), into(in.bottom, vp.y, vp.height),
            into(in.left, vp.x, vp.width), into(in.right, right, vp.width)};
}

Vec2 WindowToScreen(Vec2 window, Vec2 windowSize, int fbWidth, int fbHeight, const Viewport& vp) {
    const float sx = windowSize.x > 0 ? static_cast<float>(fbWidth) / windowSize.x : 1;
    const float sy = windowSize.y > 0 ? static_cast<float>(fbHeight) / windowSize.y : 1;
    // Scale first, then flip y, since window y runs down.
    const Vec2 fb{window.x * sx, static_cast<float>(fbHeight) - window.y * sy};
    return {fb.x - static_cast<float>(vp.x), fb.y - static_cast<float>(vp.y)};
}

}  // namespace engine::gl
