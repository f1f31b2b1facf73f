// The game's place in a window: the whole of any portrait phone, a centred 9:16 column in a
// wider window, the safe-area insets that reach into the game, and a pointer in window units
// turned into the engine's screen pixels.
#include <gtest/gtest.h>

#include "engine/render/gl/letterbox.h"

namespace {

using engine::ScreenInsets;
using engine::Vec2;
using engine::gl::InsetsInside;
using engine::gl::Letterbox;
using engine::gl::Viewport;
using engine::gl::WindowToScreen;

TEST(Letterbox, KeepsNineBySixteenWithAColumnOnlyWhenWider) {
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
        // Phones held upright, 9:19.5 to 9:21.5, and a page's drawing buffer of 412x915 CSS
        // pixels: all of the screen, nothing cut, no bars.
        {1080, 2340, {0, 0, 1080, 2340}},
        {1170, 2532, {0, 0, 1170, 2532}},
        {1080, 2580, {0, 0, 1080, 2580}},
        {1082, 2402, {0, 0, 1082, 2402}},
        {864, 1919, {0, 0, 864, 1919}},
        // Landscape windows and pages: a centred column, the backdrop beside it.
        {1280, 720, {437, 0, 405, 720}},
        {2560, 1440, {875, 0, 810, 1440}},
        {1536, 2048, {192, 0, 1152, 2048}},  // a portrait tablet is wider than 9:16 too
        {0, 0, {0, 0, 0, 0}},                // minimised
        {800, 0, {400, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Letterbox(r.w, r.h), r.expected) << r.w << "x" << r.h;
    }
}

// A notch or home bar reaches into the game only where the game meets that edge: all of it on
// a phone the game fills, none beside a column that stands clear of it.
TEST(Letterbox, SafeAreaInsetsAreTheGamesShareOfTheScreens) {
    struct Row {
        const char* name;
        int w, h;
        ScreenInsets screen, game;
    };
    const Row rows[] = {
        {"no insets", 1080, 2400, {}, {}},
        {"phone upright", 1080, 2400, {96, 63, 0, 0}, {96, 63, 0, 0}},
        {"phone on its side, notch left", 2400, 1080, {0, 50, 130, 130}, {0, 50, 0, 0}},
        {"notch wider than the gap", 1400, 1080, {0, 0, 500, 0}, {0, 0, 104, 0}},
        {"insets larger than the game", 1080, 1920, {3000, 0, 0, 0}, {1920, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        const Viewport vp = Letterbox(r.w, r.h);
        EXPECT_EQ(InsetsInside(r.screen, r.w, r.h, vp), r.game) << r.name;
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
