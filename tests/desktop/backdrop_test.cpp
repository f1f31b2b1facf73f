// The backdrop beside a game narrower than its window: nothing when the game fills the window,
// else a gradient over all of it and a pattern and shadow that never reach into the game.
#include "engine/render/gl/backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/gl/letterbox.h"

namespace {

using engine::gl::BackdropLook;
using engine::gl::BuildBackdrop;
using engine::gl::Letterbox;
using engine::gl::OverlayBatch;
using engine::gl::OverlayVertex;
using engine::gl::Viewport;

struct Box {
    float x0, y0, x1, y1;
};

Box QuadBox(const OverlayBatch& b, int q) {
    const OverlayVertex* v = &b.vertices()[static_cast<size_t>(q) * 4];
    Box r{v[0].x, v[0].y, v[0].x, v[0].y};
    for (int i = 1; i < 4; ++i) {
        r.x0 = std::min(r.x0, v[i].x);
        r.y0 = std::min(r.y0, v[i].y);
        r.x1 = std::max(r.x1, v[i].x);
        r.y1 = std::max(r.y1, v[i].y);
    }
    return r;
}

BackdropLook Look() {
    BackdropLook look;
    look.top = {0.1f, 0.1f, 0.2f, 1};
    look.bottom = {0.2f, 0.3f, 0.6f, 1};
    look.dots = {1, 1, 1, 0.2f};
    look.shadow = {0, 0, 0, 0.5f};
    return look;
}

TEST(Backdrop, NothingWhereTheGameFillsTheWindow) {
    for (auto [w, h] : {std::pair{540, 960}, std::pair{1080, 2400}, std::pair{1082, 2402}}) {
        OverlayBatch b;
        BuildBackdrop(Look(), w, h, Letterbox(w, h), b);
        EXPECT_EQ(b.quadCount(), 0) << w << "x" << h;
    }
}

TEST(Backdrop, BesideAColumnItCoversTheWindowAndKeepsOutOfTheGame) {
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}, std::pair{1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const Viewport game = Letterbox(w, h);
        OverlayBatch b;
        BuildBackdrop(Look(), w, h, game, b);
        ASSERT_GT(b.quadCount(), 3);
        // First the gradient over the whole window, dark above and light below.
        const Box all = QuadBox(b, 0);
        EXPECT_EQ(all.x0, 0);
        EXPECT_EQ(all.y0, 0);
        EXPECT_EQ(all.x1, static_cast<float>(w));
        EXPECT_EQ(all.y1, static_cast<float>(h));
        EXPECT_LT(b.vertices()[3].b, b.vertices()[0].b) << "the top-left corner is the darker";
        // Then dots and shadow, every one clear of the game, as many left as right.
        int left = 0, right = 0;
        const float gx0 = static_cast<float>(game.x);
        const float gx1 = static_cast<float>(game.x + game.width);
        for (int q = 1; q < b.quadCount(); ++q) {
            const Box r = QuadBox(b, q);
            EXPECT_TRUE(r.x1 <= gx0 + 1e-3f || r.x0 >= gx1 - 1e-3f)
                << "quad " << q << " at x " << r.x0 << ".." << r.x1 << " reaches into the game";
            (r.x1 <= gx0 + 1e-3f ? left : right)++;
        }
        EXPECT_NEAR(left, right, 2);
    }
}

TEST(Backdrop, ClearPatternAndShadowLeaveTheGradientAlone) {
    BackdropLook look = Look();
    look.dots.a = 0;
    look.shadow.a = 0;
    OverlayBatch b;
    BuildBackdrop(look, 1280, 720, Letterbox(1280, 720), b);
    EXPECT_EQ(b.quadCount(), 1);
    b.Clear();
    BuildBackdrop(look, 0, 0, Letterbox(0, 0), b);
    EXPECT_EQ(b.quadCount(), 0) << "a minimised window draws nothing";
}

}  // namespace
