// Render data: materials and per-renderer property blocks, own material copies, gradients,
// lines and trails, particle play clocks and the scene's render settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/render/render.h"

namespace {

using engine::Color;
using engine::Material;
using engine::MaterialPropertyBlock;
using engine::MeshRenderer;
using engine::ParticleSystem;
using engine::PropertyToId;
using engine::Vec3;

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Each test gets an engine of its own with the empty scene "t" loaded; "next" is registered as
// well so that a test can change scenes.
class RenderDataTest : public testing::Test {
  protected:
    void SetUp() override {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.RegisterScene("next", [](engine::Scene&) {});
        eng.LoadScene("t");
    }
    engine::Object& Make(const std::string& name) { return eng.scene().CreateObject(name); }
    // Steps the engine n times by 1/60 s, so 30 frames move the clocks on by half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(1.0f / 60);
    }
    engine::Engine eng;
};

// Two batteries share a body material (slot 0) and a stripe material (slot 1).
class PropertyBlockTest : public RenderDataTest {
  protected:
    // The base set-up has to run first, since Make needs a loaded scene. The material values set
    // here are the baseline that ExpectSharedUntouched compares with, so the two must change
    // together.
    void SetUp() override {
        RenderDataTest::SetUp();
        body->SetColor(kGrey);
        body->SetFloat("_DissolvePower", 1);
        stripe->SetColor(kBlue);
        a = Make("a").AddComponent<MeshRenderer>(engine::PrimitiveMesh::RoundedBox);
        b = Make("b").AddComponent<MeshRenderer>(engine::PrimitiveMesh::RoundedBox);
        a->SetSharedMaterials({body, stripe});
        b->SetSharedMaterials({body, stripe});
    }
    // Shows that an override went to the renderer alone: the values in the shared materials and
    // the pointers in both renderers' lists must still be what SetUp left. It does not hold after
    // a call of material(), which puts a copy in the list.
    void ExpectSharedUntouched() {
        EXPECT_EQ(body->color(), kGrey);
        EXPECT_EQ(body->GetFloat("_DissolvePower"), 1);
        EXPECT_EQ(stripe->color(), kBlue);
        for (MeshRenderer* r : {a, b}) {
            EXPECT_EQ(r->sharedMaterials()[0], body);
            EXPECT_EQ(r->sharedMaterials()[1], stripe);
        }
    }
    std::shared_ptr<Material> body = std::make_shared<Material>("Body");
    std::shared_ptr<Material> stripe = std::make_shared<Material>("Stripe");
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    // The Effective... lookups are asked by id, while the blocks and materials here are filled by
    // name; both reach the same property.
    engine::PropertyId color = PropertyToId("_Color");
};

TEST_F(PropertyBlockTest, SlotOverrideTintsOneSlotOfOneRenderer) {
    MaterialPropertyBlock mpb;
    // Slot 1 has a material but no block yet, so the read gives an empty block and not the
    // stripe's blue.
    a->GetPropertyBlock(mpb, 1);
    EXPECT_TRUE(mpb.isEmpty());
    mpb.SetColor("_Color", kRed);
    a->SetPropertyBlock(mpb, 1);

    ExpectSharedUntouched();
    EXPECT_EQ(a->EffectiveColor(color, 1), kRed);
    EXPECT_EQ(a->EffectiveColor(color, 0), kGrey) << "the other slot keeps its material";
    EXPECT_EQ(b->EffectiveColor(color, 1), kBlue) << "the other renderer keeps its material";
    EXPECT_FALSE(b->HasPropertyBlock());

    MaterialPropertyBlock read;
    // Slot 0 has no block of its own, so the red set on slot 1 must not turn up in this read.
    a->GetPropertyBlock(read, 0);
    EXPECT_FALSE(read.HasProperty("_Color"));
    a->GetPropertyBlock(read, 1);
    EXPECT_EQ(read.GetColor("_Color"), kRed);
}

