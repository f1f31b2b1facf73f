// Render data written every frame the way the game does it: tints through property blocks,
// laser lines, trails, particle clocks, labels and screen conversions. Steady state
// allocates nothing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/render.h"

namespace {

constexpr float kDt = 1.0f / 60;

// One iteration is a whole frame for all 100 objects, so the reported time covers 200 property
// block writes, 200 line points and 200 camera conversions.
void BM_RenderDataFrame100(benchmark::State& state) {
    engine::Scene scene("bench");
    auto shared = std::make_shared<engine::Material>("Body");
    shared->SetColor(engine::Color::White());
    engine::Object& camObject = scene.CreateObject("Camera");
    camObject.tag = "MainCamera";
    camObject.transform().SetPosition({0, 13.5f, -12});
    camObject.transform().SetLocalEulerAngles({38.5f, 0, 0});
    camObject.AddComponent<engine::Camera>();

    std::vector<engine::MeshRenderer*> meshes;
    std::vector<engine::LineRenderer*> lines;
    std::vector<engine::TrailRenderer*> trails;
    std::vector<engine::ParticleSystem*> effects;
    std::vector<engine::TextLabel*> labels;
    for (int i = 0; i < 100; ++i) {
        engine::Object& o = scene.CreateObject("o");
        auto* mr = o.AddComponent<engine::MeshRenderer>(engine::PrimitiveMesh::Box);
        // Two slots, to match the slot loop in the step and the colour read back from slot 1.
        // Every slot of every mesh shares the one material, so the differing tints have to go
        // through property blocks.
        mr->SetSharedMaterials({shared, shared});
        meshes.push_back(mr);
        auto* lr = o.AddComponent<engine::LineRenderer>();
        // The step writes points 0 and 1, so the line needs both before the first frame.
        lr->SetPositionCount(2);
        lines.push_back(lr);
        trails.push_back(o.AddComponent<engine::TrailRenderer>());
        effects.push_back(o.AddComponent<engine::ParticleSystem>());
        labels.push_back(o.AddComponent<engine::TextLabel>("0000"));
    }
    // One block serves every mesh and slot in turn; each use loads the slot's own values before
    // changing them.
    engine::MaterialPropertyBlock mpb;
    engine::PropertyId color = engine::PropertyToId("_Color");
    int frame = 0;
    float sink = 0;
    auto step = [&] {
        float t = static_cast<float>(frame++) * kDt;
        // Used below without a null check, so the tagged camera must exist before the first step.
        engine::Camera* cam = engine::Camera::main();
        for (size_t i = 0; i < meshes.size(); ++i) {
            float f = static_cast<float>(i);
            // Red is the fraction of the elapsed seconds: at frame 90, t is 1.5 and red 0.5. Blue
            // runs from 0 to 0.99 across the objects, so the tint differs per object and changes
            // each frame.
            engine::Color c{t - static_cast<float>(static_cast<int>(t)), 0.5f, f / 100, 1};
            for (int slot = 0; slot < 2; ++slot) {
                meshes[i]->GetPropertyBlock(mpb, slot);
                mpb.SetColor("_Color", c);
                mpb.SetFloat("_DissolvePower", 0.25f);
                meshes[i]->SetPropertyBlock(mpb, slot);
            }
            sink += meshes[i]->EffectiveColor(color, 1).r;
            // Moves 10 units a second along z, a sixth of a unit per frame, so the line and trail
            // get a new position every time.
            engine::Vec3 from{f, 1, t * 10};
            lines[i]->SetPosition(0, from);
            lines[i]->SetPosition(1, from + engine::Vec3{0, 0, 12});
            lines[i]->style.colorGradient.SetKeys({{c, 0}, {c, 1}}, {{1, 0}, {1, 1}});
            lines[i]->style.widthMultiplier = 0.625f;
            lines[i]->material()->SetTextureScale("_MainTex", {12, 1});
            trails[i]->Advance(kDt, from);
            effects[i]->Advance(kDt);
            effects[i]->main.startColor = c;
            // The text changes on every step, but both strings have four characters, like the
            // initial "0000", so its length stays constant.
            labels[i]->SetText(frame % 2 ? "1234" : "LV.9");
            sink += cam->WorldToScreenPoint(from).x;
            sink += cam->ScreenPointToRay(engine::Vec2{540, 960}).direction.z;
        }
    };
    for (int i = 0; i < 400; ++i) step();  // warm up: trails and particle batches at full size
    // Read after the warm-up, so that building the scene and growing the buffers stay out of the
    // count.
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(sink);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_RenderDataFrame100);

}  // namespace
