// Interface hit tests: the elements under a touch on a screen of views like the game's, one
// shown and three hidden, each a few panels deep with images, texts and buttons. A touch
// allocates nothing once the lists it fills have grown.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_raycast.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"

namespace {

namespace ui = engine::ui;

engine::Object& Rect(engine::Scene& s, engine::Transform& parent, const std::string& name,
                     engine::Vec2 at, engine::Vec2 size) {
    engine::Object& o = s.CreateObject(name, &parent);
    auto* rt = o.AddComponent<ui::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
}

void BuildScreen(engine::Scene& s) {
    engine::Object& root = s.CreateObject("canvas");
    root.AddComponent<ui::RectTransform>();
    auto* canvas = root.AddComponent<ui::Canvas>();
    canvas->referenceResolution = {1080, 1920};
    for (int v = 0; v < 4; ++v) {
        engine::Object& view =
            Rect(s, root.transform(), "view" + std::to_string(v), {}, {1080, 1920});
        auto* shown = view.AddComponent<ui::View>();
        if (v > 0) shown->Hide(true);
        for (int p = 0; p < 8; ++p) {
            engine::Object& panel = Rect(s, view.transform(), "panel",
                                         {0, -700.0f + 200.0f * static_cast<float>(p)}, {900, 160});
            panel.AddComponent<ui::Image>();
            for (int k = 0; k < 6; ++k) {
                engine::Object& item =
                    Rect(s, panel.transform(), "item",
                         {-375.0f + 150.0f * static_cast<float>(k), 0}, {120, 120});
                engine::Object& holder = Rect(s, item.transform(), "holder", {}, {100, 100});
                if (k % 3 == 0) {
                    item.AddComponent<ui::Image>();
                    item.AddComponent<ui::Button>();
                    Rect(s, holder.transform(), "label", {}, {100, 40})
                        .AddComponent<ui::Text>()
                        ->text = "$100";
                } else if (k % 3 == 1) {
                    holder.AddComponent<ui::Text>()->raycastTarget = false;
                }
            }
        }
    }
}

// A touch down and up over the shown view: the two hit tests a tap makes.
void BM_TouchHitTest(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene& s) { BuildScreen(s); });
    eng.LoadScene("bench");
    for (int i = 0; i < 3; ++i) eng.Frame(1.0f / 60);
    std::vector<engine::Object*> hits;
    const engine::Vec2 points[] = {{540, 960}, {165, 260}, {900, 1660}, {20, 20}};
    size_t n = 0;
    for (const engine::Vec2 p : points) ui::RaycastAll(eng.scene(), p, hits);  // lists grown
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += bench::Counted([&] {
            ui::RaycastAll(eng.scene(), points[n % 4], hits);
            ui::RaycastAll(eng.scene(), points[n % 4], hits);
        });
        benchmark::DoNotOptimize(hits.data());
        ++n;
    }
    bench::ReportAllocations(state, allocations);
}
BENCHMARK(BM_TouchHitTest);

}  // namespace
