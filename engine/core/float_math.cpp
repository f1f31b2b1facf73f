#include "engine/core/float_math.h"

#include "engine/core/bit_cast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Every function works in double and rounds to float once. Double's 29 spare bits cover the
// reductions' and the series' rounding many times over, so the float is the correctly rounded
// one except when the true value lies within ~2^-15 ulp of a midpoint between two floats.
// Only +, -, *, /, sqrt and exact bit operations: no library transcendental, no fused
// multiply-add (the build keeps -ffp-contract=off), nothing that depends on the rounding of a
// C library.

namespace engine {

namespace {

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Adding then subtracting it rounds a double below 2^51 to the nearest integer (ties to even),
// without a library call and the same everywhere.
constexpr double kRoundMagic = 0x1.8p52;

// The kernels below are inlined into each function: a call costs as much as their arithmetic.

[[gnu::always_inline]] inline double RoundToInteger(double v) {
    return (v + kRoundMagic) - kRoundMagic;
}

// pi/2 in three parts (Cody and Waite): the first two carry 33 bits, so k times either is exact
// for k < 2^20, and the third brings the sum to 119 bits.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Below it the three parts reduce exactly enough; from it on, the bits of 2/pi below do.
constexpr double kLongReduction = 0x1p19;

// 2/pi's bits after the point, 32 to a word, behind one word of zeros that stands for the
// places before the point (arguments below 2^31 read into it).
constexpr uint32_t kTwoOverPiBits[] = {
    0x00000000, 0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599,
    0x3C439041, 0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0,
};

// An argument as r + q * pi/2 with |r| <= pi/4 (a hair more at the rounding of q).
struct Reduced {
    double r;
    unsigned quarter;  // q mod 4
};

[[gnu::always_inline]] inline Reduced ReduceShort(double a) {  // 0 <= a < kLongReduction
    const double k = RoundToInteger(a * kTwoOverPi);
    const double r = ((a - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    return {r, static_cast<unsigned>(k) & 3u};
}

// For a float a >= 2^19, exactly (Payne and Hanek): a = m * 2^e with a 24-bit m, and of
// a * 2/pi only the bits of 2/pi from 2^(1-e) down matter, the ones above give whole turns.
// 128 of them times m leave the quarter turns and 126 bits of the fraction; the bits left out
// weigh below 2^-102 of a quarter turn, while no float lies nearer than 2^-29.2 to a multiple
// of pi/2 (0x1.f37c8ap+95 does, found by reducing every float; below 2^19 none nearer than
// 2^-27.8). Out of line: the game's angles never come here, and the short path stays small.
[[gnu::noinline]] Reduced ReduceLong(float a) {
    const uint32_t bits = BitCast<uint32_t>(a);
    const uint64_t m = (bits & 0x7fffffu) | 0x800000u;
    const int e = static_cast<int>(bits >> 23) - 150;
    const int at = e + 30;  // where the bit weighing 2^(1-e) stands in the table
    const int word = at / 32, shift = at % 32;
    uint32_t window[4];
    for (int j = 0; j < 4; ++j) {
        const uint32_t high = kTwoOverPiBits[word + j], low = kTwoOverPiBits[word + j + 1];
        window[j] = shift == 0 ? high : (high << shift) | (low >> (32 - shift));
    }
    // m * window, modulo 2^128: the top two bits are the quarter turns, the rest the fraction.
    uint32_t product[4];
    uint64_t carry = 0;
    for (int j = 3; j >= 0; --j) {
        const uint64_t c = m * window[j] + carry;
        product[j] = static_cast<uint32_t>(c);
        carry = c >> 32;
    }
    const uint64_t high = (uint64_t{product[0]} << 32) | product[1];
    const uint64_t low = (uint64_t{product[2]} << 32) | product[3];
    const uint64_t quarter = (high + (uint64_t{1} << 61)) >> 62;         // to the nearest, mod 4
    const auto fraction = static_cast<int64_t>(high - (quarter << 62));  // [-2^61, 2^61)
    const double f = static_cast<double>(fraction) * 0x1p-62 + static_cast<double>(low) * 0x1p-126;
    return {f * kHalfPi, static_cast<unsigned>(quarter)};
}

[[gnu::always_inline]] inline Reduced Reduce(double a) {  // a = |x| for a finite float x
    return a < kLongReduction ? ReduceShort(a) : ReduceLong(static_cast<float>(a));
}

// sin r = r + r z S(z) and cos r = 1 + z C(z) with z = r^2 on |r| <= pi/4: near-minimax
// (Chebyshev) fits, within 2^-45 and 2^-41 of the result. A row per function, so a quarter
// turn picks its row instead of a branch the processor would guess wrong half the time.
constexpr double kSinCos[2][5] = {
    {-0x1.555555555516bp-3, 0x1.1111110fd3b3cp-7, -0x1.a019fd9ae7168p-13, 0x1.71d9a9b87993fp-19,
     -0x1.aa283bea75579p-26},
    {-0x1.fffffffffe694p-2, 0x1.555555514f0e0p-5, -0x1.6c16bae56f7d8p-10, 0x1.a0129877a1cfcp-16,
     -0x1.2474cb416294ep-22},
};
constexpr double kSigns[2] = {1.0, -1.0};

// sin r for row 0, cos r for row 1.
[[gnu::always_inline]] inline double SinCosSeries(double r, unsigned row) {
    const double z = r * r;
    const double* c = kSinCos[row];
    const double z2 = z * z;  // in pairs (Estrin): a shorter chain than one term at a time
    const double q = (c[0] + z * c[1]) + z2 * ((c[2] + z * c[3]) + z2 * c[4]);
    // r for sin, 1 for cos, from constant tables: a local array indexed by `row` would go
    // through the stack, and a load that waits on a store is what costs here.
    constexpr double kTimesR[2] = {1.0, 0.0}, kPlus[2] = {0.0, 1.0};
    const double a = r * kTimesR[row] + kPlus[row];
    return a + a * z * q;
}

// atan(j/8) for j = 0..8, to the nearest double.
constexpr double kAtanEighths[] = {
    0.0,
    0x1.fd5ba9aac2f6ep-4,
    0x1.f5b75f92c80ddp-3,
    0x1.6f61941e4def1p-2,
    0x1.dac670561bb4fp-2,
    0x1.1e00babdefeb4p-1,
    0x1.4978fa3269ee1p-1,
    0x1.700a7c5784634p-1,
    0x1.921fb54442d18p-1,
};

// atan(n / d) for n, d >= 0, not both 0 nor both infinite. The smaller over the larger is
// t <= 1, and atan(n / d) = pi/2 - atan(t) when n is the larger. Then atan(t) = atan(c) +
// atan((t - c) / (1 + t c)) with c the nearest eighth leaves |u| <= 1/16, where the series'
// first term left out is below 2^-51.
[[gnu::always_inline]] inline double AtanRatio(double n, double d) {
    const unsigned inverted = n > d ? 1u : 0u;
    const double t = std::min(n, d) / std::max(n, d);
    const int j = static_cast<int>(t * 8 + 0.5);
    const double c = j * 0.125;
    const double u = (t - c) / (1 + t * c);
    const double z = u * u;
    const double a =
        kAtanEighths[j] +
        (u + u * z * (-1.0 / 3 + z * (1.0 / 5 + z * (-1.0 / 7 + z * (1.0 / 9 + z * (-1.0 / 11))))));
    constexpr double kOffset[2] = {0.0, kHalfPi};
    return a * kSigns[inverted] + kOffset[inverted];  // a, or pi/2 - a, without a branch
}

// ln 2 in two parts, the first with 32 bits so that k times it is exact for the k used here.
constexpr double kLn2Hi = 0x1.62e42feep-1;
constexpr double kLn2Lo = 0x1.a39ef35793c76p-33;
constexpr double kLn2 = 0x1.62e42fefa39efp-1;
constexpr double kLog2E = 0x1.71547652b82fep+0;
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

// 2^(j/32) for j = 0..31, to the nearest double.
constexpr double kExp2Steps[32] = {
    0x1.0000000000000p+0, 0x1.059b0d3158574p+0, 0x1.0b5586cf9890fp+0, 0x1.11301d0125b51p+0,
    0x1.172b83c7d517bp+0, 0x1.1d4873168b9aap+0, 0x1.2387a6e756238p+0, 0x1.29e9df51fdee1p+0,
    0x1.306fe0a31b715p+0, 0x1.371a7373aa9cbp+0, 0x1.3dea64c123422p+0, 0x1.44e086061892dp+0,
    0x1.4bfdad5362a27p+0, 0x1.5342b569d4f82p+0, 0x1.5ab07dd485429p+0, 0x1.6247eb03a5585p+0,
    0x1.6a09e667f3bcdp+0, 0x1.71f75e8ec5f74p+0, 0x1.7a11473eb0187p+0, 0x1.82589994cce13p+0,
    0x1.8ace5422aa0dbp+0, 0x1.93737b0cdc5e5p+0, 0x1.9c49182a3f090p+0, 0x1.a5503b23e255dp+0,
    0x1.ae89f995ad3adp+0, 0x1.b7f76f2fb5e47p+0, 0x1.c199bdd85529cp+0, 0x1.cb720dcef9069p+0,
    0x1.d5818dcfba487p+0, 0x1.dfc97337b9b5fp+0, 0x1.ea4afa2a490dap+0, 0x1.f50765b6e4540p+0,
};

// e^r * 2^(k/32) for |r| <= ln2 / 64 and |k| <= 32 * 200: a table entry times 2^(k/32)'s
// whole part times a Taylor series whose first term left out is below 2^-48 of the result.
[[gnu::always_inline]] inline double ExpReduced(double r, double k) {
    const double r2 = r * r;
    const double p = (1 + r) + r2 * ((1.0 / 2 + r * (1.0 / 6)) + r2 * (1.0 / 24 + r * (1.0 / 120)));
    const auto whole = static_cast<int64_t>(k);
    const auto exponent = static_cast<uint64_t>((whole >> 5) + 1023);  // floor(k / 32)
    return kExp2Steps[whole & 31] * p * BitCast<double>(exponent << 52);
}

// e^v for |v| <= 120, where every float result lies.
[[gnu::always_inline]] inline double ExpDouble(double v) {
    const double k = RoundToInteger(v * (32 * kLog2E));
    return ExpReduced((v - k * (kLn2Hi / 32)) - k * (kLn2Lo / 32), k);
}

// ln a for a finite a > 0 that is normal as a double (every float is).
double LogDouble(double a) {
    const auto bits = BitCast<uint64_t>(a);
    const double mantissa =
        BitCast<double>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1023} << 52));
    // m in [sqrt(1/2), sqrt(2)), picked without a branch.
    const unsigned high = mantissa > kSqrt2 ? 1u : 0u;
    constexpr double kScale[2] = {1.0, 0.5};
    const double m = mantissa * kScale[high];
    const double e =
        static_cast<double>(static_cast<int>(bits >> 52) - 1023 + static_cast<int>(high));
    // ln m = 2 atanh(s) with |s| <= 0.172; the first term left out is below 2^-53.
    const double s = (m - 1) / (m + 1);
    const double z = s * s;
    const double lnM =
        2 * s +
        2 * s * z *
            (1.0 / 3 +
             z * (1.0 / 5 +
                  z * (1.0 / 7 +
                       z * (1.0 / 9 +
                            z * (1.0 / 11 + z * (1.0 / 13 + z * (1.0 / 15 + z * (1.0 / 17))))))));
    return e * kLn2Hi + (e * kLn2Lo + lnM);
}

bool IsInteger(float y) {  // y finite
    return std::trunc(y) == y;
}

bool IsOddInteger(float y) {  // y finite; every float from 2^24 on is even
    return IsInteger(y) && std::fabs(y) < 0x1p24f && (static_cast<int32_t>(y) & 1) != 0;
}

double PowInteger(double a, unsigned n) {
    double r = 1;
    for (; n != 0; n >>= 1) {
        if (n & 1u) r *= a;
        a *= a;
    }
    return r;
}

float Signed(double v, bool negative) {
    return static_cast<float>(negative ? -v : v);
}

}  // namespace

