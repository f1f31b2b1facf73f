// What a frame draws, read from a scene: meshes batched by primitive and shader, see-through
// ones last and far to near, culling, the hierarchy's matrices, effect settings per instance,
// lines as ribbons, and the interface's rects, fills and texts as screen quads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "desktop/overlay_quads.h"
#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/render/deformers.h"
#include "engine/render/gl/draw_list.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "font_fixture.h"
#include "game/runner/laser_beam_controller.h"

namespace {

using engine::Color;
using engine::Object;
using engine::PrimitiveMesh;
using engine::Vec2;
using engine::Vec3;
namespace gl = engine::gl;
namespace ui = engine::ui;

// Exactly half the canvas's 1080×1920 reference, so the interface tests expect reference units
// divided by two.
constexpr int kWidth = 540, kHeight = 960;

// The tests pass one returned pointer to several meshes, which makes it a shared material. Queue
// 2000 is drawn as opaque unless the colour's alpha says otherwise; the see-through test passes
// 3000.
std::shared_ptr<engine::Material> Mat(const char* name, Color c, const char* shader = "Standard",
                                      int queue = 2000) {
    auto m = std::make_shared<engine::Material>(name, shader);
    m->SetColor(c);
    m->renderQueue = queue;
    return m;
}

using testsupport::Quad;
using testsupport::Quads;

// Overlay vertices hold colour channels as 0 to 255, so a value can be off by a rounding step of
// about 0.004; 0.01 leaves room for that.
void ExpectColorNear(Color a, Color b, const std::string& what) {
    EXPECT_NEAR(a.r, b.r, 0.01f) << what;
    EXPECT_NEAR(a.g, b.g, 0.01f) << what;
    EXPECT_NEAR(a.b, b.b, 0.01f) << what;
    EXPECT_NEAR(a.a, b.a, 0.01f) << what;
}

// An engine on a 540×960 screen with a camera at z -10 looking along +z.
class DrawWorld : public ::testing::Test {
  protected:
    // The scene has to be registered and loaded before eng->scene() can take objects. Its setup
    // function is empty, so a test's frame holds just what the test creates.
    DrawWorld() {
        engine::EngineConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene("t", [](engine::Scene&) {});
        eng->LoadScene("t");
        Object& cam = eng->scene().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0, 0, -10});
        camera = cam.AddComponent<engine::Camera>();
    }
    // The position is local to the parent when one is given, otherwise it is the world position.
    // The object is returned so that a test can scale it, switch it off or add deformers.
    Object& Mesh(const char* name, PrimitiveMesh mesh, Vec3 at,
                 std::shared_ptr<engine::Material> mat, Object* parent = nullptr) {
        Object& o = eng->scene().CreateObject(name, parent ? &parent->transform() : nullptr);
        o.transform().SetLocalPosition(at);
        o.AddComponent<engine::MeshRenderer>(mesh, std::move(mat));
        return o;
    }
    // Refills the one frame member and returns a reference to it. Instance pointers and references
    // taken from an earlier call must not be used after the next one; copy a value to compare two
    // frames.
    const gl::FrameDrawData& Build() {
        builder.Build(eng->scene(), desktoptest::BakedFont(), looks, frame);
        return frame;
    }
    // The instance whose translation is `at`, or null.
    const gl::MeshInstance* InstanceAt(Vec3 at) const {
        // The rows form a 3×4 matrix whose fourth column is the translation. The first match wins,
        // so meshes that a test looks up need positions of their own.
        for (const auto& i : frame.instances)
            if (std::fabs(i.row0[3] - at.x) < 1e-4f && std::fabs(i.row1[3] - at.y) < 1e-4f &&
                std::fabs(i.row2[3] - at.z) < 1e-4f)
                return &i;
        return nullptr;
    }

    std::unique_ptr<engine::Engine> eng;
    engine::Camera* camera = nullptr;
    // Kept for the whole test, as a running game keeps its builder, so successive Build calls act
    // as successive drawn frames.
    gl::DrawListBuilder builder;
    // Looks by sprite name; empty unless a test sets one before it builds.
    gl::SpriteLooks looks;
    gl::FrameDrawData frame;
};

