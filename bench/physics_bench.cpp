// Physics on a level-sized road: 300 colliders of every kind (trigger gates and pickups, solid
// blocks and posts, some turned) and 25 trigger bodies running down it, wrapping at its end.
// One fixed step per iteration; the ray casts and overlaps a run makes per step. Steady state
// allocates nothing.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace {

constexpr int kStatics = 300;
constexpr int kBodies = 25;
constexpr float kRoadLength = 300;
constexpr float kBodyStep = 0.25f;  // units per fixed step
constexpr int kPeriod = static_cast<int>(kRoadLength / kBodyStep);
constexpr float kLanes[] = {-2.75f, 0, 2.75f};

class CountEnters : public engine::Component {
  public:
    explicit CountEnters(int& n) : n_(n) {}
    void OnTriggerEnter(engine::Object&) override { ++n_; }

  private:
    int& n_;
};

struct Road {
    engine::Scene scene{"bench"};
    std::vector<engine::Transform*> bodies;
    std::vector<float> starts;
    int enters = 0;
    int step = 0;

    Road() {
        for (int i = 0; i < kStatics; ++i) {
            engine::Object& o = scene.CreateObject("static");
            const float z = static_cast<float>(i) * (kRoadLength / kStatics);
            o.transform().SetPosition({kLanes[i % 3], 0.5f, z});
            o.layer = 8 + i % 4;
            switch (i % 4) {
                case 0: {  // gate option
                    auto* b = o.AddComponent<engine::BoxCollider>();
                    b->size = {2.5f, 3, 0.5f};
                    b->isTrigger = true;
                    break;
                }
                case 1: {  // pickup
                    auto* s = o.AddComponent<engine::SphereCollider>();
                    s->radius = 0.4f;
                    s->isTrigger = true;
                    break;
                }
                case 2: {  // post
                    auto* c = o.AddComponent<engine::CapsuleCollider>();
                    c->radius = 0.3f;
                    c->height = 2;
                    break;
                }
                default: {  // turned block
                    o.transform().SetLocalEulerAngles({0, 30, 0});
                    o.AddComponent<engine::BoxCollider>();
                    break;
                }
            }
            o.AddComponent<CountEnters>(enters);
        }
        for (int i = 0; i < kBodies; ++i) {
            engine::Object& o = scene.CreateObject("body");
            o.layer = 12;
            o.AddComponent<engine::Rigidbody>()->isKinematic = true;
            if (i % 2) {
                auto* c = o.AddComponent<engine::CapsuleCollider>();
                c->radius = 0.4f;
                c->height = 1.8f;
            } else {
                o.AddComponent<engine::SphereCollider>()->radius = 0.5f;
            }
            o.GetComponent<engine::Collider>()->isTrigger = true;
            o.AddComponent<CountEnters>(enters);
            bodies.push_back(&o.transform());
            starts.push_back(static_cast<float>(i) * (kRoadLength / kBodies));
        }
        Place();
    }

    // Positions depend only on the step within one lap, so every lap repeats the last.
    void Place() {
        const float travelled = static_cast<float>(step % kPeriod) * kBodyStep;
        for (size_t i = 0; i < bodies.size(); ++i) {
            const float z = std::fmod(starts[i] + travelled, kRoadLength);
            bodies[i]->SetPosition({kLanes[i % 3], 0.5f, z});
        }
    }
    void FixedStep() {
        ++step;
        Place();
        engine::Physics::Step(scene);
    }
};

void BM_PhysicsFixedStep(benchmark::State& state) {
    Road road;
    for (int i = 0; i < 2 * kPeriod; ++i) road.FixedStep();  // buffers reach their lap's peak
    const int enteredBefore = road.enters;
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        road.FixedStep();
        benchmark::DoNotOptimize(road.enters);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
    state.counters["enters/step"] =
        benchmark::Counter(static_cast<double>(road.enters - enteredBefore) /
                           static_cast<double>(state.iterations() ? state.iterations() : 1));
}
BENCHMARK(BM_PhysicsFixedStep);

// One laser ray per body, forward along the road, against every layer.
void BM_PhysicsRaycast25(benchmark::State& state) {
    Road road;
    road.FixedStep();
    float sink = 0;
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        for (engine::Transform* t : road.bodies) {
            engine::RaycastHit hit;
            const engine::Ray ray{t->position() + engine::Vec3{0, 0, 1}, {0, 0, 1}};
            if (engine::Physics::Raycast(road.scene, ray, 20, engine::Physics::kAllLayers, hit))
                sink += hit.distance;
        }
        benchmark::DoNotOptimize(sink);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_PhysicsRaycast25);