float Sin(float x) {
    const double a = std::fabs(static_cast<double>(x));
    if (!(a <= std::numeric_limits<float>::max())) return kNaN;
    const Reduced red = Reduce(a);
    const unsigned negative = std::signbit(x) ? 1u : 0u;
    return static_cast<float>(SinCosSeries(red.r, red.quarter & 1u) *
                              kSigns[negative ^ (red.quarter >> 1)]);
}

float Cos(float x) {
    const double a = std::fabs(static_cast<double>(x));
    if (!(a <= std::numeric_limits<float>::max())) return kNaN;
    const Reduced red = Reduce(a);
    const unsigned quarter = red.quarter + 1;  // cos x = sin(x + pi/2)
    return static_cast<float>(SinCosSeries(red.r, quarter & 1u) * kSigns[(quarter >> 1) & 1u]);
}

float Tan(float x) {
    const double a = std::fabs(static_cast<double>(x));
    if (!(a <= std::numeric_limits<float>::max())) return kNaN;
    const Reduced red = Reduce(a);
    // tan is sin r / cos r, or -cos r / sin r an odd quarter on; r is never 0 then, as no
    // float is a multiple of pi/2.
    const double s = SinCosSeries(red.r, 0), c = SinCosSeries(red.r, 1);
    const unsigned odd = red.quarter & 1u, negative = std::signbit(x) ? 1u : 0u;
    constexpr double kFirst[2] = {1.0, 0.0}, kSecond[2] = {0.0, 1.0};  // picks without a branch
    const double over = s * kFirst[odd] + c * kSecond[odd];
    const double under = s * kSecond[odd] + c * kFirst[odd];
    return static_cast<float>(over / under * kSigns[odd ^ negative]);
}

