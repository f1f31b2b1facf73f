// The shared generator: repeatable per seed, ranges and their ends, and a rough evenness check.
#include "engine/random/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <vector>

namespace {

using engine::RandomGenerator;

// Returned by value, so each call gives an independent generator that stands before its first
// draw; tests call it again to replay a seed.
RandomGenerator Seeded(int32_t seed) {
    RandomGenerator g;
    g.InitState(seed);
    return g;
}

TEST(RandomTest, SameSeedGivesTheSameDrawsAndOtherSeedsDiffer) {
    for (int32_t seed : {0, 1, 2, 7, -5, 1000000, std::numeric_limits<int32_t>::min()}) {
        RandomGenerator a = Seeded(seed), b = Seeded(seed);
        // The three kinds of draw are interleaved, so the pair stays in step only if each kind
        // moves both states on equally.
        for (int i = 0; i < 100; ++i) {
            ASSERT_EQ(a.NextU32(), b.NextU32()) << "seed " << seed << " draw " << i;
            ASSERT_EQ(a.Range(-3, 9), b.Range(-3, 9));
            ASSERT_EQ(a.Range(0.0f, 1.0f), b.Range(0.0f, 1.0f));
        }
    }
    // Neighbouring seeds (the level numbers) start out differently.
    std::map<uint32_t, int> firsts;
    for (int32_t seed = 1; seed <= 200; ++seed) firsts[Seeded(seed).NextU32()]++;
    EXPECT_EQ(firsts.size(), 200u);
    // Re-seeding restarts the sequence.
    RandomGenerator g = Seeded(42);
    uint32_t first = g.NextU32();
    // Moves the state further on, so the re-seed below has to discard real progress.
    g.NextU32();
    g.InitState(42);
    EXPECT_EQ(g.NextU32(), first);
}

TEST(RandomTest, FixedSeedGivesTheSameNumbersOnEveryBuild) {
    // Pinned: a change here changes every level's layout and every replay.
    RandomGenerator g = Seeded(1);
    for (uint32_t want : {152588042u, 1184943609u, 2905956141u, 3519207527u})
        EXPECT_EQ(g.NextU32(), want);
    // Re-seeding replays the same raw draws as above, so the lists correspond: 152588042 modulo
    // 100 is 42, and its low 23 bits, 1593098, divided by 8388607 give 0.1899121.
    g.InitState(1);
    for (int32_t want : {42, 9, 41, 27}) EXPECT_EQ(g.Range(0, 100), want);
    g.InitState(1);
    for (float want : {0.189912111f, 0.256285816f, 0.416967094f, 0.522229135f})
        EXPECT_FLOAT_EQ(g.Range(0.0f, 1.0f), want);
}

struct IntRangeCase {
    int32_t min, max;
};

TEST(RandomTest, IntRangeExcludesTheTopAndStaysInside) {
    const IntRangeCase cases[] = {
        {0, 1},
        {0, 2},
        {0, 10},
        {-10, 2},
        {-5, -1},
        {-3, 3},
        {100, 103},
        {0, 1000},
        {std::numeric_limits<int32_t>::min(), 0},
        {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()},
    };
    for (const auto& c : cases) {
        RandomGenerator g = Seeded(c.min ^ c.max);
        // Widened before subtracting, because the full-range case spans 4294967295, which
        // overflows int32_t.
        const int64_t span = static_cast<int64_t>(c.max) - c.min;
        bool sawMin = false, sawTop = false;
        for (int i = 0; i < 20000; ++i) {
            int32_t v = g.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            sawMin |= v == c.min;
            sawTop |= v == c.max - 1;
        }
        // At a span of 1000, 20000 draws hit each value about 20 times, so both ends should turn
        // up. Wider spans get only the bounds checks.
        if (span <= 1000) {
            EXPECT_TRUE(sawMin) << c.min << ".." << c.max;
            EXPECT_TRUE(sawTop) << c.min << ".." << c.max;
        }
    }
}

TEST(RandomTest, IntRangeWithMaxNotAboveMinGivesMin) {
    RandomGenerator g = Seeded(3);
    // Empty and reversed ranges both fall back to the first argument: (5, 4) gives 5 and (-1, -8)
    // gives -1.
    for (auto [mn, mx] : {std::pair{5, 5}, std::pair{5, 4}, std::pair{-1, -8}, std::pair{0, 0}}) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(g.Range(mn, mx), mn) << mn << ".." << mx;
    }
}

struct FloatRangeCase {
    float min, max;
};

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    const FloatRangeCase cases[] = {
        {0, 1},      {0.1f, 0.3f},   {-2.75f, 2.75f}, {3, 10}, {-10, -9.99f},
        {5, 5},      {1e-7f, 2e-7f}, {0.7f, 0.2f},  // reversed ends stay between them too
        {-10, 0.3f},
    };
    for (const auto& c : cases) {
        // Sorts reversed ends, so {0.7, 0.2} is checked against 0.2..0.7. For {5, 5} the two
        // bounds meet and every draw must be exactly 5.
        const float lo = std::fmin(c.min, c.max), hi = std::fmax(c.min, c.max);
        RandomGenerator g = Seeded(11);
        for (int i = 0; i < 20000; ++i) {
            float v = g.Range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << ".." << c.max;
            ASSERT_LE(v, hi) << c.min << ".." << c.max;
        }
    }
}