// Colour must travel with the instance and not split a batch. Five lit boxes, two lit cylinders
// and one unlit box make 8 instances in 3 batches, although red, green and a tint of its own are
// mixed among them.
TEST_F(DrawWorld, MeshesBatchByPrimitiveAndShaderWhateverTheirMaterialOrColour) {
    auto red = Mat("Red", {1, 0, 0, 1}), green = Mat("Green", {0, 1, 0, 1});
    auto glow = Mat("Glow", {0, 1, 1, 1}, "Unlit");
    // Even places are green and odd ones red, which the colour checks at x 0 and x 1 below rely
    // on.
    for (int i = 0; i < 4; ++i)
        Mesh("box", PrimitiveMesh::Box, {static_cast<float>(i), 0, 0}, i % 2 ? red : green);
    Mesh("pole", PrimitiveMesh::Cylinder, {0, 2, 0}, red);
    Mesh("pole", PrimitiveMesh::Cylinder, {1, 2, 0}, green);
    Mesh("lamp", PrimitiveMesh::Box, {0, -2, 0}, glow);
    // One box tinted through its own block: the shared material stays red for the others.
    Object& tinted = Mesh("tinted", PrimitiveMesh::Box, {2, 2, 0}, red);
    engine::MaterialPropertyBlock mpb;
    mpb.SetColor("_Color", Color{0, 0, 1, 1});
    tinted.GetComponent<engine::MeshRenderer>()->SetPropertyBlock(mpb);

    const auto& f = Build();
    ASSERT_TRUE(f.camera.valid);
    ASSERT_EQ(f.batches.size(), 3u);  // lit boxes, unlit boxes, lit cylinders
    int boxes = 0;
    for (const auto& b : f.batches) {
        EXPECT_FALSE(b.blended);
        if (b.mesh == PrimitiveMesh::Box && b.lit) boxes = b.count;
        if (b.mesh == PrimitiveMesh::Box && !b.lit) {
            EXPECT_EQ(b.count, 1);
        }
        if (b.mesh == PrimitiveMesh::Cylinder) {
            EXPECT_EQ(b.count, 2);
        }
    }
    // The four in the row and the tinted one: a property block does not take a box out of the
    // batch.
    EXPECT_EQ(boxes, 5);
    EXPECT_EQ(f.instances.size(), 8u);
    ASSERT_NE(InstanceAt({2, 2, 0}), nullptr);
    EXPECT_EQ(InstanceAt({2, 2, 0})->color[2], 1.0f);  // blue from the block
    EXPECT_EQ(InstanceAt({1, 0, 0})->color[0], 1.0f);  // red from the material
    EXPECT_EQ(InstanceAt({0, 0, 0})->color[1], 1.0f);
}

// Blending needs what lies behind to be drawn already, so depth order comes before batching here:
// opaque first, then from the farthest z down, as the camera looks along +z.
TEST_F(DrawWorld, SeeThroughMeshesComeLastFarToNear) {
    auto glass = Mat("Glass", {1, 1, 1, 0.75f}, "Standard", 3000);
    auto solid = Mat("Solid", {1, 1, 1, 1});
    Mesh("near", PrimitiveMesh::Box, {0, 0, 5}, glass);
    Mesh("far", PrimitiveMesh::Box, {0, 0, 15}, glass);
    Mesh("solid", PrimitiveMesh::Box, {0, 0, 0}, solid);
    Mesh("middle", PrimitiveMesh::Sphere, {0, 0, 10}, glass);
    // Faded on the opaque queue: drawn see-through too.
    Object& fading = Mesh("fading", PrimitiveMesh::Box, {0, 0, 12}, solid);
    // material() has to give this renderer a copy of its own. The box at z 0 uses the same shared
    // material, and the checks below still expect it alone in an opaque batch.
    fading.GetComponent<engine::MeshRenderer>()->material()->SetColor(Color{1, 1, 1, 0.5f});

    const auto& f = Build();
    ASSERT_FALSE(f.batches.empty());
    EXPECT_FALSE(f.batches[0].blended);
    EXPECT_EQ(f.batches[0].count, 1);
    // After the opaque box, far to near; neighbours of one kind share a batch.
    std::vector<float> depths;
    std::vector<PrimitiveMesh> meshes;
    // Batch 0 is the opaque one. Reading the rest in batch order, and in instance order within a
    // batch, gives the order in which they are drawn.
    for (size_t b = 1; b < f.batches.size(); ++b) {
        ASSERT_TRUE(f.batches[b].blended);
        meshes.push_back(f.batches[b].mesh);
        for (int k = 0; k < f.batches[b].count; ++k)
            depths.push_back(f.instances[static_cast<size_t>(f.batches[b].first + k)].row2[3]);
    }
    EXPECT_EQ(depths, (std::vector<float>{15, 12, 10, 5}));
    // The boxes at 15 and 12 share a batch though their materials differ. The sphere at 10 breaks
    // the run, so the box at 5 needs a second box batch: merging it with the first would draw it
    // too early.
    EXPECT_EQ(meshes, (std::vector<PrimitiveMesh>{PrimitiveMesh::Box, PrimitiveMesh::Sphere,
                                                  PrimitiveMesh::Box}));
}

