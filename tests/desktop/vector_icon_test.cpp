// Vector icons as overlay quads: each shape lands where its icon-square coordinates say inside
// the rect (centred, square, whatever the rect's aspect), with the distance-field kind and
// sizes the shader cuts by, outlines under every fill, a left fill cutting the pieces it
// crosses, and the unusable look in greys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "desktop/overlay_quads.h"
#include "engine/render/gl/overlay.h"
#include "engine/render/gl/vector_icon.h"
#include "engine/render/mat4.h"

namespace {

using engine::Color;
using engine::Vec2;
namespace gl = engine::gl;

struct Piece : testsupport::Quad {
    Vec2 half;     // as the shader reads it
    float radius;  // the shape's fourth value
    float fill[4];
};

std::vector<Piece> Pieces(const gl::OverlayBatch& batch) {
    std::vector<Piece> out;
    for (const testsupport::Quad& q : testsupport::Quads(batch)) {
        Piece p{q, {q.first->shape[1], q.first->shape[2]}, q.first->shape[3], {}};
        for (int k = 0; k < 4; ++k) p.fill[k] = q.first->fill[k];
        out.push_back(p);
    }
    return out;
}

constexpr Color kRed{1, 0, 0, 1};
constexpr float kEps = 0.01f;

// A 300 x 100 rect at (100, 50): the icon square is 100 wide round (250, 100), 50 px a unit.
constexpr float kX0 = 100, kY0 = 50, kX1 = 400, kY1 = 150;

std::vector<Piece> Draw(const gl::VectorIcon& icon, bool grey = false, float shown = 1,
                        Color tint = Color::White()) {
    gl::OverlayBatch batch;
    gl::AddVectorIcon(icon, kX0, kY0, kX1, kY1, engine::Mat4::Identity(), tint, grey, batch, shown);
    return Pieces(batch);
}

TEST(VectorIcon, EachShapeIsOneQuadWhereItsSquareCoordinatesPutIt) {
    struct Row {
        const char* what;
        gl::VectorShape shape;
        gl::ShapeKind kind;
        Vec2 centre;           // screen pixels
        Vec2 half;             // the shader's half size, pixels
        float radius;          // the shader's fourth value, pixels
        float x0, x1, y0, y1;  // the quad's bounds
    };
    const Row rows[] = {
        {"circle",
         gl::Circle({0.5f, 0}, 0.4f, kRed),
         gl::ShapeKind::Ellipse,
         {275, 100},
         {20, 20},
         0,
         255,
         295,
         80,
         120},
        {"box",
         gl::Box({0, -0.5f}, {0.6f, 0.2f}, 0.1f, kRed),
         gl::ShapeKind::RoundedRect,
         {250, 75},
         {30, 10},
         5,
         220,
         280,
         65,
         85},
        // A thick line is a rounded box along it, its ends capped by the half width.
        {"segment",
         gl::Segment({-1, 0}, {1, 0}, 0.2f, kRed),
         gl::ShapeKind::RoundedRect,
         {250, 100},
         {60, 10},
         10,
         190,
         310,
         90,
         110},
        {"upright segment",
         gl::Segment({0, -1}, {0, 1}, 0.2f, kRed),
         gl::ShapeKind::RoundedRect,
         {250, 100},
         {60, 10},
         10,
         240,
         260,
         40,
         160},
        // A ring: outer radius in the half size, half thickness in the radius.
        {"arc",
         gl::Arc({0, 0}, 0.8f, 0.1f, kRed),
         gl::ShapeKind::Ring,
         {250, 100},
         {45, 45},
         5,
         205,
         295,
         55,
         145},
        {"triangle",
         gl::Triangle({0, 0}, {0.5f, 0.5f}, kRed, 0, 0.1f),
         gl::ShapeKind::Triangle,
         {250, 100},
         {25, 25},
         5,
         225,
         275,
         75,
         125},
    };
    for (const Row& r : rows) {
        gl::VectorIcon icon;
        icon.shapes = {r.shape};
        const std::vector<Piece> p = Draw(icon);
        ASSERT_EQ(p.size(), 1u) << r.what;
        EXPECT_EQ(p[0].kind, r.kind) << r.what;
        EXPECT_NEAR(p[0].centre.x, r.centre.x, kEps) << r.what;
        EXPECT_NEAR(p[0].centre.y, r.centre.y, kEps) << r.what;
        EXPECT_NEAR(p[0].half.x, r.half.x, kEps) << r.what;
        EXPECT_NEAR(p[0].half.y, r.half.y, kEps) << r.what;
        EXPECT_NEAR(p[0].radius, r.radius, kEps) << r.what;
        EXPECT_NEAR(p[0].x0, r.x0, kEps) << r.what;
        EXPECT_NEAR(p[0].x1, r.x1, kEps) << r.what;
        EXPECT_NEAR(p[0].y0, r.y0, kEps) << r.what;
        EXPECT_NEAR(p[0].y1, r.y1, kEps) << r.what;
        EXPECT_EQ(p[0].fill[0], 0) << r.what << ": a whole shape needs no fill";
    }
}

TEST(VectorIcon, APartArcIsARadialFillTurnedToItsStart) {
    gl::VectorIcon icon;
    icon.shapes = {gl::Arc({0, 0}, 0.5f, 0.1f, kRed, 90, 180)};
    const std::vector<Piece> p = Draw(icon);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].fill[0], 5);  // all round the centre
    EXPECT_NEAR(p[0].fill[1], 0.5f, 1e-6f);
    EXPECT_EQ(p[0].fill[2], 2);  // from the top of the turned quad...
    EXPECT_EQ(p[0].fill[3], 1);  // ... clockwise
    // Turned a quarter clockwise, the quad's own top points right: the arc starts there. The
    // quad stays the ring's square either way.
    EXPECT_NEAR(p[0].x1 - p[0].x0, 60, kEps);
    EXPECT_NEAR(p[0].y1 - p[0].y0, 60, kEps);
}

