// Mesh deformers and the strip laid along a spline: the shapes they ask the renderer for.
#include "engine/render/deformers.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/render/spline_mesh.h"
#include "engine/spline/spline.h"

namespace {

using engine::MeltDeformer;
using engine::SplineMesh;
using engine::Vec3;
using engine::WaveDeformer;

// Checks how a mesh melts or waves and what strip is laid along a spline, either by calling the
// components directly or by running whole engine frames. One fixture loads an empty scene, and the
// other adds a three-point spline and a strip mesh on a single object. Direct calls to Deform and
// Rebuild test the geometry, while Frames tests what the engine's update does by itself.
constexpr float kEps = 1e-4f;

class DeformerTest : public testing::Test {
  protected:
    void SetUp() override {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
    }
    engine::Object& Make() { return eng.scene().CreateObject("o"); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0f / 60);
    }
    engine::Engine eng;
};

TEST_F(DeformerTest, MeltSagsTheMeshOntoItsBaseAsTheFactorRises) {
    auto* melt = Make().AddComponent<MeltDeformer>();
    const Vec3 top{0.5f, 0.5f, 0.5f};
    // The base lies at -0.5 and the box is 1 high, so a full melt puts the top at -0.5 + 0.1 * 1 =
    // -0.4. Halfway is the mean of 0.5 and -0.4, which is 0.05.
    struct Row {
        float factor;
        float topY;  // where the top corner of a unit box goes
    };
    // Clamped at both ends; fully melted keeps the residue share (0.1) of the height.
    for (Row r : {Row{-1, 0.5f}, Row{0, 0.5f}, Row{0.5f, 0.05f}, Row{1, -0.4f}, Row{3, -0.4f}}) {
        SCOPED_TRACE(r.factor);
        melt->factor = r.factor;
        EXPECT_NEAR(melt->Deform(top).y, r.topY, kEps);
    }
    melt->factor = 0;
    EXPECT_EQ(melt->Deform(top), top) << "an intact mesh is not bent";
    melt->factor = 1;
    const Vec3 foot = melt->Deform({0.5f, -0.5f, 0.5f});
    EXPECT_NEAR(foot.y, -0.5f, kEps) << "the base stays on the ground";
    EXPECT_GT(foot.x, 0.5f) << "and the melt spreads there";
}

TEST_F(DeformerTest, TheWaveRunsOnlyWhileItsUpdateIsOn) {
    auto* wave = Make().AddComponent<WaveDeformer>();
    wave->speed = 0.5f;
    Frames(30);  // half a second: a quarter turn
    // 30 frames of 1/60 s at 0.5 turns a second add up to 0.25; the looser tolerance takes in the
    // rounding of the steps.
    EXPECT_NEAR(wave->phase, 0.25f, 1e-3f);
    EXPECT_NEAR(wave->Deform({0, 0, 0}).y, wave->amplitude, 1e-3f);

    wave->update = false;
    const float held = wave->phase;
    Frames(30);
    EXPECT_EQ(wave->phase, held) << "switched off, the wave holds where it stands";

    wave->update = true;
    wave->Advance(7.0f);  // many turns: the phase stays a fraction of one
    EXPECT_GE(wave->phase, 0.0f);
    EXPECT_LT(wave->phase, 1.0f);
}

class SplineMeshTest : public DeformerTest {
  protected:
    void SetUp() override {
        // The base comes first: Make needs the scene it loads.
        DeformerTest::SetUp();
        engine::Object& o = Make();
        spline = o.AddComponent<engine::Spline>();
        spline->SetType(engine::SplineType::Linear);
        std::vector<engine::SplinePoint> pts(3);
        for (int i = 0; i < 3; ++i)
            pts[static_cast<size_t>(i)].position = {0, 0, 50.0f * static_cast<float>(i)};
        spline->SetPoints(pts);
        mesh = o.AddComponent<SplineMesh>();
        mesh->width = 6;
        mesh->SetSpline(spline);
    }
    engine::Spline* spline = nullptr;
    SplineMesh* mesh = nullptr;
};

TEST_F(SplineMeshTest, TheStripCoversTheClipRangeOnly) {
    mesh->Rebuild();
    // Stops here if the strip is empty, since front, back and the indexing below need vertices.
    ASSERT_GE(mesh->vertices().size(), 4u);
    EXPECT_NEAR(mesh->vertices().front().z, 0, kEps);
    EXPECT_NEAR(mesh->vertices().back().z, 100, kEps);
    EXPECT_NEAR(mesh->vertices()[1].x - mesh->vertices()[0].x, 6, kEps) << "the width across";

    mesh->SetClipFrom(0.75);
    mesh->Rebuild();
    EXPECT_NEAR(mesh->vertices().front().z, 75, kEps) << "the road vanishes from its start";
    EXPECT_NEAR(mesh->vertices().back().z, 100, kEps);

    mesh->SetClipRange(1, 0.5);  // an end before the start is an empty range
    mesh->Rebuild();
    EXPECT_TRUE(mesh->vertices().empty());
}

TEST_F(SplineMeshTest, ItRebuildsItselfOnceAfterAChange) {
    // The first frame does the build left over from SetUp, so the count is taken after it.
    Frames(1);
    const int built = mesh->rebuildCount();
    Frames(3);
    EXPECT_EQ(mesh->rebuildCount(), built) << "nothing changed, nothing rebuilt";
    // Two changes before one frame, the clip and a point, must cost a single rebuild.
    mesh->SetClipFrom(0.5);
    spline->SetPointPosition(2, {0, 0, 120});
    Frames(1);
    EXPECT_EQ(mesh->rebuildCount(), built + 1);
    EXPECT_NEAR(mesh->vertices().back().z, 120, kEps);
}

}  // namespace