// One mesh is visible, and the others each fail for a different reason, so a check that stops
// working shows up as an extra instance.
TEST_F(DrawWorld, WhatCannotBeSeenIsNotDrawn) {
    auto m = Mat("M", Color::White());
    Mesh("seen", PrimitiveMesh::Box, {0, 0, 0}, m);
    // The camera stands at z -10 and looks along +z, which puts this one 10 units behind it.
    Mesh("behind", PrimitiveMesh::Box, {0, 0, -20}, m);
    Mesh("aside", PrimitiveMesh::Box, {500, 0, 10}, m);
    // A zero scale on y leaves the box without volume; it counts as culled, like those outside the
    // view.
    Mesh("flat", PrimitiveMesh::Box, {1, 0, 0}, m).transform().SetLocalScale({1, 0, 1});
    Object& parent = eng->scene().CreateObject("hidden parent");
    Mesh("in hidden", PrimitiveMesh::Box, {2, 0, 0}, m, &parent);
    // The child itself stays active: it must vanish because its parent is off.
    parent.SetActive(false);
    Mesh("off", PrimitiveMesh::Box, {3, 0, 0}, m)
        .GetComponent<engine::MeshRenderer>()
        ->SetEnabled(false);
    Mesh("nothing", PrimitiveMesh::None, {4, 0, 0}, m);
    Object& masked = Mesh("masked", PrimitiveMesh::Box, {5, 0, 0}, m);
    masked.layer = 7;
    // Clears bit 7 alone, so the camera still sees the other layers, the default one of the
    // remaining meshes among them.
    camera->cullingMask = ~(1u << 7);

    const auto& f = Build();
    ASSERT_EQ(f.instances.size(), 1u);
    EXPECT_NE(InstanceAt({0, 0, 0}), nullptr);
    // The child of the hidden parent, the disabled renderer, the empty mesh and the masked layer
    // are passed over without being counted.
    EXPECT_EQ(f.stats.culled, 3);  // behind, aside, flat
}

// Rotation and scale on the parent and a second scale on the child, so a matrix built from local
// values, or multiplied in the wrong order, fails one of the checks.
TEST_F(DrawWorld, InstancesCarryTheWorldMatrixOfTheHierarchy) {
    auto m = Mat("M", Color::White());
    Object& parent = eng->scene().CreateObject("parent");
    parent.transform().SetPosition({1, 2, 3});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    Object& child = Mesh("child", PrimitiveMesh::Box, {1, 0, 0}, m, &parent);
    child.transform().SetLocalScale({1, 3, 1});

    const auto& f = Build();
    const Vec3 at = child.transform().position();
    const gl::MeshInstance* i = InstanceAt(at);
    ASSERT_NE(i, nullptr) << at.x << " " << at.y << " " << at.z;
    // The second column is where the matrix takes the local y axis. Its length is the world scale
    // along y: 2 from the parent times 3 from the child, 6.
    const Vec3 up{i->row0[1], i->row1[1], i->row2[1]};
    EXPECT_NEAR(up.Length(), child.transform().lossyScale().y, 1e-4f);
    // Normalized because the third column also carries the parent's scale of 2, and just its
    // direction is compared.
    const Vec3 forward = Vec3{i->row0[2], i->row1[2], i->row2[2]}.Normalized();
    const Vec3 expected = child.transform().forward();
    EXPECT_NEAR(Vec3::Dot(forward, expected), 1, 1e-4f);
    EXPECT_EQ(f.batches.size(), 1u);
    // Three positive scales keep the winding of the triangles; a negative one would turn it round,
    // as in the next test.
    EXPECT_FALSE(f.batches[0].mirrored);
}

// Deformer and dissolve settings are packed into the instance's melt and wave values, so differing
// settings need no batch of their own. Mirroring does, because it reverses the triangles' winding.
TEST_F(DrawWorld, MeltWaveAndDissolveTravelWithTheInstance) {
    auto rust = Mat("Rust", Color::White());
    // Read from the material, unlike melt and wave, which come from components on the object.
    rust->SetFloat("_DissolvePower", 0.6f);
    Object& block = Mesh("block", PrimitiveMesh::RoundedBox, {0, 0, 0}, Mat("B", Color::White()));
    auto* melt = block.AddComponent<engine::MeltDeformer>();
    melt->factor = 1.5f;  // read clamped
    auto* wave = block.AddComponent<engine::WaveDeformer>();
    wave->amplitude = 0.08f;
    wave->phase = 0.25f;
    Mesh("rusty", PrimitiveMesh::Box, {2, 0, 0}, rust);
    Object& mirrored = Mesh("mirrored", PrimitiveMesh::Box, {-2, 0, 0}, rust);
    mirrored.transform().SetLocalScale({-1, 1, 1});

    const auto& f = Build();
    const gl::MeshInstance* b = InstanceAt({0, 0, 0});
    const gl::MeshInstance* r = InstanceAt({2, 0, 0});
    ASSERT_TRUE(b && r);
    // The factor of 1.5 arrives as 1: the builder clamps what it reads.
    EXPECT_EQ(b->melt[0], 1.0f);
    EXPECT_EQ(b->melt[1], melt->base);
    EXPECT_EQ(b->wave[0], 0.08f);
    EXPECT_EQ(b->wave[2], 0.25f);
    // A negative value stands for no dissolve, so that 0 remains usable as a real setting.
    EXPECT_LT(b->wave[3], 0);  // no dissolve
    EXPECT_EQ(r->melt[0], 0);
    EXPECT_EQ(r->wave[3], 0.6f);
    int mirroredBatches = 0;
    for (const auto& batch : f.batches) mirroredBatches += batch.mirrored ? batch.count : 0;
    // Same primitive, shader and material as the box at x 2, yet the one scaled by -1 is batched
    // apart.
    EXPECT_EQ(mirroredBatches, 1);
}