float Asin(float x) {
    const double a = std::fabs(static_cast<double>(x));
    if (!(a <= 1)) return kNaN;
    // 1 - a and 1 + a are exact for a float a, so the cosine keeps every bit near |x| = 1.
    const double c = std::sqrt((1 - a) * (1 + a));
    return Signed(AtanRatio(a, c), std::signbit(x));
}

float Acos(float x) {
    const double a = std::fabs(static_cast<double>(x));
    if (!(a <= 1)) return kNaN;
    const double r = AtanRatio(std::sqrt((1 - a) * (1 + a)), a);
    return static_cast<float>(std::signbit(x) ? kPi - r : r);
}

float Atan(float x) {
    if (std::isnan(x)) return x;
    return Signed(AtanRatio(std::fabs(static_cast<double>(x)), 1), std::signbit(x));
}

float Atan2(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double ay = std::fabs(static_cast<double>(y)), ax = std::fabs(static_cast<double>(x));
    double r;
    if (ay == 0)
        r = 0;
    else if (std::isinf(ax) && std::isinf(ay))
        r = kQuarterPi;
    else
        r = AtanRatio(ay, ax);  // x == 0 gives pi/2; a quotient of floats never overflows
    if (std::signbit(x)) r = kPi - r;
    return Signed(r, std::signbit(y));
}

