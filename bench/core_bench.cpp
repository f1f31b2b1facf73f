// Engine core costs per frame: a busy scene, an event raise, a sequence resume, a store write.
// Each reports allocs/iter; the steady-state ones must stay at 0 and flag themselves otherwise.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/event/event.h"
#include "engine/seq/sequence.h"
#include "engine/store/store.h"

namespace {

constexpr float kDt = 1.0f / 60;

using bench::Counted;

void Report(benchmark::State& state, int64_t allocations, bool mustBeZero) {
    bench::ReportAllocations(state, allocations, mustBeZero);
}

// Moves a little every frame and every fixed step, like road content does.
class Spinner : public engine::Component {
  public:
    void Update() override {
        transform().Translate({0, 0, 0.01f});
        transform().Rotate({0, 1, 0});
    }
    void LateUpdate() override { sum_ += transform().position().z; }
    void FixedUpdate() override { sum_ += 1; }

  private:
    float sum_ = 0;
};

void BM_Frame300Objects(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene& s) {
        for (int i = 0; i < 100; ++i) {
            // Three deep, so world positions walk a parent chain.
            engine::Object& root = s.CreateObject("root");
            engine::Object& mid = s.CreateObject("mid", &root.transform());
            engine::Object& leaf = s.CreateObject("leaf", &mid.transform());
            for (engine::Object* o : {&root, &mid, &leaf}) o->AddComponent<Spinner>();
        }
    });
    eng.LoadScene("bench");
    for (int i = 0; i < 10; ++i) eng.Frame(kDt);  // past Start and the first fixed steps
    int64_t allocations = 0;
    for (auto _ : state) allocations += Counted([&] { eng.Frame(kDt); });
    Report(state, allocations, true);
    state.counters["objects"] = static_cast<double>(eng.scene().ObjectCount());
}
BENCHMARK(BM_Frame300Objects);

// Frame work in a level's shape: few components with frame hooks among many without, and pooled
// objects that wait inactive. The cost should follow the first kind only.
class Still : public engine::Component {};

void BM_FrameMostlyIdle(benchmark::State& state) {
    const int pooled = static_cast<int>(state.range(0));
    engine::Engine eng;
    eng.RegisterScene("bench", [pooled](engine::Scene& s) {
        for (int i = 0; i < 100; ++i) {
            engine::Object& o = s.CreateObject("busy");
            o.AddComponent<Spinner>();
            for (int k = 0; k < 10; ++k) o.AddComponent<Still>();
        }
        for (int i = 0; i < pooled; ++i) {
            engine::Object& o = s.CreateObject("pooled");
            o.SetActive(false);
            o.AddComponent<Spinner>();
            o.AddComponent<Still>();
        }
    });
    eng.LoadScene("bench");
    for (int i = 0; i < 10; ++i) eng.Frame(kDt);
    int64_t allocations = 0;
    for (auto _ : state) allocations += Counted([&] { eng.Frame(kDt); });
    Report(state, allocations, true);
}
BENCHMARK(BM_FrameMostlyIdle)->Arg(0)->Arg(2000);

// A contact interface, as the game looks one up on the object a laser or runner hit.
class Touchable {
  public:
    virtual ~Touchable() = default;
    virtual void Touch() = 0;
};
class Pad : public engine::Component, public Touchable {
  public:
    void Touch() override { ++touches; }
    int touches = 0;
};

// An interface found behind five other components, and a type the object lacks.
void BM_GetComponentInterface(benchmark::State& state) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene&) {});
    eng.LoadScene("bench");
    engine::Object& o = eng.scene().CreateObject("pad");
    for (int k = 0; k < 5; ++k) o.AddComponent<Still>();
    Pad* pad = o.AddComponent<Pad>();
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += Counted([&] {
            if (Touchable* t = o.GetComponent<Touchable>()) t->Touch();
            benchmark::DoNotOptimize(o.GetComponent<Spinner>());
        });
    }
    Report(state, allocations, true);
    if (pad->touches != static_cast<int>(state.iterations())) state.SkipWithError("missed a pad");
}
BENCHMARK(BM_GetComponentInterface);