// A stride follows how far its object moved between drawn frames: nothing standing still,
// a quarter cycle for a quarter stride, and a jump (a respawn) is no step at all.
TEST_F(DrawWorld, AStrideAdvancesWithTravelAndStopsWithIt) {
    Object& walker = Mesh("walker", PrimitiveMesh::Figure, {0, 0, 0}, Mat("W", Color::White()));
    auto* stride = walker.AddComponent<engine::StrideDeformer>();
    stride->strideLength = 1.2f;
    // The first build gives the stride a position to measure from; nothing has moved yet, so the
    // swing is 0.
    Build();
    ASSERT_EQ(frame.instances.size(), 1u);
    EXPECT_EQ(frame.instances[0].pose[0], 0) << "standing: no swing";

    // 0.3 of a stride length of 1.2 is a quarter of a cycle, so the phase angle in pose[1] becomes
    // a quarter of 2π, that is π/2.
    walker.transform().SetPosition({0, 0, 0.3f});
    Build();
    // Refers into the frame, so it must be read before the next Build replaces the instances.
    const gl::MeshInstance& moving = frame.instances[0];
    EXPECT_GT(moving.pose[0], 0);
    EXPECT_LE(moving.pose[0], stride->swing);
    EXPECT_NEAR(moving.pose[1], 3.14159265f / 2, 1e-4f);

    const float phase = stride->phase;
    // From z 0.3 to 40 in one frame is far more than a step. The first of the forty builds sees
    // the jump and the rest see no movement, which gives the swing time to ease out.
    walker.transform().SetPosition({0, 0, 40});
    for (int i = 0; i < 40; ++i) Build();
    EXPECT_EQ(stride->phase, phase) << "a jump takes no step";
    EXPECT_EQ(frame.instances[0].pose[0], 0) << "eased back to a stand";

    // Without a stride a mesh is never posed.
    Mesh("box", PrimitiveMesh::Box, {1, 0, 0}, Mat("B", Color::White()));
    Build();
    const gl::MeshInstance* box = InstanceAt({1, 0, 0});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->pose[0], 0);
}

// A blob shadow is one soft disc lying flat at its object's feet, scaled with it, and like
// anything else it is not drawn off the screen.
TEST_F(DrawWorld, BlobShadowsLieFlatUnderTheirObjects) {
    // The scale of 2 applies to the radius and the offset alike: the radius becomes 1, and the
    // offset raises the disc from y -2 to y -1.
    Object& seen = eng->scene().CreateObject("seen");
    seen.transform().SetPosition({1, -2, 0});
    seen.transform().SetLocalScale({2, 2, 2});
    auto* shadow = seen.AddComponent<engine::BlobShadow>();
    shadow->radius = 0.5f;
    shadow->opacity = 0.4f;
    shadow->offset = {0, 0.5f, 0};
    Object& away = eng->scene().CreateObject("away");
    away.transform().SetPosition({500, 0, 0});
    away.AddComponent<engine::BlobShadow>();

    Build();
    const auto quads = Quads(frame.world);
    // The second shadow, at x 500, is out of view, so one quad remains.
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].kind, gl::ShapeKind::SoftDot);
    // The centre at x 1 with a scaled radius of 1 spans x 0 to 2.
    EXPECT_NEAR(quads[0].x0, 0, 1e-4f);
    EXPECT_NEAR(quads[0].x1, 2, 1e-4f);
    // Four corners at one height mean the disc lies flat. The extra 0.015 is a small lift that is
    // not multiplied by the object's scale.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(quads[0].first[k].y, -1 + 0.015f, 1e-4f);
    EXPECT_NEAR(quads[0].color.a, 0.4f, 0.01f);
    EXPECT_LT(quads[0].color.r, 0.1f);
}

// The sky deepens overhead: the settings' zenith when they give one, else a darker shade of
// the horizon's colour.
TEST_F(DrawWorld, TheSkyRunsFromTheHorizonColourToADeeperOneOverhead) {
    camera->backgroundColor = {0.6f, 0.8f, 0.95f, 1};
    Build();
    EXPECT_LT(frame.skyTop.r, frame.clearColor.r);
    EXPECT_LT(frame.skyTop.g, frame.clearColor.g);
    EXPECT_LT(frame.skyTop.b, frame.clearColor.b);
    EXPECT_GT(frame.skyTop.b, frame.skyTop.r) << "still the sky's hue";

    // Set after a first build, so the builder has to read the settings afresh for the new frame.
    engine::RenderSettings::Of(eng->scene()).skyZenith = {0.1f, 0.2f, 0.7f, 1};
    Build();
    ExpectColorNear(frame.skyTop, {0.1f, 0.2f, 0.7f, 1}, "the zenith as set");
}