TEST(VectorIcon, OutlinesRingTheWholeBeforeAnyFill) {
    gl::VectorIcon icon;
    icon.shapes = {gl::Circle({-0.5f, 0}, 0.3f, kRed),
                   gl::Box({0.5f, 0}, {0.2f, 0.2f}, 0, {0, 1, 0, 1})};
    icon.outline = 0.1f;
    icon.outlineColor = {0, 0, 1, 1};
    const std::vector<Piece> p = Draw(icon);
    ASSERT_EQ(p.size(), 4u);
    // Both outlines first, each its shape grown by the width (5 px), then the fills.
    EXPECT_EQ(p[0].color.b, 1);
    EXPECT_EQ(p[1].color.b, 1);
    EXPECT_NEAR(p[0].half.x, 20, kEps);
    EXPECT_NEAR(p[1].half.x, 15, kEps);
    EXPECT_NEAR(p[1].radius, 5, kEps);
    EXPECT_EQ(p[2].color.r, 1);
    EXPECT_NEAR(p[2].half.x, 15, kEps);
    EXPECT_EQ(p[3].color.g, 1);
    EXPECT_NEAR(p[3].half.x, 10, kEps);
}

TEST(VectorIcon, AFillFromTheLeftDropsWhatIsPastItAndCutsWhatItCrosses) {
    gl::VectorIcon icon;
    icon.scale = 1;
    // Three boxes along the rect's middle: x 200..230, 235..265, 270..300 on screen.
    icon.shapes = {gl::Box({-0.7f, 0}, {0.3f, 0.3f}, 0, kRed),
                   gl::Box({0, 0}, {0.3f, 0.3f}, 0, kRed),
                   gl::Box({0.7f, 0}, {0.3f, 0.3f}, 0, kRed)};
    // The rect's left half shown: cut at x 250.
    const std::vector<Piece> p = Draw(icon, false, 0.5f);
    ASSERT_EQ(p.size(), 2u) << "the box past the cut is not drawn";
    EXPECT_EQ(p[0].fill[0], 0) << "wholly before the cut: whole";
    EXPECT_EQ(p[1].fill[0], 1);  // horizontal, from the left
    EXPECT_NEAR(p[1].fill[1], 0.5f, 1e-4f);
    EXPECT_TRUE(Draw(icon, false, 0).empty());
    EXPECT_EQ(Draw(icon, false, 1).size(), 3u);
}

TEST(VectorIcon, TheTintMultipliesAndTheUnusableLookIsGrey) {
    gl::VectorIcon icon;
    icon.shapes = {gl::Circle({0, 0}, 0.5f, {1, 0.5f, 0, 1})};
    const Piece tinted = Draw(icon, false, 1, {0.5f, 1, 1, 0.5f})[0];
    EXPECT_NEAR(tinted.color.r, 0.5f, kEps);
    EXPECT_NEAR(tinted.color.g, 0.5f, kEps);
    EXPECT_NEAR(tinted.color.a, 0.5f, kEps);
    const Piece grey = Draw(icon, true)[0];
    EXPECT_NEAR(grey.color.r, grey.color.g, 0.03f);
    EXPECT_NEAR(grey.color.g, grey.color.b, 0.03f);
    EXPECT_GT(grey.color.r, 0.5f) << "light enough to read on the grey face";
    EXPECT_TRUE(Draw(icon, false, 1, {1, 1, 1, 0}).empty()) << "an unseen icon adds nothing";
    EXPECT_TRUE(Draw({}).empty());
}

TEST(SpriteLooks, AnUnusableButtonKeepsItsPictureInGrey) {
    gl::SpriteLooks looks;
    gl::SpriteLook settings;
    settings.icon.shapes = {gl::Circle({0, 0}, 0.5f, kRed)};
    looks.Set("btn_settings", settings);
    const gl::SpriteLook& greyed = looks.Find("btn_settings_disabled");
    EXPECT_TRUE(greyed.grey);
    ASSERT_EQ(greyed.icon.shapes.size(), 1u);
    EXPECT_FALSE(looks.Find("btn_settings").grey);
}

}  // namespace