TEST_F(PropertyBlockTest, BlocksAreCopiedInAndOut) {
    MaterialPropertyBlock mpb;
    mpb.SetColor("_Color", kRed);
    a->SetPropertyBlock(mpb, 0);
    mpb.SetColor("_Color", kGreen);  // the renderer kept its own copy
    EXPECT_EQ(a->EffectiveColor(color, 0), kRed);

    // Reading replaces what the caller's block held, stale properties included.
    MaterialPropertyBlock reused;
    reused.SetFloat("_DissolvePower", 0.25f);
    a->GetPropertyBlock(reused, 0);
    EXPECT_FALSE(reused.HasProperty("_DissolvePower"));
    EXPECT_EQ(reused.GetColor("_Color"), kRed);

    // The read-modify-write the game does every time keeps the other properties.
    reused.SetFloat("_DissolvePower", 0.5f);
    // The block now holds red and 0.5. The next read has to bring back both, because only the
    // colour is changed before the block is set again; a read that lost the float would let the
    // lookup fall back to the material's 1.
    a->SetPropertyBlock(reused, 0);
    a->GetPropertyBlock(reused, 0);
    reused.SetColor("_Color", kGreen);
    a->SetPropertyBlock(reused, 0);
    EXPECT_EQ(a->EffectiveColor(color, 0), kGreen);
    EXPECT_EQ(a->EffectiveFloat(PropertyToId("_DissolvePower"), 0), 0.5f);
    ExpectSharedUntouched();
}

// A lookup goes property by property from the slot's block to the renderer's block to the
// material. With green on the whole renderer and red on slot 1, slot 0 reads green and slot 1 red,
// while _DissolvePower, held by neither block, still comes from the material as 1.
TEST_F(PropertyBlockTest, SlotBlockBeatsRendererBlockBeatsMaterial) {
    MaterialPropertyBlock whole;
    whole.SetColor("_Color", kGreen);
    a->SetPropertyBlock(whole);
    MaterialPropertyBlock slot;
    slot.SetColor("_Color", kRed);
    a->SetPropertyBlock(slot, 1);

    EXPECT_EQ(a->EffectiveColor(color, 0), kGreen);
    EXPECT_EQ(a->EffectiveColor(color, 1), kRed);
    EXPECT_EQ(a->EffectiveFloat(PropertyToId("_DissolvePower"), 0), 1) << "not overridden";

    // An empty block removes the overrides it replaces.
    a->SetPropertyBlock(MaterialPropertyBlock{}, 1);
    // With the slot's block gone the colour falls back one level, to the renderer's green; once
    // that block is emptied too, it falls to the stripe's blue.
    EXPECT_EQ(a->EffectiveColor(color, 1), kGreen);
    a->SetPropertyBlock(MaterialPropertyBlock{});
    EXPECT_EQ(a->EffectiveColor(color, 1), kBlue);
    // Empty blocks count as none, so the renderer reports no block although SetPropertyBlock was
    // called last with one.
    EXPECT_FALSE(a->HasPropertyBlock());
    ExpectSharedUntouched();
}

TEST_F(PropertyBlockTest, SlotsWithoutMaterialStillTakeBlocks) {
    MaterialPropertyBlock mpb;
    mpb.SetColor("_Color", kRed);
    a->SetPropertyBlock(mpb, 4);  // editor slot numbers past the list must not crash
    EXPECT_EQ(a->EffectiveColor(color, 4), kRed);
    // Slot 3 has neither block nor material, so the colour reads as clear, even though slot 4
    // beyond it has a block.
    EXPECT_EQ(a->EffectiveColor(color, 3), Color::Clear());
    // mpb still holds the red from above, so finding it empty also shows that reading a slot
    // without a block clears the caller's block.
    a->GetPropertyBlock(mpb, 7);
    EXPECT_TRUE(mpb.isEmpty());
    ExpectSharedUntouched();
}

