#pragma once
// Where the game sits in a window, and window points turned into the engine's screen points.
// Shared by the front ends; no GL here.
#include "engine/core/math.h"

namespace engine::gl {

// A rect of the framebuffer in pixels, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

// The game keeps a 9:16 portrait screen: a window wider than that gets black bars left and
// right around a centred game; a narrower (taller) one is the game's whole, as phones are.
Viewport Letterbox(int framebufferWidth, int framebufferHeight);

// A point in window coordinates (origin top-left, in the window's own units, which differ from
// framebuffer pixels on high-density screens) as a point of the engine's screen (viewport
// pixels, origin bottom-left). Points in the bars land outside 0..width, 0..height.
Vec2 WindowToScreen(Vec2 window, Vec2 windowSize, int framebufferWidth, int framebufferHeight,
                    const Viewport& viewport);

}  // namespace engine::gl