// A line has no thickness of its own: each segment becomes a quad widened at right angles to the
// line and the view. Three points therefore give two quads, and four points of a trail give three.
TEST_F(DrawWorld, LinesAndTrailsBecomeRibbonsAcrossTheView) {
    Object& o = eng->scene().CreateObject("laser");
    auto* line = o.AddComponent<engine::LineRenderer>();
    line->SetSharedMaterial(Mat("Beam", {1, 0.25f, 0.25f, 1}, "Unlit"));
    const Vec3 pts[] = {{0, 0, 0}, {4, 0, 0}, {8, 0, 0}};
    line->SetPositions(pts);
    line->style.startWidth = line->style.endWidth = 0.5f;
    // These colours run along the length and are multiplied by the material's: white leaves the
    // beam's red at the start, black gives 0 at the far end.
    line->style.SetColors(Color::White(), Color{0, 0, 0, 1});

    const auto& f = Build();
    const auto quads = Quads(f.world);
    ASSERT_EQ(quads.size(), 2u);
    // Seen from -z, a line along x is a ribbon 0.5 wide across y.
    for (const Quad& q : quads) {
        EXPECT_NEAR(q.y0, -0.25f, 1e-4f);
        EXPECT_NEAR(q.y1, 0.25f, 1e-4f);
    }
    EXPECT_EQ(quads[1].x1, 8);
    ExpectColorNear(quads[0].color, {1, 0.25f, 0.25f, 1}, "start: white times the beam");
    // Vertex 1 of a ribbon quad sits at the segment's far end, vertex 0 at its near end; the trail
    // checks below use the same order.
    const gl::OverlayVertex& end = quads[1].first[1];
    EXPECT_EQ(end.r, 0);  // the far end: black
    EXPECT_EQ(f.stats.lines, 1);

    // Seen end on it still shows, across the view.
    const Vec3 away[] = {{0, 0, 0}, {0, 0, 8}};
    // The line now runs along the camera's own line of sight, where direction and view are
    // parallel and their cross product gives no side to widen towards. The ribbon still needs a
    // width of 0.5.
    line->SetPositions(away);
    const auto endOn = Quads(Build().world);
    ASSERT_EQ(endOn.size(), 1u);
    EXPECT_NEAR(endOn[0].y1 - endOn[0].y0, 0.5f, 1e-4f);

    // A trail runs from its oldest point to the object, fading out as its gradient says.
    Object& runner = eng->scene().CreateObject("runner");
    auto* trail = runner.AddComponent<engine::TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.5f;
    trail->style.SetColors(Color::White(), Color{1, 1, 1, 0});
    // Steps of one unit exceed the minimum distance of 0.5, so each call lays a point.
    for (float x : {0.0f, 1.0f, 2.0f}) trail->Advance(0.25f, {x, 3, 0});
    runner.transform().SetPosition({2.25f, 3, 0});  // not yet far enough for a new point
    // Takes the line out of the world list, which leaves the trail's quads alone in it.
    line->SetEnabled(false);
    const auto ribbon = Quads(Build().world);
    ASSERT_EQ(ribbon.size(), 3u);  // three points laid, and the object itself
    // Oldest first: the first point is half its life old, half faded; the object's end is new.
    EXPECT_NEAR(ribbon.front().first[0].a, 128, 2);
    EXPECT_NEAR(ribbon.back().x1, 2.25f, 1e-4f);
    EXPECT_EQ(ribbon.back().first[1].a, 255);
    EXPECT_EQ(Build().stats.trails, 1);
}

// ---------------------------------------------------------------------------------------------
// The interface

class InterfaceTest : public DrawWorld {
  protected:
    // The base constructor has loaded the scene by now, so the canvas can be created in it.
    InterfaceTest() {
        Object& c = eng->scene().CreateObject("Canvas");
        canvas = c.AddComponent<ui::Canvas>();  // 1080×1920 reference on a 540×960 screen
    }
    // With both anchors on one point, sizeDelta is the full size in reference units and
    // anchoredPosition leads from the anchor to the pivot. y runs upwards, so {0, 1} is the
    // top-left corner.
    Object& Rect(const char* name, Object& parent, Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
        Object& o = eng->scene().CreateObject(name, &parent.transform());
        auto* rt = o.AddComponent<ui::RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return o;
    }
    // Builds a new frame at each call, so a change made between two calls shows in the second.
    std::vector<Quad> ScreenQuads() { return Quads(Build().screen); }
    ui::Canvas* canvas = nullptr;
};

