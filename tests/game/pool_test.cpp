/*
 * Runs the effect pool inside a real engine at 60 frames a second and checks how copies are made
 * at start, lent, grown, released and returned by their own timers. Each test first calls Build,
 * which loads a scene with the manager and runs one frame so that the pool fills; the test then
 * fetches objects, activates them and moves time on with Run. An object counts as lent while it is
 * active, so activation drives most of the checks. Layers and the log sink are static engine
 * state, which the fixture sets up and puts back around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "game/util/pooling_manager.h"
#include "game/util/timed_auto_destroy_pooled_object.h"

namespace {

using engine::Object;
using game::PoolingManager;
using game::PoolObject;
using game::TimedAutoDestroyPooledObject;

constexpr const char* kMoney = "VFX_Money_Splash";
constexpr const char* kMerge = "VFX_Merge";
constexpr const char* kElectricity = "VFX_Electricity";

// An effect template: an object on its layer, optionally returning itself after a delay.
// delay < 0 means no timer; 0 means the component's own default.
engine::Prefab Effect(std::string name, std::string layer, float delay = -1,
                      std::string tag = "Untagged") {
    // Captured by value, because the pool calls the lambda for each copy long after Effect has
    // returned; references to the parameters would dangle by then.
    return [=](engine::Scene& s, engine::Transform* parent) -> Object& {
        Object& o = s.CreateObject(name, parent);
        // The name is turned into a number when the copy is made, so the layer must be defined
        // before the pool fills. The fixture's constructor sees to that.
        o.layer = engine::Layers::NameToLayer(layer);
        o.tag = tag;
        if (delay > 0)
            o.AddComponent<TimedAutoDestroyPooledObject>(delay);
        else if (delay == 0)
            o.AddComponent<TimedAutoDestroyPooledObject>();
        return o;
    };
}

class PoolTest : public ::testing::Test {
  protected:
    PoolTest() {
        // Cleared first, so that names left in the static table by another test can't mix with the
        // three defined here.
        engine::Layers::Reset();
        engine::Layers::Define(8, kMoney);
        engine::Layers::Define(9, kMerge);
        engine::Layers::Define(10, kElectricity);
        // The sink writes into a member of this fixture, so it must not outlive it. The previous
        // sink is kept for the destructor.
        previousSink = engine::SetLogSink([this](std::string_view l) { logs.emplace_back(l); });
    }
    ~PoolTest() override {
        // The engine goes while the layers and the log vector still exist. Left to the implicit
        // order it would go after logs, since members are destroyed in reverse order of
        // declaration, and a line logged during teardown would hit a dead vector.
        eng.reset();
        engine::Layers::Reset();
        engine::SetLogSink(previousSink);
    }

    void Build(std::vector<PoolObject> kinds, int32_t seed = 1) {
        eng.emplace();
        eng->RegisterScene("t", [this, kinds](engine::Scene& s) {
            s.CreateObject("Pool").AddComponent<PoolingManager>()->listObjectsToPool = kinds;
            holder = &s.CreateObject("Holder");
        });
        eng->LoadScene("t");
        // Seeded after loading and before the frame that fills the pool, so the pool's first draw
        // is the first one of the seed's sequence. VariantsAreDrawnFromTheSharedGenerator depends
        // on this order.
        engine::Random::InitState(seed);
        eng->Frame(1.0f / 60);
        pool = PoolingManager::Instance();
    }

    void Run(float seconds) {
        // Rounded, so a product just under a whole number doesn't cost a frame: 0.7 s is 42 frames
        // and 0.5 s is 30.
        for (long i = 0, n = std::lround(seconds * 60); i < n; ++i) eng->Frame(1.0f / 60);
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        // A handle tests false once its object is destroyed. Such an entry still gets a place in
        // the result, so positions match the pool's list.
        for (const auto& h : pool->listPooledObjects) out.push_back(h ? h->name : "<destroyed>");
        return out;
    }

    // Fetches and activates, as every caller does.
    Object* Lend(const char* layer) {
        // Without the activation the object would still count as free and the next request would
        // get it again. Null from an exhausted pool is passed on to the test.
        Object* o = pool->GetPooledObject(layer);
        if (o) o->SetActive(true);
        return o;
    }

    std::optional<engine::Engine> eng;
    // This pointer and holder are null until Build has run. The scene's objects are behind them,
    // so neither may be used once eng is reset.
    PoolingManager* pool = nullptr;
    Object* holder = nullptr;
    std::vector<std::string> logs;
    engine::LogSink previousSink;
};

TEST_F(PoolTest, StartMakesCountRoundsOfOneCopyPerTemplate) {
    // Three rounds over two templates make 6 copies, the kind without templates makes none despite
    // its count of 5, and two rounds of one make 2: 8 in all, in the order of the kinds.
    Build({
        {"fx", kMoney, {Effect("MoneyA", kMoney), Effect("MoneyB", kMoney)}, 3, false},
        {"fx", kMerge, {}, 5, true},  // no templates: nothing to copy
        {"fx", kMerge, {Effect("Merge", kMerge)}, 2, false},
    });
    std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 8u);
    // Each copy's template is drawn at random, so a round of two may hold the same name twice;
    // only the set of names is certain.
    for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(names[i] == "MoneyA" || names[i] == "MoneyB");
    EXPECT_EQ(names[6], "Merge");
    EXPECT_EQ(names[7], "Merge");
    for (const auto& h : pool->listPooledObjects) {
        EXPECT_FALSE(h->activeSelf());
        EXPECT_EQ(h->transform().parent(), nullptr);
    }
    EXPECT_TRUE(logs.empty());
}

TEST_F(PoolTest, VariantsAreDrawnFromTheSharedGenerator) {
    Build({{"fx",
            kMoney,
            {Effect("A", kMoney), Effect("B", kMoney), Effect("C", kMoney)},
            10,
            false}},
          77);
    // A second generator with the same seed replays the draws: 10 rounds of 3 templates are 30
    // picks of an index from 0 to 2. One draw more or less in the manager would shift the names
    // and fail the test.
    engine::RandomGenerator g;
    g.InitState(77);
    std::vector<std::string> expected;
    for (int i = 0; i < 30; ++i) expected.push_back(std::string(1, char('A' + g.Range(0, 3))));
    EXPECT_EQ(Names(), expected);
}

TEST_F(PoolTest, GetReturnsTheFirstFreeObjectOfTheLayerWithoutActivatingIt) {
    Build({
        {"fx", kMerge, {Effect("Merge", kMerge)}, 1, false},
        {"fx", kMoney, {Effect("Money", kMoney)}, 2, false},
    });
    Object* first = pool->GetPooledObject(kMoney);
    ASSERT_NE(first, nullptr);
    // Slot 0 holds the Merge copy of the other layer, so the first match is slot 1.
    EXPECT_EQ(first, pool->listPooledObjects[1].Get());
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(pool->GetPooledObject(kMoney), first);  // still free

    first->SetActive(true);
    Object* second = pool->GetPooledObject(kMoney);
    EXPECT_EQ(second, pool->listPooledObjects[2].Get());

    EXPECT_EQ(pool->GetPooledObject("VFX_Unknown"), nullptr);
    EXPECT_EQ(pool->GetPooledObject(""), nullptr);
}

TEST_F(PoolTest, ExhaustedFixedKindYieldsNothingAndLogsNothing) {
    Build({{"fx", kMoney, {Effect("Money", kMoney)}, 2, false}});
    ASSERT_NE(Lend(kMoney), nullptr);
    ASSERT_NE(Lend(kMoney), nullptr);
    // Both copies are active and the kind may not grow, so the caller gets null and has to cope
    // without an effect.
    EXPECT_EQ(pool->GetPooledObject(kMoney), nullptr);
    EXPECT_EQ(pool->listPooledObjects.size(), 2u);
    EXPECT_TRUE(logs.empty());
}

TEST_F(PoolTest, ExpandableKindGrowsByOneLoggedCopyPerRequestAndKeepsIt) {
    // Three kinds share one layer to show which one grows: the first may not, the second may but
    // has nothing to copy, so the third is used. Only the first has a copy at the start.
    Build({
        {"fixed", kMerge, {Effect("Fixed", kMerge)}, 1, false},
        {"empty", kMerge, {}, 0, true},
        {"grows", kMerge, {Effect("Grown", kMerge)}, 0, true},
    });
    Object* a = Lend(kMerge);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "Fixed");

    Object* b = pool->GetPooledObject(kMerge);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name, "Grown");  // from the first kind that may grow and has templates
    EXPECT_FALSE(b->activeSelf());
    b->SetActive(true);
    ASSERT_NE(Lend(kMerge), nullptr);
    EXPECT_EQ(logs, (std::vector<std::string>{"<color='red'>Expand List</color> -> VFX_Merge",
                                              "<color='red'>Expand List</color> -> VFX_Merge"}));
    EXPECT_EQ(pool->listPooledObjects.size(), 3u);

    // A returned grown object is lent again instead of growing once more.
    PoolingManager::ReleasePooledObject(b, false);
    EXPECT_EQ(pool->GetPooledObject(kMerge), b);
    EXPECT_EQ(pool->listPooledObjects.size(), 3u);
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(PoolTest, TagNarrowsTheSearchButAGrownObjectIgnoresIt) {
    Build({
        {"plain", kElectricity, {Effect("Plain", kElectricity)}, 1, false},
        {"special", kElectricity, {Effect("Special", kElectricity, -1, "Special")}, 1, true},
    });
    EXPECT_EQ(pool->GetPooledObject(kElectricity)->name, "Plain");
    EXPECT_EQ(pool->GetPooledObject(kElectricity, "Special")->name, "Special");

    // Plain and Special are both still free, as neither was activated, but no entry has the tag
    // Other, so the pool grows. The copy keeps its template's tag, so callers can't rely on
    // getting the one they asked for.
    Object* grown = pool->GetPooledObject(kElectricity, "Other");
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->tag, "Special");
    EXPECT_EQ(logs.size(), 1u);
}

TEST_F(PoolTest, ReleaseDetachesDeactivatesAndOptionallyScalesDown) {
    Build({{"fx", kMoney, {Effect("Money", kMoney)}, 1, false}});
    Object* o = pool->GetPooledObject(kMoney);
    o->transform().SetParent(&holder->transform());
    o->transform().SetLocalScale({2, 2, 2});
    o->SetActive(true);

    PoolingManager::ReleasePooledObject(o, false);
    EXPECT_EQ(o->transform().parent(), nullptr);
    EXPECT_FALSE(o->activeSelf());
    // Without the scale flag the local scale of 2 survives both the detaching and the release.
    EXPECT_EQ(o->transform().localScale(), (engine::Vec3{2, 2, 2}));

    o->SetActive(true);
    pool->ReleasePooledObject(o, true);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->transform().localScale(), engine::Vec3::Zero());

    PoolingManager::ReleasePooledObject(nullptr, true);  // nothing to do
}

TEST_F(PoolTest, ReleaseAllReturnsEveryLentObjectAndStopsTheirTimers) {
    Build({
        {"fx", kMoney, {Effect("Money", kMoney, 1.0f)}, 2, false},
        {"fx", kMerge, {Effect("Merge", kMerge, 1.0f)}, 1, false},
    });
    Object* money = Lend(kMoney);
    Object* merge = Lend(kMerge);
    money->transform().SetParent(&holder->transform());
    // Half of the one-second delay is used up, so a timer that survived the release would have 0.5
    // s left.
    Run(0.5f);

    pool->ReleaseAllPooledObjects();
    EXPECT_FALSE(money->activeSelf());
    EXPECT_FALSE(merge->activeSelf());
    EXPECT_EQ(money->transform().parent(), nullptr);

    // Lent again: the old timer must not cut the new lending short.
    money->SetActive(true);
    // 0.7 s is past what the old timer had left but short of a full second; the next 0.4 s make
    // 1.1 s, when the new timer must have fired.
    Run(0.7f);
    EXPECT_TRUE(money->activeSelf());
    Run(0.4f);
    EXPECT_FALSE(money->activeSelf());
}

TEST_F(PoolTest, ReleaseAllOfOneLayerLeavesOtherKindsLent) {
    Build({
        {"fx", kMoney, {Effect("Money", kMoney)}, 2, false},
        {"fx", kMerge, {Effect("Merge", kMerge)}, 1, false},
    });
    Object* m1 = Lend(kMoney);
    Object* m2 = Lend(kMoney);
    Object* merge = Lend(kMerge);
    pool->ReleaseAllPooledObjects(kMoney);
    EXPECT_FALSE(m1->activeSelf());
    EXPECT_FALSE(m2->activeSelf());
    EXPECT_TRUE(merge->activeSelf());
}

TEST_F(PoolTest, DestroyedEntriesAreSkippedThenDroppedByReleaseAll) {
    Build({{"fx", kMoney, {Effect("Money", kMoney)}, 3, false}});
    Object* lost = Lend(kMoney);
    lost->transform().SetParent(&holder->transform());
    Object* kept = Lend(kMoney);
    // The level clears its content, taking the effect parented under it along.
    eng->scene().Destroy(*holder);
    // A frame passes before the handle is checked, so it doesn't matter whether Destroy acts at
    // once or later in the frame. From here on lost is dangling and only the pool's handle may be
    // asked.
    eng->Frame(1.0f / 60);
    ASSERT_FALSE(pool->listPooledObjects[0]);

    PoolingManager::ReleasePooledObject(kept, false);
    // The search passes the dead slot 0 and stops at kept in slot 1, before the unused third copy.
    EXPECT_EQ(pool->GetPooledObject(kMoney), kept);
    EXPECT_EQ(pool->listPooledObjects.size(), 3u);  // only release-all cleans up

    kept->SetActive(true);
    pool->ReleaseAllPooledObjects();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Money", "Money"}));
    EXPECT_FALSE(kept->activeSelf());
}

TEST_F(PoolTest, TimedObjectReturnsItselfAfterItsDelay) {
    Build({{"fx", kMoney, {Effect("Money", kMoney, 1.0f)}, 1, false}});
    Object* o = pool->GetPooledObject(kMoney);
    o->transform().SetParent(&holder->transform());
    o->SetActive(true);
    // 54 frames, then 12 more, bracket the 60 that make one second, so the test doesn't hang on
    // the exact frame of the return.
    Run(0.9f);
    EXPECT_TRUE(o->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(o->activeSelf());
    EXPECT_EQ(o->transform().parent(), nullptr);
    // The timer's return keeps the scale, as a release with false does.
    EXPECT_EQ(o->transform().localScale(), engine::Vec3::One());
    EXPECT_EQ(pool->GetPooledObject(kMoney), o);
}

TEST_F(PoolTest, ReactivationRestartsTheFullDelay) {
    Build({{"fx", kMoney, {Effect("Money", kMoney, 1.0f)}, 1, false}});
    Object* o = Lend(kMoney);
    Run(0.6f);
    o->SetActive(false);
    o->SetActive(true);
    Run(0.6f);  // 1.2 s after the first activation
    EXPECT_TRUE(o->activeSelf());
    // 1.1 s after the reactivation, past the restarted delay.
    Run(0.5f);
    EXPECT_FALSE(o->activeSelf());
}

TEST_F(PoolTest, DelayDefaultsToThreeSecondsAndIsFixedWhenTheComponentWakes) {
    Build({{"fx", kMoney, {Effect("Money", kMoney, 0)}, 1, false}});
    Object* o = pool->GetPooledObject(kMoney);
    // Written after the component has woken, so it comes too late: the object is still active at
    // 2.9 s instead of returning after 0.5 s.
    o->GetComponent<TimedAutoDestroyPooledObject>()->fDestroyAfterSecs = 0.5f;
    o->SetActive(true);
    Run(2.9f);
    EXPECT_TRUE(o->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(o->activeSelf());
}

}  // namespace