// The first material(slot) call puts a private copy of the shared material in this renderer's list
// and returns it; later calls return that same copy. Changes through it therefore reach neither
// the shared material nor the other renderer.
TEST_F(PropertyBlockTest, OwnMaterialIsACopyMadeOnce) {
    Material* own = a->material(1);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, stripe.get());
    EXPECT_EQ(own->name, "Stripe (Instance)");
    EXPECT_EQ(own->color(), kBlue) << "starts as the shared one";
    own->SetColor(kGreen);
    EXPECT_EQ(a->material(1), own) << "later calls give the same copy";
    EXPECT_EQ(a->EffectiveColor(color, 1), kGreen);
    EXPECT_EQ(stripe->color(), kBlue);
    EXPECT_EQ(b->EffectiveColor(color, 1), kBlue);
    EXPECT_EQ(a->sharedMaterials()[0], body) << "other slots stay shared";

    // Assigning a shared material again drops the copy.
    std::shared_ptr<Material> keep = a->sharedMaterials()[1];  // so no new copy reuses its address
    // The slot points at the stripe again, so the green set on the copy no longer counts. The next
    // material() call has to make a new copy instead of handing back the dropped one.
    a->SetSharedMaterial(stripe, 1);
    EXPECT_EQ(a->EffectiveColor(color, 1), kBlue);
    EXPECT_NE(a->material(1), own);

    // Added with no materials at all. Asking for one creates it and puts it in the list, which is
    // why the count below is 1 and not 0.
    MeshRenderer* bare = Make("bare").AddComponent<MeshRenderer>();
    ASSERT_NE(bare->material(), nullptr) << "a renderer without materials gets a blank one";
    EXPECT_EQ(bare->materialCount(), 1);
}

// A name holds one value of one kind at a time. Reading what was never set gives a neutral value:
// 0 for a float, clear for a colour, 1 by 1 for a texture scale, 0 by 0 for an offset and an empty
// name for a texture.
TEST(MaterialTest, PropertiesByKind) {
    Material m("Gate", "Rust");
    EXPECT_FALSE(m.HasProperty("_DissolvePower"));
    EXPECT_EQ(m.GetFloat("_DissolvePower"), 0) << "absent reads as zero";
    EXPECT_EQ(m.GetColor("_Color"), Color::Clear());
    EXPECT_EQ(m.GetTextureScale("_MainTex"), (engine::Vec2{1, 1}));

    m.SetFloat("_DissolvePower", 0.35f);
    EXPECT_TRUE(m.HasFloat("_DissolvePower"));
    EXPECT_FALSE(m.HasColor("_DissolvePower"));
    m.SetColor("_DissolvePower", kRed);  // another kind replaces the value
    EXPECT_TRUE(m.HasColor("_DissolvePower"));
    EXPECT_EQ(m.GetColor("_DissolvePower"), kRed);

    m.SetTexture("_MainTex", "laser");
    m.SetTextureScale("_MainTex", {12.5f, 1});
    m.SetTextureScale("_Noise", {3, 1});  // scale before any texture is set
    EXPECT_EQ(m.GetTexture("_MainTex"), "laser");
    EXPECT_EQ(m.GetTextureScale("_MainTex"), (engine::Vec2{12.5f, 1}));
    EXPECT_EQ(m.GetTextureScale("_Noise"), (engine::Vec2{3, 1}));
    EXPECT_EQ(m.GetTextureOffset("_Noise"), (engine::Vec2{0, 0}));
    // Storing a scale must not make up a texture: the name stays empty until SetTexture gives one.
    EXPECT_EQ(m.GetTexture("_Noise"), "");

    // A copy is independent of the original.
    Material copy = m;
    // SetColor without a name writes _Color, which m has never had, so a copy that shared its
    // storage with m would be caught by the next check.
    copy.SetColor(kGreen);
    EXPECT_FALSE(m.HasProperty("_Color"));
}

// An id belongs to its name: asking again gives the same id, and another name gives another id.
// Callers can therefore look an id up once and keep it.
TEST(MaterialTest, PropertyIdsAreStable) {
    engine::PropertyId id = PropertyToId("_TintColor");
    EXPECT_EQ(PropertyToId("_TintColor"), id);
    EXPECT_NE(PropertyToId("_Color"), id);
    EXPECT_EQ(engine::PropertyName(id), "_TintColor");
    // A default-made id names no property, so its name is empty.
    EXPECT_EQ(engine::PropertyName(engine::PropertyId{}), "");
    Material m;
    m.SetColor(id, kRed);
    EXPECT_EQ(m.GetColor("_TintColor"), kRed) << "id and name reach the same property";
}