float Exp(float x) {
    if (std::isnan(x)) return x;
    if (x > 89.0f) return kInf;    // e^88.73 is past the largest float
    if (x < -110.0f) return 0.0f;  // e^-104 is below half the smallest
    return static_cast<float>(ExpDouble(x));
}

float Exp2(float x) {
    if (std::isnan(x)) return x;
    if (x > 129.0f) return kInf;
    if (x < -160.0f) return 0.0f;
    const double k = RoundToInteger(x * 32.0);
    return static_cast<float>(ExpReduced((x - k / 32) * kLn2, k));  // x - k / 32 is exact
}

float Pow(float x, float y) {
    if (y == 0 || x == 1) return 1;
    if (std::isnan(x) || std::isnan(y)) return kNaN;
    const double ax = std::fabs(static_cast<double>(x));
    if (std::isinf(y)) {
        if (ax == 1) return 1;
        return (ax < 1) == (y < 0) ? kInf : 0.0f;
    }
    if (x < 0 && !std::isinf(x) && !IsInteger(y)) return kNaN;
    const bool negative = std::signbit(x) && IsOddInteger(y);
    if (ax == 0 || std::isinf(ax)) return Signed((ax == 0) == (y < 0) ? kInf : 0.0f, negative);
    double r;
    if (IsInteger(y) && std::fabs(y) < 0x1p24f) {
        // Whole powers by at most 48 products, each rounded to 53 bits: squares are exact,
        // and a power that lands on a midpoint (2^-150) rounds as the exact value does.
        r = PowInteger(ax, static_cast<unsigned>(std::fabs(y)));
        if (y < 0) r = r == 0 ? kInf : 1 / r;
    } else {
        const double v = y * LogDouble(ax);
        r = v > 120 ? kInf : v < -120 ? 0 : ExpDouble(v);
    }
    return Signed(r, negative);
}

}  // namespace engine