struct Subscriber {
    int hits = 0;
    void OnValue(int v) { hits += v; }
};

void BM_EventRaise10(benchmark::State& state) {
    engine::Event<int> ev;
    std::vector<Subscriber> subs(10);
    for (auto& s : subs) ev.Subscribe(&s, &Subscriber::OnValue);
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += Counted([&] { ev.Raise(1); });
        benchmark::ClobberMemory();
    }
    Report(state, allocations, true);
    benchmark::DoNotOptimize(subs[9].hits);
}
BENCHMARK(BM_EventRaise10);

engine::Sequence EveryFrame(int& resumes) {
    for (;;) {
        co_await engine::NextFrame();
        ++resumes;
    }
}

// The scheduler's tick alone (the frame's step 5), over the sequences `start` gives one owner.
template <class Start>
void TickSequences(benchmark::State& state, Start&& start) {
    engine::Engine eng;
    eng.RegisterScene("bench", [](engine::Scene&) {});
    eng.LoadScene("bench");
    start(*eng.scene().CreateObject("o").AddComponent<engine::Component>());
    engine::SequenceScheduler& seq = eng.scene().sequences();
    int64_t allocations = 0;
    for (auto _ : state) {
        allocations += Counted([&] {
            ++eng.time().frameCount;
            seq.Tick(kDt, kDt);
        });
    }
    Report(state, allocations, true);
}

// One sequence waiting a frame, resumed each tick.
void BM_SequenceResume(benchmark::State& state) {
    int resumes = 0;
    TickSequences(state,
                  [&](engine::Component& owner) { owner.StartSequence(EveryFrame(resumes)); });
    if (resumes != static_cast<int>(state.iterations())) state.SkipWithError("missed resumes");
}
BENCHMARK(BM_SequenceResume);

struct Steps {
    int count = 0;
    static bool Take(void* self) {
        ++static_cast<Steps*>(self)->count;
        return false;
    }
};

engine::Sequence StepsFromAPoll(Steps& steps) {
    for (;;) co_await engine::WaitPoll{&Steps::Take, &steps};
}

engine::Sequence StepsResumed(Steps& steps) {
    for (;;) {
        co_await engine::NextFrame();
        Steps::Take(&steps);
    }
}

// Sixteen sequences that take a small step every frame, as far-off gates do: resumed for it
// (0) or sleeping on a poll that takes it (1).
void BM_SequenceStepsPolledOrResumed(benchmark::State& state) {
    constexpr int kSequences = 16;
    Steps steps;
    TickSequences(state, [&](engine::Component& owner) {
        for (int i = 0; i < kSequences; ++i)
            owner.StartSequence(state.range(0) ? StepsFromAPoll(steps) : StepsResumed(steps));
    });
    if (steps.count != kSequences * static_cast<int>(state.iterations()))
        state.SkipWithError("missed steps");
}
BENCHMARK(BM_SequenceStepsPolledOrResumed)->Arg(0)->Arg(1);

// A frame's worth of stored writes on the memory backend, committed as the frame ends.
void BM_StoreWriteFrame(benchmark::State& state) {
    engine::Store store(engine::MakeMemoryBackend());
    // The game's own keys; two are longer than a small-string buffer.
    const std::string kMoney = "MoneyAmount", kLevel = "PlayerLevel", kShield = "ShieldLevel",
                      kGames = "Stats_PlayedGamesCount", kPlayTime = "Stats_TotalPlayDuration";
    int n = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        const int64_t before = bench::Allocations();
        ++n;
        store.SetInt(kMoney, n);
        store.SetInt(kLevel, n / 10);
        store.SetInt(kShield, 3);
        store.SetInt(kGames, n / 100);
        store.SetFloat(kPlayTime, static_cast<float>(n) * kDt);
        store.Commit();
        allocations += bench::Allocations() - before;
    }
    // Reported, not required: the store's buffering is its owner's to tune.
    Report(state, allocations, false);
}
BENCHMARK(BM_StoreWriteFrame);

}  // namespace