// One small cleaning-area test per body into a one-slot buffer.
void BM_PhysicsOverlapSphere25(benchmark::State& state) {
    Road road;
    road.FixedStep();
    std::array<engine::Collider*, 1> buffer{};
    int found = 0;
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        for (engine::Transform* t : road.bodies)
            found +=
                engine::Physics::OverlapSphere(road.scene, t->position(), 0.25f, buffer, 1u << 8);
        benchmark::DoNotOptimize(found);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_PhysicsOverlapSphere25);

// A laser ray and a small overlap in levels of 50 and 2,000 colliders at the same density: the
// cost should stay about the same, as only the colliders near the ray are tested.
struct Crowd {
    engine::Scene scene{"crowd"};
    float length = 0;

    explicit Crowd(int n) {
        length = static_cast<float>(n) * 0.5f;  // six colliders every three units of road
        for (int i = 0; i < n; ++i) {
            engine::Object& o = scene.CreateObject("c");
            const float z = static_cast<float>(i) * 0.5f;
            o.transform().SetPosition({kLanes[i % 3], 0.5f, z});
            o.layer = 8 + i % 4;
            if (i % 2)
                o.AddComponent<engine::SphereCollider>()->radius = 0.3f;
            else
                o.AddComponent<engine::BoxCollider>()->size = {0.6f, 1, 0.3f};
        }
        engine::Physics::Step(scene);
    }
};

void BM_PhysicsRaycastCrowd(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    float sink = 0;
    int k = 0;
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        // From the middle lane, between two rows, down the road for a laser's reach.
        const float z = std::fmod(static_cast<float>(k++) * 7.25f, crowd.length - 20) + 0.2f;
        engine::RaycastHit hit;
        const engine::Ray ray{{0.2f, 0.5f, z}, {0, 0, 1}};
        if (engine::Physics::Raycast(crowd.scene, ray, 20, engine::Physics::kAllLayers, hit))
            sink += hit.distance;
        benchmark::DoNotOptimize(sink);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_PhysicsRaycastCrowd)->Arg(50)->Arg(2000);

void BM_PhysicsOverlapSphereCrowd(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    std::array<engine::Collider*, 4> buffer{};
    int found = 0;
    int k = 0;
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        const float z = std::fmod(static_cast<float>(k++) * 7.25f, crowd.length);
        found += engine::Physics::OverlapSphere(crowd.scene, {0, 0.5f, z}, 0.5f, buffer,
                                                engine::Physics::kAllLayers);
        benchmark::DoNotOptimize(found);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_PhysicsOverlapSphereCrowd)->Arg(50)->Arg(2000);

// Six trigger bodies sliding among 300 or 3,000 still colliders, a pooled pickup leaving and
// coming back every step, and a laser ray per body: a step should cost about what moved and
// what joined, whatever else the level holds.
void BM_PhysicsStepAmongStill(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    std::vector<engine::Transform*> bodies;
    for (int i = 0; i < 6; ++i) {
        engine::Object& o = crowd.scene.CreateObject("body");
        o.AddComponent<engine::Rigidbody>();
        o.AddComponent<engine::SphereCollider>()->isTrigger = true;
        bodies.push_back(&o.transform());
    }
    engine::Object& pickup = crowd.scene.CreateObject("pickup");
    pickup.AddComponent<engine::SphereCollider>()->isTrigger = true;
    int k = 0;
    float sink = 0;
    auto step = [&] {
        const float z = std::fmod(static_cast<float>(k++) * 0.25f, crowd.length - 20);
        for (size_t i = 0; i < bodies.size(); ++i)
            bodies[i]->SetPosition({kLanes[i % 3], 0.5f, z + static_cast<float>(i)});
        pickup.SetActive(!pickup.activeSelf());
        pickup.transform().SetPosition({0, 0.5f, z + 10});
        for (engine::Transform* t : bodies) {
            engine::RaycastHit hit;
            const engine::Ray ray{t->position(), {0, 0, 1}};
            if (engine::Physics::Raycast(crowd.scene, ray, 20, engine::Physics::kAllLayers, hit))
                sink += hit.distance;
        }
        engine::Physics::Step(crowd.scene);
    };
    for (int i = 0; i < 200; ++i) step();  // buffers at their peak
    int64_t before = bench::Allocations();
    for (auto _ : state) {
        step();
        benchmark::DoNotOptimize(sink);
    }
    BENCH_COUNT_ALLOCATIONS(state, before);
}
BENCHMARK(BM_PhysicsStepAmongStill)->Arg(300)->Arg(3000);

}  // namespace