// The rim is made of shifted copies of the glyph drawn before the glyph itself. The test takes the
// plain text as a reference, then measures how far the copies are moved from it.
TEST_F(DrawWorld, AnOutlinedLabelDrawsItsRimRoundTheTextAndUnderIt) {
    Object& o = eng->scene().CreateObject("Level");
    o.transform().SetPosition({1, 2, 0});
    auto* label = o.AddComponent<engine::TextLabel>("7");
    label->fontSize = 10;  // a line one unit tall
    // Rebuilds on each call, so the lambda reports the label as it is set at that moment.
    auto glyphs = [&] {
        std::vector<Quad> g;
        for (const Quad& q : Quads(Build().world))
            if (q.kind == gl::ShapeKind::Glyph) g.push_back(q);
        return g;
    };
    const auto plain = glyphs();
    ASSERT_EQ(plain.size(), 1u);

    label->outlineColor = {0, 0, 0, 1};
    label->outlineWidth = 0.1f;
    const auto outlined = glyphs();
    ASSERT_GT(outlined.size(), 4u);
    const Quad& text = outlined.back();
    ExpectColorNear(text.color, Color::White(), "the text comes last, over its rim");
    EXPECT_NEAR(text.x0, plain[0].x0, 1e-4f);
    EXPECT_NEAR(text.y0, plain[0].y0, 1e-4f);
    float left = 0, right = 0, down = 0, up = 0;
    // Stops one short of the end, as the last quad is the text and not part of the rim.
    for (size_t i = 0; i + 1 < outlined.size(); ++i) {
        const Quad& q = outlined[i];
        ExpectColorNear(q.color, {0, 0, 0, 1}, "the rim");
        // Copies shifted round a circle of the outline's width (0.1 of the line).
        const float dx = q.x0 - text.x0, dy = q.y0 - text.y0;
        EXPECT_NEAR(std::hypot(dx, dy), 0.1f, 1e-3f);
        left = std::min(left, dx);
        right = std::max(right, dx);
        down = std::min(down, dy);
        up = std::max(up, dy);
    }
    // Sideways the copies reach the full 0.1, while up and down 0.08 is enough: a ring need not
    // have a copy pointing straight up. Six copies starting at angle 0 would reach 0.1 × sin 60°,
    // about 0.087.
    EXPECT_NEAR(left, -0.1f, 1e-3f);
    EXPECT_NEAR(right, 0.1f, 1e-3f);
    EXPECT_LT(down, -0.08f);
    EXPECT_GT(up, 0.08f);

    // The width stays at 0.1, so it must be the alpha of 0 that drops the copies.
    label->outlineColor.a = 0;
    EXPECT_EQ(glyphs().size(), 1u) << "a transparent outline draws nothing";
}

// Checks the whole path from anchors and reference units to pixels, and that a look registered
// under the sprite's name decides the shape.
TEST_F(InterfaceTest, ImagesAreQuadsWhereTheLayoutPutsThem) {
    // Reference units halve on a 540×960 screen: 200×100 at the top-left corner is 100×50
    // pixels from y 910 to 960; 300×300 centred is 150×150 about (270, 480).
    Object& corner = Rect("corner", canvas->object(), {0, 1}, {0, 1}, {}, {200, 100});
    auto* img = corner.AddComponent<ui::Image>();
    img->color = {1, 0, 0, 0.5f};
    img->sprite = "btn_go";
    gl::SpriteLook go;
    go.shape = gl::ShapeKind::Ellipse;
    go.tint = {1, 0.5f, 1, 1};
    // The name must equal the image's sprite for the look to be found; the second image has none
    // and falls back to a solid block.
    looks.Set("btn_go", go);
    Object& middle = Rect("middle", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 300});
    middle.AddComponent<ui::Image>();

    const auto quads = ScreenQuads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ((std::vector<float>{quads[0].x0, quads[0].y0, quads[0].x1, quads[0].y1}),
              (std::vector<float>{0, 910, 100, 960}));
    EXPECT_EQ(quads[0].kind, gl::ShapeKind::Ellipse);
    ExpectColorNear(quads[0].color, {1, 0, 0, 0.5f}, "image colour times the look's tint");
    EXPECT_EQ((std::vector<float>{quads[1].x0, quads[1].y0, quads[1].x1, quads[1].y1}),
              (std::vector<float>{195, 405, 345, 555}));
    EXPECT_EQ(quads[1].kind, gl::ShapeKind::Solid);  // no sprite: a plain block
    // Its shape is measured from its centre in pixels.
    EXPECT_EQ(quads[1].first->shape[1], 75);
    EXPECT_EQ(quads[1].first->u, -75);
}