// Seeds whose first draw sits exactly on an end of Value()'s 0..1 lattice.
constexpr int32_t kSeedFirstDrawOne = 892306;
// Both seeds depend on how InitState mixes the seed and how Value() scales a draw; changing either
// means finding new ones.
constexpr int32_t kSeedFirstDrawZero = 19811654;

TEST(RandomTest, FloatRangeIncludesBothEndsExactly) {
    // Checks the seeds themselves first, so a stale constant shows up here and not as a Range
    // failure.
    EXPECT_EQ(Seeded(kSeedFirstDrawOne).Value(), 1.0f);
    EXPECT_EQ(Seeded(kSeedFirstDrawZero).Value(), 0.0f);
    // -10 + (0.3 - -10) * 1 rounds to 0.30000019, past the top; the draw must still be 0.3.
    EXPECT_EQ(Seeded(kSeedFirstDrawOne).Range(-10.0f, 0.3f), 0.3f);
    EXPECT_EQ(Seeded(kSeedFirstDrawOne).Range(2.0f, 4.0f), 4.0f);
    EXPECT_EQ(Seeded(kSeedFirstDrawZero).Range(-10.0f, 0.3f), -10.0f);
    // With reversed ends, a draw of 1 lands on the second argument, not on the larger one.
    EXPECT_EQ(Seeded(kSeedFirstDrawOne).Range(0.7f, 0.2f), 0.2f);
}

TEST(RandomTest, DrawsAreRoughlyEven) {
    RandomGenerator g = Seeded(2024);
    constexpr int kBuckets = 10, kDraws = 100000;
    int counts[kBuckets] = {};
    // The draw is used directly as an index, which relies on Range never returning kBuckets.
    for (int i = 0; i < kDraws; ++i) counts[g.Range(0, kBuckets)]++;
    for (int b = 0; b < kBuckets; ++b)
        EXPECT_NEAR(counts[b], kDraws / kBuckets, kDraws / kBuckets * 0.05) << "bucket " << b;
    // Float draws: mean near the middle, a tenth in each tenth.
    double sum = 0;
    int tenths[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) {
        float v = g.Range(-1.0f, 1.0f);
        sum += v;
        // The float top is inclusive: v = 1.0 computes index 10, which the min folds into the last
        // bucket.
        tenths[std::min(kBuckets - 1, static_cast<int>((v + 1.0f) / 2.0f * kBuckets))]++;
    }
    EXPECT_NEAR(sum / kDraws, 0.0, 0.01);
    for (int b = 0; b < kBuckets; ++b)
        EXPECT_NEAR(tenths[b], kDraws / kBuckets, kDraws / kBuckets * 0.05);
    // The first draw per level seed, as the level builder makes it, is spread too.
    int heads = 0;
    // A fresh generator per seed tests the spread across neighbouring seeds, not along one
    // sequence. Each draw is 0 or 1, so the sum counts the ones.
    for (int32_t seed = 1; seed <= 2000; ++seed) heads += Seeded(seed).Range(0, 2);
    EXPECT_NEAR(heads, 1000, 100);
}

TEST(RandomTest, SharedGeneratorIsTheOneTheFacadeUses) {
    // The facade keeps its state between static calls, so the mirror must make the same draws in
    // the same order to match.
    engine::Random::InitState(9);
    RandomGenerator mirror = Seeded(9);
    EXPECT_EQ(engine::Random::Range(0, 1000), mirror.Range(0, 1000));
    EXPECT_EQ(engine::Random::value(), mirror.Value());
    EXPECT_EQ(engine::Random::Range(2.0f, 4.0f), mirror.Range(2.0f, 4.0f));
}

}  // namespace

TEST(RandomInclusive, DrawsLikeTheExclusiveRangeOneHigherAndReachesTheTopOfInt) {
    engine::RandomGenerator a, b;
    a.InitState(7);
    b.InitState(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(a.RangeInclusive(-3, 9), b.Range(-3, 10));
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    for (int i = 0; i < 200; ++i) {
        // The exclusive Range cannot express this, since its upper argument would have to be kTop
        // + 1, which overflows int32_t.
        int32_t v = a.RangeInclusive(kTop - 1, kTop);
        EXPECT_TRUE(v == kTop - 1 || v == kTop) << v;
    }
    EXPECT_EQ(a.RangeInclusive(5, 5), 5);
    EXPECT_EQ(a.RangeInclusive(5, 4), 5);
    // This range holds 2^32 values, a count that wraps to 0 in 32 bits.
    int32_t wide = a.RangeInclusive(std::numeric_limits<int32_t>::min(), kTop);
    (void)wide;  // the whole int range: no overflow, any value is fine
}
