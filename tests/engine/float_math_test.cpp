#include "engine/core/float_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace {

// The references: the C library's long double functions, 40 bits finer than a float, so their
// own error does not show in a float's ulps.
constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kPiF = static_cast<float>(kPi);
const float kHalfPiF = static_cast<float>(kPi / 2);
const float kQuarterPiF = static_cast<float>(kPi / 4);
const float kThreeQuarterPiF = static_cast<float>(3 * kPi / 4);

// How far `got` is from `want`, in ulps of a float at `want`.
double UlpError(float got, long double want) {
    if (std::isnan(want)) return std::isnan(got) ? 0 : 1e9;
    const float rounded = static_cast<float>(want);  // beyond the largest float, infinity
    if (std::isinf(rounded) || std::isinf(got)) return got == rounded ? 0 : 1e9;
    int e = 0;
    std::frexp(want, &e);
    const long double ulp = std::max(std::ldexp(1.0L, e - 24), std::ldexp(1.0L, -149));
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / ulp);
}

struct Unary {
    const char* name;
    float (*ours)(float);
    long double (*reference)(long double);
};

const Unary kUnary[] = {
    {"Sin", engine::Sin, [](long double x) { return std::sin(x); }},
    {"Cos", engine::Cos, [](long double x) { return std::cos(x); }},
    {"Tan", engine::Tan, [](long double x) { return std::tan(x); }},
    {"Asin", engine::Asin, [](long double x) { return std::asin(x); }},
    {"Acos", engine::Acos, [](long double x) { return std::acos(x); }},
    {"Atan", engine::Atan, [](long double x) { return std::atan(x); }},
    {"Exp", engine::Exp, [](long double x) { return std::exp(x); }},
    {"Exp2", engine::Exp2, [](long double x) { return std::exp2(x); }},
};

const Unary& Find(const std::string& name) {
    for (const Unary& u : kUnary)
        if (name == u.name) return u;
    throw std::logic_error("no function " + name);
}

struct Worst {
    double ulps = 0;
    float at = 0;
};

// `count` floats evenly spaced over [from, to], the ends included.
template <typename F>
void Sweep(float from, float to, int count, F&& check) {
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        check(static_cast<float>(from + (static_cast<double>(to) - from) * t));
    }
}

// About `count` floats between from >= 0 and to, evenly spaced in their bits (so as many
// between 1e-30 and 1e-20 as between 1 and 1e10), and their negatives.
template <typename F>
void SweepBits(float from, float to, int count, F&& check) {
    const uint32_t a = std::bit_cast<uint32_t>(from), b = std::bit_cast<uint32_t>(to);
    const uint32_t stride = std::max(1u, (b - a) / static_cast<uint32_t>(count));
    for (uint32_t bits = a; bits <= b && bits >= a; bits += stride) {
        const float x = std::bit_cast<float>(bits);
        check(x);
        check(-x);
    }
}

Worst WorstOver(const Unary& f, float from, float to, bool byBits) {
    constexpr int kSamples = 1 << 16;
    Worst worst;
    const auto check = [&](float x) {
        const double e = UlpError(f.ours(x), f.reference(x));
        if (e > worst.ulps) worst = {e, x};
    };
    if (byBits)
        SweepBits(from, to, kSamples, check);
    else
        Sweep(from, to, kSamples, check);
    return worst;
}

// Within 1 ulp is the promise; the margin past half an ulp shows the reductions and series
// keep their bits (a series term too few or a constant off by a bit lands well above it).
constexpr double kMaxUlps = 0.5 + 1.0 / 256;

TEST(FloatMath, WithinAnUlpOverTheRangesTheGameUses) {
    struct Row {
        const char* fn;
        float from, to;
        bool byBits;  // spaced in bits (all magnitudes, both signs) rather than evenly
    };
    const Row rows[] = {
        // Angles: a turn either way, time-driven phases, and the long reduction's range.
        {"Sin", -7, 7, false},         {"Sin", -1e5f, 1e5f, false}, {"Sin", 0, 0x1p19f, true},
        {"Sin", 0x1p19f, 3e38f, true}, {"Cos", -7, 7, false},       {"Cos", -1e5f, 1e5f, false},
        {"Cos", 0, 3e38f, true},       {"Tan", -7, 7, false},       {"Tan", -1e5f, 1e5f, false},
        {"Tan", 0, 3e38f, true},       {"Asin", -1, 1, false},      {"Asin", 0, 1, true},
        {"Acos", -1, 1, false},        {"Acos", 0, 1, true},        {"Atan", -30, 30, false},
        {"Atan", 0, 3e38f, true},      {"Exp", -104, 89, false},    {"Exp", 0, 89, true},
        {"Exp2", -150, 128, false},    {"Exp2", 0, 128, true},
    };
    for (const Row& row : rows) {
        const Worst w = WorstOver(Find(row.fn), row.from, row.to, row.byBits);
        EXPECT_LE(w.ulps, kMaxUlps) << row.fn << " over [" << row.from << ", " << row.to
                                    << "]: " << w.ulps << " ulps at " << w.at;
    }
}