// Quads come in the order the objects were created, which is what lets the checks address them by
// index.
TEST_F(InterfaceTest, FillsSlidersGroupsAndHiddenViewsShowAsTheySay) {
    Object& bar = Rect("bar", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {400, 40});
    Object& back = Rect("back", bar, {0, 0}, {0.5f, 0.5f}, {}, {0, 0});
    // Replaces the zero size given above: the child now covers the bar, and the slider then
    // narrows the fill from there.
    back.GetComponent<ui::RectTransform>()->StretchToParent();
    back.AddComponent<ui::Image>();
    Object& fill = Rect("fill", bar, {0, 0}, {0.5f, 0.5f}, {}, {0, 0});
    fill.GetComponent<ui::RectTransform>()->StretchToParent();
    fill.AddComponent<ui::Image>()->color = {1, 1, 0, 1};
    auto* slider = bar.AddComponent<ui::Slider>();
    slider->fillRect = fill.GetComponent<ui::RectTransform>();
    // The bar is 200 pixels wide on this screen, so a quarter leaves the fill 50 pixels from the
    // same left edge.
    slider->SetValue(0.25f);

    Object& dial = Rect("dial", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {100, 100});
    auto* radial = dial.AddComponent<ui::Image>();
    radial->type = ui::ImageType::Filled;
    radial->fillMethod = ui::FillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->SetFillAmount(0.4f);
    Object& empty =
        Rect("empty", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {100, 100});
    auto* none = empty.AddComponent<ui::Image>();
    none->type = ui::ImageType::Filled;
    none->SetFillAmount(0);

    Object& faded = Rect("faded", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {50, 50});
    faded.AddComponent<ui::Image>();
    // The group's alpha multiplies that of the image on its object, here 1 × 0.5.
    faded.AddComponent<ui::CanvasGroup>()->alpha = 0.5f;
    Object& viewObject = Rect("view", canvas->object(), {0, 0}, {0, 0}, {}, {100, 100});
    viewObject.AddComponent<ui::Image>();
    auto* view = viewObject.AddComponent<ui::View>();
    // No engine step runs before the build below, so the view has to be gone at once.
    view->Hide(true);

    const auto quads = ScreenQuads();
    ASSERT_EQ(quads.size(), 4u);  // back, fill, dial, faded; no empty fill, no hidden view
    const Quad& backQ = quads[0];
    const Quad& fillQ = quads[1];
    EXPECT_FLOAT_EQ(fillQ.x1 - fillQ.x0, (backQ.x1 - backQ.x0) * 0.25f);
    EXPECT_EQ(fillQ.x0, backQ.x0);
    // A radial fill does not shrink the quad. The vertices carry the method's number plus one,
    // then the amount, then the origin.
    EXPECT_EQ(quads[2].first->fill[0], static_cast<float>(ui::FillMethod::Radial360) + 1);
    EXPECT_FLOAT_EQ(quads[2].first->fill[1], 0.4f);
    EXPECT_EQ(quads[2].first->fill[2], 2);
    EXPECT_NEAR(quads[3].color.a, 0.5f, 0.01f);
}

// The tags must not be drawn: four glyphs remain, the dollar sign in the tag's green and three
// digits in the text's own colour.
TEST_F(InterfaceTest, TextsAreGlyphsInsideTheirRectScaledWithIt) {
    Object& label = Rect("label", canvas->object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {600, 200});
    auto* text = label.AddComponent<ui::Text>();
    text->text = "<color=#00ff00>$</color>100";
    text->fontSize = 64;
    auto glyphs = [&] {
        std::vector<Quad> g;
        for (const Quad& q : ScreenQuads())
            if (q.kind == gl::ShapeKind::Glyph) g.push_back(q);
        return g;
    };
    const auto plain = glyphs();
    ASSERT_EQ(plain.size(), 4u);
    // In pixels, like the quads: 600×200 reference units make 300×100 here.
    const ui::Rect r = ui::ScreenRectOf(label);
    for (const Quad& q : plain) {
        EXPECT_GE(q.x0, r.x);
        EXPECT_LE(q.x1, r.xMax());
        EXPECT_GE(q.y0, r.y);
        EXPECT_LE(q.y1, r.yMax());
    }
    ExpectColorNear(plain[0].color, {0, 1, 0, 1}, "the mark-up's colour");
    ExpectColorNear(plain[1].color, Color::White(), "the text's own colour");

    // A pop tween scales the rect: the glyphs grow with it; at scale 0 nothing is drawn.
    label.transform().SetLocalScale({2, 2, 1});
    const auto big = glyphs();
    ASSERT_EQ(big.size(), 4u);
    // Compares the height of the same digit at both scales, with half a pixel of tolerance.
    EXPECT_NEAR(big[1].y1 - big[1].y0, 2 * (plain[1].y1 - plain[1].y0), 0.5f);
    // A tween may pass through scale 0; it must yield no glyphs instead of quads without area.
    label.transform().SetLocalScale({0, 0, 0});
    EXPECT_TRUE(glyphs().empty());
}

// The fixture's screen canvas is present but holds no images, so a single vertex in the screen
// list would mean that the world canvas had leaked into it.
TEST_F(InterfaceTest, WorldCanvasesDrawInTheWorldNotOnTheScreen) {
    Object& w = eng->scene().CreateObject("Indicators");
    w.transform().SetPosition({0, 1, 0});
    // Turns canvas units into world units: 100 of them make one metre.
    w.transform().SetLocalScale({0.01f, 0.01f, 0.01f});
    w.AddComponent<ui::RectTransform>()->sizeDelta = {300, 100};
    w.AddComponent<ui::Canvas>()->renderMode = ui::RenderMode::WorldSpace;
    Object& bar = Rect("bar", w, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {300, 100});
    bar.AddComponent<ui::Image>();

    const auto& f = Build();
    EXPECT_TRUE(f.screen.vertices().empty());
    const auto quads = Quads(f.world);
    ASSERT_EQ(quads.size(), 1u);
    // 300×100 canvas units at 0.01: 3×1 metres about (0, 1).
    EXPECT_NEAR(quads[0].x0, -1.5f, 1e-4f);
    EXPECT_NEAR(quads[0].x1, 1.5f, 1e-4f);
    EXPECT_NEAR(quads[0].y0, 0.5f, 1e-4f);
    EXPECT_NEAR(quads[0].y1, 1.5f, 1e-4f);
}

}  // namespace

namespace {

// A laser as the runner's guns set it at a power level: the beam's width and its glow.
struct BeamAt {
    float halfWidth;  // widest half-extent across the view of everything drawn
    int glowQuads, worldQuads;
};

}  // namespace