TEST(MeshNameTest, PrimitiveNamesRoundTrip) {
    using engine::PrimitiveMesh;
    // The list is written out by hand, so a primitive added to the enum has to be added here to be
    // tested.
    for (PrimitiveMesh m : {PrimitiveMesh::None, PrimitiveMesh::Box, PrimitiveMesh::RoundedBox,
                            PrimitiveMesh::Cylinder, PrimitiveMesh::Capsule, PrimitiveMesh::Sphere,
                            PrimitiveMesh::Plane, PrimitiveMesh::Quad, PrimitiveMesh::Ramp}) {
        // parsed starts as None, so for None itself only the returned true shows that the name was
        // recognised.
        PrimitiveMesh parsed = PrimitiveMesh::None;
        ASSERT_TRUE(engine::ParsePrimitiveMesh(engine::PrimitiveMeshName(m), parsed));
        EXPECT_EQ(parsed, m);
    }
    // A failed parse must leave the output alone, so a caller can preset a default. Sphere is used
    // because with None an untouched value would look the same as one reset to None.
    PrimitiveMesh keep = PrimitiveMesh::Sphere;
    EXPECT_FALSE(engine::ParsePrimitiveMesh("teapot", keep));
    EXPECT_EQ(keep, PrimitiveMesh::Sphere);
}

TEST(GradientTest, EvaluatesBetweenKeysAndHoldsBeyondThem) {
    engine::Gradient g;
    // Without keys there is nothing to blend, and the result is white, not clear.
    EXPECT_EQ(g.Evaluate(0.3f), Color::White());
    // Given out of order on purpose: keys are sorted by time.
    g.SetKeys({{kBlue, 1}, {kRed, 0.25f}}, {{0.2f, 0.5f}, {1, 0}});
    // Sorted, the colour keys are red at 0.25 and blue at 1, the alpha keys 1 at 0 and 0.2 at 0.5,
    // and each list is blended on its own. At 0.25 alpha is halfway from 1 to 0.2, so 0.6; at
    // 0.625 the colour is halfway from red to blue while alpha already holds at 0.2. The times -1
    // and 2 take the nearest key's value.
    struct Row {
        float t;
        Color expected;
    } rows[] = {
        {-1, {1, 0, 0, 1}},       {0, {1, 0, 0, 1}},
        {0.25f, {1, 0, 0, 0.6f}}, {0.625f, {0.5f, 0, 0.5f, 0.2f}},
        {1, {0, 0, 1, 0.2f}},     {2, {0, 0, 1, 0.2f}},
    };
    for (const Row& r : rows) {
        Color c = g.Evaluate(r.t);
        EXPECT_NEAR(c.r, r.expected.r, 1e-5f) << r.t;
        EXPECT_NEAR(c.g, r.expected.g, 1e-5f) << r.t;
        EXPECT_NEAR(c.b, r.expected.b, 1e-5f) << r.t;
        EXPECT_NEAR(c.a, r.expected.a, 1e-5f) << r.t;
    }
    // The laser's solid colour: two colour keys and two opaque alpha keys.
    Color laser{0.2f, 0.9f, 1, 0.3f};
    // With SetKeys alpha comes from the alpha keys alone, so the 0.3 in the laser colour is
    // ignored and the result has alpha 1. Solid, by contrast, keeps the 0.3.
    g.SetKeys({{laser, 0}, {laser, 1}}, {{1, 0}, {1, 1}});
    EXPECT_EQ(g.Evaluate(0.5f), (Color{0.2f, 0.9f, 1, 1}));
    EXPECT_EQ(engine::Gradient::Solid(laser).Evaluate(0.7f), laser);
}