TEST(FloatMath, Atan2WithinAnUlpInEveryQuadrant) {
    Worst worst;
    float worstY = 0;
    // Directions all round, lengths from tiny to huge, ratios from 0 to infinity.
    for (int i = 0; i < 4096; ++i) {
        const float angle = static_cast<float>(i) * 0.00153398f;  // about 2 pi / 4096
        for (float length : {1e-30f, 0.37f, 1.0f, 6.0e3f, 1e30f}) {
            const float y = static_cast<float>(std::sin(angle)) * length;
            const float x = static_cast<float>(std::cos(angle)) * length;
            const double e = UlpError(engine::Atan2(y, x), std::atan2(static_cast<long double>(y),
                                                                      static_cast<long double>(x)));
            if (e > worst.ulps) worst = {e, x}, worstY = y;
        }
    }
    for (float y : {1e-38f, 1e-20f, 1.0f, 1e20f, 3e38f})
        for (float x : {1e-38f, 1e-20f, 1.0f, 1e20f, 3e38f})
            for (float sy : {1.0f, -1.0f})
                for (float sx : {1.0f, -1.0f}) {
                    const double e = UlpError(engine::Atan2(sy * y, sx * x),
                                              std::atan2(static_cast<long double>(sy * y), sx * x));
                    if (e > worst.ulps) worst = {e, sx * x}, worstY = sy * y;
                }
    EXPECT_LE(worst.ulps, kMaxUlps) << "at (" << worstY << ", " << worst.at << ")";
}

TEST(FloatMath, PowWithinAnUlp) {
    Worst worst;
    float worstY = 0;
    // The eases' whole powers of 0..1, and fractional and large exponents.
    Sweep(0, 1, 1 << 14, [&](float x) {
        for (float y : {2.0f, 3.0f, 4.0f, 5.0f, -3.0f, 0.5f, 1.7f, 10.3f, -2.2f, 40.0f, 100.0f}) {
            const double e = UlpError(engine::Pow(x, y), std::pow(static_cast<long double>(x), y));
            if (e > worst.ulps) worst = {e, x}, worstY = y;
        }
    });
    SweepBits(1, 1e4f, 1 << 13, [&](float x) {
        for (float y : {2.0f, 3.0f, -1.0f, 0.25f, 2.5f, 9.0f}) {
            const double e = UlpError(engine::Pow(x, y), std::pow(static_cast<long double>(x), y));
            if (e > worst.ulps) worst = {e, x}, worstY = y;
        }
    });
    EXPECT_LE(worst.ulps, kMaxUlps) << "at " << worst.at << "^" << worstY;
}

// The sign of a zero is part of the value: -0 turns a later atan2 half a turn.
bool SameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b);
}

