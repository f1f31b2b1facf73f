#pragma once
// Where the game sits in a window, and window points turned into the engine's screen points.
// Shared by the front ends; no GL here.
#include "engine/core/math.h"
#include "engine/core/screen_insets.h"

namespace engine::gl {

// A rect of the framebuffer in pixels, origin bottom-left.
struct Viewport {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Viewport&) const = default;
};

// The game keeps a portrait screen: a window as tall as 9:16 or taller (every phone held
// upright, from 9:16 to 9:21.5 and beyond) is the game's whole; a wider one (a landscape
// window, a tablet) shows the game in a centred 9:16 column, with the backdrop beside it.
Viewport Letterbox(int framebufferWidth, int framebufferHeight);

// The framebuffer's safe-area insets as insets of the game's rect: the part of each that
// reaches into the game (none where a column stands clear of a side's notch).
ScreenInsets InsetsInside(const ScreenInsets& framebufferInsets, int framebufferWidth,
                          int framebufferHeight, const Viewport& game);

// A point in window coordinates (origin top-left, in the window's own units, which differ from
// framebuffer pixels on high-density screens) as a point of the engine's screen (viewport
// pixels, origin bottom-left). Points in the bars land outside 0..width, 0..height.
Vec2 WindowToScreen(Vec2 window, Vec2 windowSize, int framebufferWidth, int framebufferHeight,
                    const Viewport& viewport);

}  // namespace engine::gl