// Draws a beam with the widths the game's own controller computes for a power, so a change to
// those curves is tested as it would look.
class DrawBeam : public DrawWorld {
  protected:
    // The beam lies along x at y 0, so its extent in y can be read as its half-width. The flare is
    // sized from the glow, and a beam that strikes nothing has a flare of 0.
    BeamAt Beam(int power, bool striking) {
        Object& o = eng->scene().CreateObject("beam");
        auto* line = o.AddComponent<engine::LineRenderer>();
        line->SetSharedMaterial(Mat("Beam", {1, 0.25f, 0.25f, 1}, "Unlit"));
        const Vec3 pts[] = {{0, 0, 0}, {8, 0, 0}};
        line->SetPositions(pts);
        line->style.startWidth = line->style.endWidth = 0.5f;
        line->style.widthMultiplier = game::LaserBeamController::WidthMultiplier(power, 10);
        line->glow = game::LaserBeamController::GlowWidths(power, 10);
        line->endFlare = striking ? line->glow * game::LaserBeamController::kHitFlareOfGlow : 0;
        const auto& f = Build();
        BeamAt b{0, f.glow.quadCount(), f.world.quadCount()};
        // Measured over the added-light list, from y 0 to whichever edge lies farther out.
        for (const Quad& q : Quads(f.glow)) b.halfWidth = std::max({b.halfWidth, -q.y0, q.y1});
        // Switched off once measured, so that the next call's frame holds no trace of this beam.
        o.SetActive(false);
        return b;
    }
};

TEST_F(DrawBeam, ALaserIsLightWhoseWidthAndGlowGrowWithItsPower) {
    const BeamAt weak = Beam(1, false), strong = Beam(200, false);
    // Glow, body and core, each in two halves, all added light: nothing in the laid-over pass.
    EXPECT_EQ(weak.glowQuads, 6);
    EXPECT_EQ(weak.worldQuads, 0);
    // The line's base width of 0.5 times the controller's multiplier gives the body's width.
    // GlowWidths counts in such widths, so half that product is how far the glow reaches to one
    // side.
    const float weakWidth = 0.5f * game::LaserBeamController::WidthMultiplier(1, 10);
    const float strongWidth = 0.5f * game::LaserBeamController::WidthMultiplier(200, 10);
    EXPECT_NEAR(weak.halfWidth, weakWidth * game::LaserBeamController::GlowWidths(1, 10) / 2,
                1e-4f);
    EXPECT_NEAR(strong.halfWidth, strongWidth * game::LaserBeamController::GlowWidths(200, 10) / 2,
                1e-4f);
    EXPECT_GT(game::LaserBeamController::GlowWidths(200, 10),
              game::LaserBeamController::GlowWidths(1, 10));
    EXPECT_GT(strong.halfWidth, 3 * weak.halfWidth);
}

// The same power in both cases, so the two extra quads and the greater extent come from the flare
// alone.
TEST_F(DrawBeam, AStrikingBeamFlaresWhereItEndsAndAMissingOneDoesNot) {
    const BeamAt miss = Beam(20, false), hit = Beam(20, true);
    EXPECT_EQ(hit.glowQuads, miss.glowQuads + 2) << "a glow and a white-hot centre";
    EXPECT_GT(hit.halfWidth, miss.halfWidth) << "the flare is wider than the beam's glow";
}

TEST_F(DrawBeam, BurstsFlyOutFromWhereTheyWereEmitted) {
    Object& o = eng->scene().CreateObject("burst");
    auto* ps = o.AddComponent<engine::ParticleSystem>();
    ps->main.loop = false;
    ps->main.duration = 0.05f;
    ps->main.startLifetime = 1;
    ps->main.startSpeed = 4;
    // No steady emission: the particles come from the burst of 10 alone, and without looping it is
    // not repeated.
    ps->emission.rateOverTime = 0;
    ps->emission.burstCount = 10;
    ps->look.additive = true;
    // Drops whatever the system held under its former settings, so that Play starts a fresh burst
    // with the values above.
    ps->Stop();
    ps->Clear();
    ps->Play();
    // Takes the largest distance of a quad's centre from the origin, where the emitter stands.
    // Using centres keeps the size of the particles out of the measure.
    auto reach = [&] {
        float r = 0;
        for (const Quad& q : Quads(Build().glow))
            r = std::max(r, std::hypot((q.x0 + q.x1) / 2, (q.y0 + q.y1) / 2));
        return r;
    };
    const float atStart = reach();
    ps->Advance(0.5f);
    const float later = reach();
    EXPECT_LT(atStart, 0.05f) << "all at the origin as they are emitted";
    EXPECT_GT(later, 0.5f);
    // Speed 4 for 0.5 seconds is at most 2 units. Movement along z is not measured, so a particle
    // may appear nearer than that but not farther.
    EXPECT_LE(later, 4 * 1 * 0.5f + 1e-3f) << "never past speed * lifetime / 2";
    EXPECT_EQ(Build().world.quadCount(), 0) << "added light only";
}