TEST(FloatMath, Atan2SpecialCases) {
    struct Row {
        float y, x, want;
    };
    const Row rows[] = {
        // The four quadrants' diagonals.
        {1, 1, kQuarterPiF},
        {1, -1, kThreeQuarterPiF},
        {-1, -1, -kThreeQuarterPiF},
        {-1, 1, -kQuarterPiF},
        // Signed zeros.
        {0.0f, 1, 0.0f},
        {-0.0f, 1, -0.0f},
        {0.0f, -1, kPiF},
        {-0.0f, -1, -kPiF},
        {0.0f, 0.0f, 0.0f},
        {-0.0f, 0.0f, -0.0f},
        {0.0f, -0.0f, kPiF},
        {-0.0f, -0.0f, -kPiF},
        {1, 0.0f, kHalfPiF},
        {1, -0.0f, kHalfPiF},
        {-1, 0.0f, -kHalfPiF},
        // Infinities.
        {kInf, kInf, kQuarterPiF},
        {kInf, -kInf, kThreeQuarterPiF},
        {-kInf, kInf, -kQuarterPiF},
        {-kInf, -kInf, -kThreeQuarterPiF},
        {1, kInf, 0.0f},
        {-1, kInf, -0.0f},
        {1, -kInf, kPiF},
        {-1, -kInf, -kPiF},
        {kInf, 1, kHalfPiF},
        {-kInf, -1, -kHalfPiF},
        // NaN in either.
        {kNaN, 1, kNaN},
        {1, kNaN, kNaN},
        {kNaN, kInf, kNaN},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(SameFloat(engine::Atan2(r.y, r.x), r.want))
            << "Atan2(" << r.y << ", " << r.x << ") = " << engine::Atan2(r.y, r.x) << ", want "
            << r.want;
}

TEST(FloatMath, EndsAndOutsideOfTheDomains) {
    struct Row {
        const char* fn;
        float x, want;
    };
    const float justOverOne = std::nextafter(1.0f, 2.0f);
    const Row rows[] = {
        {"Sin", 0.0f, 0.0f},
        {"Sin", -0.0f, -0.0f},
        {"Cos", 0.0f, 1.0f},
        {"Cos", -0.0f, 1.0f},
        {"Tan", -0.0f, -0.0f},
        {"Sin", kInf, kNaN},
        {"Cos", -kInf, kNaN},
        {"Tan", kInf, kNaN},
        {"Sin", kNaN, kNaN},
        {"Asin", 1, kHalfPiF},
        {"Asin", -1, -kHalfPiF},
        {"Asin", -0.0f, -0.0f},
        {"Asin", justOverOne, kNaN},
        {"Asin", -2, kNaN},
        {"Asin", kInf, kNaN},
        {"Asin", kNaN, kNaN},
        {"Acos", 1, 0.0f},
        {"Acos", -1, kPiF},
        {"Acos", 0.0f, kHalfPiF},
        {"Acos", -0.0f, kHalfPiF},
        {"Acos", -justOverOne, kNaN},
        {"Acos", kNaN, kNaN},
        {"Atan", kInf, kHalfPiF},
        {"Atan", -kInf, -kHalfPiF},
        {"Atan", -0.0f, -0.0f},
        {"Atan", kNaN, kNaN},
        {"Exp", 0, 1},
        {"Exp", -kInf, 0},
        {"Exp", kInf, kInf},
        {"Exp", 88.8f, kInf},  // past the largest float
        {"Exp", -104.0f, 0},   // below half the smallest
        {"Exp", kNaN, kNaN},
        // Whole powers of two are exact, down to the smallest subnormal.
        {"Exp2", 10, 1024},
        {"Exp2", -10, 1.0f / 1024},
        {"Exp2", 127, 0x1p127f},
        {"Exp2", -126, 0x1p-126f},
        {"Exp2", -149, 0x1p-149f},
        {"Exp2", 128, kInf},
        {"Exp2", -151, 0},
        {"Exp2", -kInf, 0},
        {"Exp2", kNaN, kNaN},
    };
    for (const Row& r : rows) {
        const float got = Find(r.fn).ours(r.x);
        EXPECT_TRUE(SameFloat(got, r.want))
            << r.fn << "(" << r.x << ") = " << got << ", want " << r.want;
    }
}

TEST(FloatMath, PowSpecialCases) {
    struct Row {
        float x, y, want;
    };
    const Row rows[] = {
        {kNaN, 0.0f, 1},  // anything to the 0 is 1, NaN too
        {1, kNaN, 1},     // 1 to anything is 1
        {kNaN, 2, kNaN},
        {2, kNaN, kNaN},
        {-8, 1.0f / 3, kNaN},  // a negative base to a
                               // fraction
        {-2, 3, -8},
        {-2, 2, 4},
        {-2, -1, -0.5f},
        {0.0f, 3, 0.0f},
        {-0.0f, 3, -0.0f},
        {-0.0f, 2, 0.0f},
        {0.0f, -1, kInf},
        {-0.0f, -1, -kInf},
        {-0.0f, -2, kInf},
        {-0.0f, 0.5f, 0.0f},
        {-1, kInf, 1},
        {-1, -kInf, 1},
        {0.5f, kInf, 0.0f},
        {0.5f, -kInf, kInf},
        {2, kInf, kInf},
        {2, -kInf, 0.0f},
        {kInf, -1, 0.0f},
        {kInf, 0.5f, kInf},
        {-kInf, 3, -kInf},
        {-kInf, 2, kInf},
        {-kInf, -3, -0.0f},
        {-kInf, -2, 0.0f},
        {-kInf, 0.5f, kInf},
        {2, 128, kInf},     // overflow
        {2, -150, 0.0f},    // underflow
        {2, 200.5f, kInf},  // through the logarithm
        {2, -200.5f, 0.0f},
        {-2, 1e30f, kInf},  // huge floats are even integers
        {0.5f, 3, 0.125f},
        {4, 0.5f, 2},
        {1e10f, 3, 1e30f},  // the correctly rounded float
    };
    for (const Row& r : rows) {
        const float got = engine::Pow(r.x, r.y);
        EXPECT_TRUE(SameFloat(got, r.want))
            << "Pow(" << r.x << ", " << r.y << ") = " << got << ", want " << r.want;
    }
}

TEST(FloatMath, SymmetriesHoldToTheBit) {
    SweepBits(0, 1e5f, 1 << 18, [](float x) {
        if (std::signbit(x)) return;
        ASSERT_TRUE(SameFloat(engine::Sin(-x), -engine::Sin(x))) << x;
        ASSERT_TRUE(SameFloat(engine::Cos(-x), engine::Cos(x))) << x;
        ASSERT_TRUE(SameFloat(engine::Tan(-x), -engine::Tan(x))) << x;
        ASSERT_TRUE(SameFloat(engine::Atan(-x), -engine::Atan(x))) << x;
        ASSERT_TRUE(SameFloat(engine::Atan2(-x, 1.5f), -engine::Atan2(x, 1.5f))) << x;
        if (x <= 1) {
            ASSERT_TRUE(SameFloat(engine::Asin(-x), -engine::Asin(x))) << x;
        }
    });
}

TEST(FloatMath, IdentitiesHold) {
    Sweep(-200, 200, 1 << 16, [](float x) {
        const double s = engine::Sin(x), c = engine::Cos(x);
        // Each rounded to a float: the sum is 1 to about two float ulps.
        EXPECT_NEAR(s * s + c * c, 1.0, 3e-7) << x;
        if (std::fabs(c) > 1e-3) {
            EXPECT_NEAR(engine::Tan(x), s / c, 1e-6 * std::fabs(s / c)) << x;
        }
    });
    Sweep(-1, 1, 1 << 14, [](float x) {
        // asin x + acos x = pi/2, and each undoes its function where that is one-to-one.
        EXPECT_NEAR(static_cast<double>(engine::Asin(x)) + engine::Acos(x), std::numbers::pi / 2,
                    3e-7)
            << x;
        EXPECT_NEAR(engine::Sin(engine::Asin(x)), x, 2e-7) << x;
        EXPECT_NEAR(engine::Tan(engine::Atan(x)), x, 2e-7 + 2e-7 * std::fabs(x)) << x;
        if (x >= 0) {
            EXPECT_EQ(engine::Pow(x, 0.5f), std::sqrt(x)) << x;  // both correctly rounded
        }
    });
}

TEST(FloatMath, TanNearAQuarterTurnKeepsItsSignAndSize) {
    // The floats around odd quarter turns: tan is in the tens of thousands or more, positive
    // just below the quarter turn and negative just above.
    for (long double turn : {kPi / 2, 3 * kPi / 2, 101 * kPi / 2}) {
        const float near = static_cast<float>(turn);
        for (float x : {std::nextafter(near, 0.0f), near, std::nextafter(near, 1e9f)}) {
            const float got = engine::Tan(x);
            const long double want = std::tan(static_cast<long double>(x));
            EXPECT_LE(UlpError(got, want), kMaxUlps) << x;
            EXPECT_EQ(got > 0, x < turn) << x;
            EXPECT_GT(std::fabs(got), 1e4f) << x;
        }
    }
}

// The bits themselves, recorded: every build (any optimisation, sanitizers, the web's) must
// give these, and a change to a series or a constant shows here before it shows in a replay.
TEST(FloatMath, SameBitsOnEveryBuild) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](float v) {
        hash ^= std::bit_cast<uint32_t>(v);
        hash *= 1099511628211ull;
    };
    for (int i = -2000; i <= 2000; ++i) {
        const float x = static_cast<float>(i) * 0.0137f;
        for (const Unary& f : kUnary) mix(f.ours(x));
        mix(engine::Atan2(x, 0.75f - x));
        mix(engine::Pow(std::fabs(x), 2.5f));
        mix(engine::Pow(x, 3.0f));
    }
    mix(engine::Sin(1e30f));
    mix(engine::Cos(123456.7f));
    EXPECT_EQ(hash, 13324326227750996946ull) << "the game's range";

    // Every magnitude of float, the long reduction's and the overflows' too.
    hash = 1469598103934665603ull;
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 65537) {
        const float x = std::bit_cast<float>(bits);
        for (const Unary& f : kUnary) {
            mix(f.ours(x));
            mix(f.ours(-x));
        }
        mix(engine::Atan2(x, 1.5f));
        mix(engine::Pow(1.0001f, x));
    }
    EXPECT_EQ(hash, 18040725997495869937ull) << "all floats";
}

}  // namespace
