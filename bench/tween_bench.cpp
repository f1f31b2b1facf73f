// Tween steps: a scene's worth of running tweens per frame, and tweens made and finished
// every frame. Steady state allocates nothing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"

namespace {

constexpr float kDt = 1.0f / 60;

// 100 endless tweens of every transform kind plus value and colour tweens.
void BM_TweenStep100(benchmark::State& state) {
    // The hundred tweens are made once, before anything is counted, and never finish, so every
    // timed iteration steps the same set.
    engine::Scene scene("bench");
    engine::TweenManager& tweens = scene.tweens();
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < 100; ++i) transforms.push_back(&scene.CreateObject("o").transform());
    float sink = 0;
    engine::Color color;
    for (int i = 0; i < 100; ++i) {
        engine::Transform& tr = *transforms[static_cast<size_t>(i)];
        // Durations run from 0.5 s (i % 7 == 0) to 2 s (i % 7 == 6). Since 7 and 10 share no
        // factor, each kind of tween meets all seven durations, and the loops do not end in step.
        float d = 0.5f + static_cast<float>(i % 7) * 0.25f;
        // The lambda is called on the spot, so each case can return its own builder and the ease,
        // loop and callback settings below are written once for all kinds.
        engine::TweenBuilder b = [&]() -> engine::TweenBuilder {
            switch (i % 10) {
                case 0:
                    return tweens.Move(tr, {1, 2, 3}, d);
                case 1:
                    return tweens.LocalRotate(tr, {0, 180, 0}, d);
                case 2:
                    return tweens.Scale(tr, 2.0f, d);
                case 3:
                    return tweens.LocalJump(tr, {4, 0, 0}, 2, 2, d);
                case 4:
                    return tweens.PunchScale(tr, {0.1f, 0.1f, 0.1f}, d);
                case 5:
                    return tweens.ShakePosition(tr, d, 1.0f);
                case 6:
                    return tweens.ShakeRotation(tr, d, 20.0f);
                case 7:
                    return tweens.Value(0, 1, d, [&sink](float v) { sink += v; });
                case 8:
                    return tweens.ColorTo(
                        &color, [&color] { return color; },
                        [&color](engine::Color c) { color = c; }, engine::Color::White(), d);
                default:
                    return tweens.LocalMoveY(tr, 5, d);
            }
        }();
        // The remainder keeps the cast within the eases that exist. Odd i gets Yoyo; as i % 10 has
        // the parity of i, a given kind always loops the same way: Move (0) restarts, LocalRotate
        // (1) goes back and forth.
        b.SetEase(static_cast<engine::Ease>(i % engine::kEaseCount))
            .SetLoops(-1, i % 2 ? engine::LoopType::Yoyo : engine::LoopType::Restart)
            .OnUpdate([&sink] { sink += 1; });
    }
    for (int i = 0; i < 10; ++i) tweens.Tick(kDt, kDt);  // warm up
    // Read after the set-up and the warm-up, so that objects, builders and lists grown there are
    // not charged to the timed ticks.
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        tweens.Tick(kDt, kDt);
        benchmark::DoNotOptimize(sink);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_TweenStep100);

// 100 short tweens made, run and finished each frame, as the battery roll does: their slots
// are reused, and small callbacks fit inside std::function.
void BM_TweenChurn100(benchmark::State& state) {
    engine::Scene scene("bench");
    engine::TweenManager& tweens = scene.tweens();
    std::vector<engine::Transform*> transforms;
    for (int i = 0; i < 100; ++i) transforms.push_back(&scene.CreateObject("o").transform());
    int completed = 0;
    // The warm-up and the timed loop share this body, so what is measured has already run ten
    // times.
    auto frame = [&] {
        // The target is taken from the current z, 5/60 (about 0.083) further on, so every new
        // tween has a real distance to cover.
        for (engine::Transform* tr : transforms)
            tweens.MoveZ(*tr, tr->position().z + kDt * 5, kDt)
                .SetEase(engine::Ease::Linear)
                .OnComplete([&completed] { ++completed; });
        // The step equals the tweens' duration, so this one tick carries them to their end. With a
        // shorter step they would outlive the frame and pile up under the next hundred.
        tweens.Tick(kDt, kDt);
    };
    for (int i = 0; i < 10; ++i) frame();  // warm up
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        frame();
        benchmark::DoNotOptimize(completed);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_TweenChurn100);

}  // namespace