TEST_F(RenderDataTest, LinePointsWidthsAndColours) {
    auto* line = Make("laser").AddComponent<engine::LineRenderer>();
    line->SetPositionCount(2);
    // Points that SetPositionCount adds start at the origin until they are set.
    EXPECT_EQ(line->GetPosition(1), Vec3{});
    line->SetPosition(0, {0, 1, 0});
    line->SetPosition(1, {0, 1, 12});
    EXPECT_FLOAT_EQ(line->Length(), 12);

    line->style.widthMultiplier = 0.625f;
    line->style.startWidth = 1;
    line->style.endWidth = 0.5f;
    // The multiplier scales both ends: 0.625 * 1 = 0.625 at the start and 0.625 * 0.5 = 0.3125 at
    // the end.
    EXPECT_FLOAT_EQ(line->style.WidthAt(0), 0.625f);
    EXPECT_FLOAT_EQ(line->style.WidthAt(1), 0.3125f);
    line->style.SetColors(kRed, kGreen);
    EXPECT_EQ(line->style.startColor(), kRed);
    EXPECT_EQ(line->style.endColor(), kGreen);

    Vec3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    // The array replaces the two points above and sets the count to 4. Its three unit sides give a
    // length of 3; loop then adds the closing side from the last point back to the first, which
    // makes 4.
    line->SetPositions(square);
    EXPECT_EQ(line->positionCount(), 4);
    EXPECT_FLOAT_EQ(line->Length(), 3);
    line->loop = true;
    EXPECT_FLOAT_EQ(line->Length(), 4);

    // The laser's texture repeats live on the line's own material.
    line->material()->SetTextureScale("_MainTex", {12, 1});
    // This is a second material() call, so it finds the scale only because the line keeps its
    // copy.
    EXPECT_EQ(line->material()->GetTextureScale("_MainTex"), (engine::Vec2{12, 1}));
}

