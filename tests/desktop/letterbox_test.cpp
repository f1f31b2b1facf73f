// The game's place in a window: 9:16, bars only where the window is wider, and a pointer in
// window units turned into the engine's screen pixels.
#include <gtest/gtest.h>

#include "engine/render/gl/letterbox.h"

namespace {

using engine::Vec2;
using engine::gl::Letterbox;
using engine::gl::Viewport;
using engine::gl::WindowToScreen;

TEST(Letterbox, KeepsNineBySixteenWithBarsOnlyWhenWider) {
    struct Row {
        int w, h;
        Viewport expected;
    };
    const Row rows[] = {
        {540, 960, {0, 0, 540, 960}},  // exactly portrait
        {1080, 1920, {0, 0, 1080, 1920}},
        {1920, 1080, {656, 0, 607, 1080}},  // landscape: centred, bars left and right
        {541, 960, {0, 0, 540, 960}},       // one pixel too wide: the odd pixel is a bar
        {540, 1200, {0, 0, 540, 1200}},     // taller than 9:16: the whole window, as phones
        {0, 0, {0, 0, 0, 0}},               // minimised
        {800, 0, {400, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Letterbox(r.w, r.h), r.expected) << r.w << "x" << r.h;
    }
}

TEST(Letterbox, WindowPointsBecomeScreenPointsFromTheBottomLeft) {
    // A 960×540 window (screen units) on a framebuffer twice as dense: the game is 607×1080
    // pixels at x 656.
    const Viewport vp = Letterbox(1920, 1080);
    const Vec2 window{960, 540};
    auto at = [&](Vec2 p) { return WindowToScreen(p, window, 1920, 1080, vp); };
    EXPECT_EQ(at({328, 540}), (Vec2{0, 0}));      // bottom-left corner of the game
    EXPECT_EQ(at({480, 270}), (Vec2{304, 540}));  // the window's centre
    EXPECT_LT(at({10, 10}).x, 0);                 // in the left bar
    EXPECT_EQ(at({0, 0}), (Vec2{-656, 1080}));
}

}  // namespace