TEST_F(RenderDataTest, TrailLaysPointsAsItMovesAndLetsThemDie) {
    auto* trail = Make("collectible").AddComponent<engine::TrailRenderer>();
    // Points live half a second and are laid at least one unit apart; the steps below are chosen
    // around these two limits.
    trail->time = 0.5f;
    trail->minVertexDistance = 1;
    trail->emitting = false;
    trail->Advance(0.1f, {0, 0, 0});
    EXPECT_EQ(trail->positionCount(), 0) << "not emitting lays nothing";

    trail->emitting = true;
    // The first point is laid here with age 0. The second call ages it to 0.1 and lays nothing, as
    // the object has moved only 0.5. The third ages it to 0.2 and lays a point at a distance of
    // exactly 1, so the minimum distance itself is enough.
    trail->Advance(0.1f, {0, 0, 0});
    trail->Advance(0.1f, {0, 0, 0.5f});  // too close to the last point
    trail->Advance(0.1f, {0, 0, 1});
    ASSERT_EQ(trail->positionCount(), 2);
    EXPECT_EQ(trail->GetPosition(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(trail->GetPosition(1), (Vec3{0, 0, 1}));
    EXPECT_NEAR(trail->GetAge(0), 0.2f, 1e-6f);

    trail->emitting = false;
    // Points age on without emission: the first reaches 0.2 + 0.35 = 0.55 s and dies, the second
    // is at 0.35 s and stays until the next step takes it to 0.65 s. The jump to z = 5 lays
    // nothing, because emitting is off.
    trail->Advance(0.35f, {0, 0, 5});
    ASSERT_EQ(trail->positionCount(), 1) << "the first point lived 0.55 s";
    EXPECT_EQ(trail->GetPosition(0), (Vec3{0, 0, 1}));
    trail->Advance(0.3f, {0, 0, 5});
    EXPECT_EQ(trail->positionCount(), 0);

    // A full trail drops its oldest point for the newest.
    trail->emitting = true;
    trail->maxPoints = 3;
    // Steps of 2 are past the minimum distance, so points are laid at z = 0, 2, 4, 6 and 8, and
    // with room for three only 4, 6 and 8 remain. The five steps take 0.05 s in all, so age plays
    // no part.
    for (int i = 0; i < 5; ++i) trail->Advance(0.01f, {0, 0, static_cast<float>(i) * 2});
    ASSERT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(trail->GetPosition(0).z, 4);
    EXPECT_EQ(trail->GetPosition(2).z, 8);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(RenderDataTest, TrailFollowsItsObjectOnTheFrameLoop) {
    engine::Object& o = Make("collectible");
    auto* trail = o.AddComponent<engine::TrailRenderer>();
    trail->minVertexDistance = 0.5f;
    // Each frame finds the object one unit further on, twice the minimum distance, so each of the
    // four frames lays a point. The position is set before the frame runs, which is why the last
    // point is already at z = 3.
    for (int i = 0; i < 4; ++i) {
        o.transform().SetPosition({0, 0, static_cast<float>(i)});
        Frames(1);
    }
    ASSERT_EQ(trail->positionCount(), 4);
    EXPECT_EQ(trail->GetPosition(3), (Vec3{0, 0, 3}));
    // Deactivating must empty the trail, or a reused object would draw a streak from where it was
    // last seen.
    o.SetActive(false);  // back to the pool
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST(ParticleSystemTest, PlayTimerEmitsAtTheRateAndParticlesExpire) {
    engine::Scene scene("fx");
    auto* ps = scene.CreateObject("sparks").AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "plays on awake";
    // The system has already started itself with the default settings, so it is stopped and
    // emptied to make the counts below depend only on the values set here.
    ps->Stop();
    ps->Clear();
    ps->main.startLifetime = 0.75f;
    ps->emission.rateOverTime = 10;
    ps->emission.burstCount = 3;

    ps->Play();
    EXPECT_EQ(ps->particleCount(), 3) << "the burst comes at once";
    // Ten a second over 0.5 s gives five particles on top of the burst's three, which at 0.5 s are
    // still within their 0.75 s.
    for (int i = 0; i < 5; ++i) ps->Advance(0.1f);
    EXPECT_EQ(ps->particleCount(), 3 + 5);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-5f);
    // At 0.8 s the three burst particles are past 0.75 s and gone, while the rate has given eight,
    // the oldest born at 0.1 s: 3 + 8 - 3 = 8.
    for (int i = 0; i < 3; ++i) ps->Advance(0.1f);
    EXPECT_EQ(ps->particleCount(), 8) << "the burst is gone, the first of the rate's is 0.7 s old";

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive()) << "stopped, its particles live on";
    // One second is longer than the lifetime, so the remaining particles expire, and as a stopped
    // system emits nothing new it is no longer alive.
    ps->Advance(1.0f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    ps->Play();  // a stopped system starts again from the top
    EXPECT_NEAR(ps->time(), 0, 1e-6f);
    ps->Play();  // already playing: nothing
    // Still 3 and not 6: the second Play must not fire the burst again.
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST(ParticleSystemTest, OneShotEndsAfterItsLastParticleAndLoopsRepeatBursts) {
    engine::Scene scene("fx");
    auto* ps = scene.CreateObject("splash").AddComponent<ParticleSystem>();
    ps->Stop();
    ps->Clear();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = 0.5f;
    ps->emission.rateOverTime = 0;
    ps->emission.burstCount = 20;
    ps->Play();
    // One step of 0.6 s passes both the duration and the lifetime of 0.5 s, so the emission is
    // over and the twenty particles from Play are gone.
    ps->Advance(0.6f);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying()) << "a finished one-shot stops by itself";

    ps->main.loop = true;
    ps->main.startLifetime = 10;
    ps->main.maxParticles = 50;
    ps->Play();
    // The clock reaches the duration of 0.5 s and wraps, which fires the second burst: 20 + 20 =
    // 40. The lifetime of 10 s keeps particles from expiring, so the counts show bursts alone.
    ps->Advance(0.5f);  // second cycle starts
    ps->Advance(0.25f);
    EXPECT_EQ(ps->particleCount(), 40);
    // One step can span several cycles: from 0.25 s it crosses two cycle starts, so 80 would be
    // due, cut to maxParticles at 50. The clock goes to 1.25 s and, less two cycles of 0.5 s,
    // reads 0.25 again.
    ps->Advance(1.0f);  // two more bursts, capped
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_NEAR(ps->time(), 0.25f, 1e-5f);

    ps->Pause();
    EXPECT_FALSE(ps->isPlaying());
    // 100 s is ten times the lifetime, so if pausing did not halt ageing the system would be
    // empty.
    ps->Advance(100);
    EXPECT_EQ(ps->particleCount(), 50) << "paused: nothing ages";
    // After Pause, Play goes on from the same time and adds no burst; after Stop it begins again
    // at 0.
    ps->Play();  // resumes where it stood
    EXPECT_NEAR(ps->time(), 0.25f, 1e-5f);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "clearing keeps it playing";
    // Emit adds its particles at once, without an Advance and apart from the rate and the burst.
    ps->Emit(7);
    EXPECT_EQ(ps->particleCount(), 7);
}

TEST_F(RenderDataTest, ParticlesRunOnTheFrameClockAndRestartWhenReactivated) {
    engine::Object& o = Make("VFX_Money_Splash");
    auto* ps = o.AddComponent<ParticleSystem>();
    ps->main.startColor = kGreen;
    // Thirty frames make 0.5 s. The emission settings are left at their defaults, so the five
    // particles expected below rest on those and change with them.
    Frames(30);
    EXPECT_NEAR(ps->time(), 0.5f, 1e-4f);
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_EQ(ps->main.startColor, kGreen);

    o.SetActive(false);  // pooled away: stopped and cleared
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    // Time passes while the object is off. A clock at 0 after it comes back shows a restart, not a
    // resume from 0.5 s.
    Frames(10);
    o.SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->time(), 0, 1e-6f);

    auto* manual = Make("hit").AddComponent<ParticleSystem>();
    manual->main.playOnAwake = false;
    // The system had already started when it was added, before playOnAwake could be cleared, so it
    // is stopped by hand. Switching the object off and on then gives it the occasion to start
    // again, which it must not take.
    manual->Stop();
    manual->object().SetActive(false);
    manual->object().SetActive(true);
    EXPECT_FALSE(manual->isPlaying()) << "without play-on-awake it waits for Play";
}

TEST_F(RenderDataTest, RenderSettingsAreTheScenesOwn) {
    engine::RenderSettings& rs = engine::RenderSettings::Current();
    EXPECT_EQ(&engine::RenderSettings::Current(), &rs) << "made once";
    // Counted once the settings exist, so the later check shows that tinting and asking again add
    // no object to the scene.
    size_t objects = eng.scene().ObjectCount();
    rs.fog = true;
    rs.fogColor = kBlue;
    EXPECT_EQ(rs.skyTint(), Color::Clear());
    // Setting a tint also sees to it that there is a skybox material, and the tint is kept in that
    // material's _TintColor.
    rs.SetSkyTint(kRed);
    ASSERT_TRUE(rs.skybox);
    EXPECT_EQ(rs.skybox->GetColor("_TintColor"), kRed);
    EXPECT_EQ(engine::RenderSettings::Current().fogColor, kBlue);
    EXPECT_EQ(eng.scene().ObjectCount(), objects);

    // The spawner's sky material, shared with the settings: tinting it tints the sky.
    auto sky = std::make_shared<Material>("Sky", "Skybox");
    rs.skybox = sky;
    sky->SetColor("_TintColor", kGreen);
    // The tint is read from the material itself, so a change made directly on sky shows without a
    // call on the settings.
    EXPECT_EQ(rs.skyTint(), kGreen);

    // rs belongs to the scene being left, so the settings are fetched again after the load.
    eng.LoadScene("next");
    engine::RenderSettings& fresh = engine::RenderSettings::Current();
    EXPECT_FALSE(fresh.fog) << "a new scene starts from the defaults";
    EXPECT_EQ(&fresh.scene(), &eng.scene());
}

TEST(RenderSettingsTest, FindsTheOneTheSceneBuilderAdded) {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene& s) {
        engine::Object& o = s.CreateObject("Lighting");
        o.SetActive(false);  // not woken yet, still the scene's
        // The settings sit on an object that is switched off, so a search among active objects
        // alone would miss them.
        o.AddComponent<engine::RenderSettings>()->fogDensity = 0.05f;
    });
    eng.LoadScene("t");
    size_t objects = eng.scene().ObjectCount();
    EXPECT_EQ(engine::RenderSettings::Current().fogDensity, 0.05f);
    // An unchanged count shows that Current found the builder's settings and added no second
    // object with defaults.
    EXPECT_EQ(eng.scene().ObjectCount(), objects);
}

}  // namespace
