// The web build's float text (its libc++ has no floating-point <charconv>) must match the
// native std::to_chars digit for digit, or the same game would log other numbers in a browser.
#include "app/web/compat/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

using voltrun_compat::FloatStyle;

// Without a precision, to_chars writes the fewest digits that read back as the same value, and
// with no format it also takes the shorter of fixed and scientific: 100 stays "100", 1000000
// becomes "1e+06". It writes no terminator, so the string ends at r.ptr.
template <class F>
std::string Native(F v, FloatStyle style) {
    char buf[512];
    std::to_chars_result r =
        style == FloatStyle::Scientific
            ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
            : std::to_chars(buf, buf + sizeof buf, v);
    return {buf, r.ptr};
}

template <class F>
std::string Ours(F v, FloatStyle style) {
    char buf[512];
    voltrun_compat::FloatCharsResult r = voltrun_compat::ToChars(buf, buf + sizeof buf, v, style);
    EXPECT_EQ(r.ec, std::errc{});
    return {buf, r.ptr};
}

// A failed ASSERT returns from this helper alone, so a caller's loop goes on with its next value.
template <class F>
void ExpectSame(F v) {
    for (FloatStyle style : {FloatStyle::Plain, FloatStyle::Scientific}) {
        const std::string ours = Ours(v, style);
        ASSERT_EQ(ours, Native(v, style)) << "bits of " << ours;
        // NaN is unequal to itself, so the read-back check could not pass; its text has been
        // compared by now.
        if (std::isnan(v)) continue;
        F back = 0;
        voltrun_compat::FloatParseResult r =
            voltrun_compat::FromChars(ours.data(), ours.data() + ours.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << ours;
        ASSERT_EQ(r.ptr, ours.data() + ours.size()) << ours;
        ASSERT_EQ(back, v) << ours;
        // -0.0 == 0.0 holds, so the sign needs a check of its own.
        ASSERT_EQ(std::signbit(back), std::signbit(v)) << ours;
    }
}

// The state must start nonzero, since shifts and xors keep zero at zero.
template <class U>
U NextBits(uint64_t& state) {  // xorshift64*: the same values on every machine
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    // Keeps the top bits of the product: the shift is 64 - 32 = 32 for uint32_t and 0 for
    // uint64_t.
    return static_cast<U>((state * 0x2545F4914F6CDD1DULL) >> (64 - 8 * sizeof(U)));
}

// U must be as wide as F, because memcpy reads sizeof v bytes from bits.
template <class F, class U>
void ExpectSameForBits(U bits) {
    F v;
    std::memcpy(&v, &bits, sizeof v);
    ExpectSame(v);
}

TEST(WebFloatChars, GameValuesAndEdgesMatchTheNativeText) {
    for (float v : {0.0f,
                    -0.0f,
                    1.0f,
                    0.1f,
                    0.95f,
                    1.5f,
                    100.0f,
                    1000000.0f,
                    1e9f,
                    123456792.0f,
                    1e-5f,
                    0.0001f,
                    3.5560668f,
                    62.5f,
                    1.0f / 3,
                    16777216.0f,
                    16777217.0f,
                    std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::min(),
                    std::numeric_limits<float>::denorm_min(),
                    std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()})
        ExpectSame(v);
    // 9007199254740993 is 2^53 + 1, which no double holds, so it is tested as 9007199254740992;
    // 5e-324 is the smallest subnormal.
    for (double v : {0.0, 0.1, 1e23, 5e-324, 9007199254740993.0, 1.7976931348623157e308, 2.0 / 3})
        ExpectSame(v);
    EXPECT_EQ(Ours(std::numeric_limits<float>::quiet_NaN(), FloatStyle::Plain), "nan");
}

// Powers of two are where the rounding interval is narrower below than above.
TEST(WebFloatChars, EveryPowerOfTwoMatches) {
    // min_exponent is -125, so the loop starts at -149, the exponent of the smallest subnormal
    // float, and ends at 127. The double loop runs from -1074 to 1023 likewise.
    for (int e = std::numeric_limits<float>::min_exponent - 24; e < 128; ++e)
        ExpectSame(std::ldexp(1.0f, e));
    for (int e = -1074; e < 1024; ++e) ExpectSame(std::ldexp(1.0, e));
}

TEST(WebFloatChars, RandomBitPatternsAndMoneyLikeValuesMatch) {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    for (int i = 0; i < 20000; ++i) {
        // About one float pattern in 256 has all its exponent bits set, so these draws also reach
        // NaNs.
        ExpectSameForBits<float>(NextBits<uint32_t>(state));
        ExpectSameForBits<double>(NextBits<uint64_t>(state));
        // Sums of cents and halves, as prices and earnings are.
        ExpectSame(static_cast<float>(NextBits<uint32_t>(state) % 10000000) / 100.0f);
    }
}

TEST(WebFloatChars, ReadsWhatFromCharsReadsAndRefusesTheRest) {
    struct Case {
        const char* text;
        size_t used;  // characters taken; 0 = refused
    } cases[] = {
        {"1.5", 3}, {"-2", 2}, {"1e3", 3},   {"1E-3", 4}, {"1e", 1},        {"1e+", 1},
        {".5", 2},  {"5.", 2}, {"12abc", 2}, {"inf", 3},  {"-Infinity", 9}, {"nan", 3},
        {"+1", 0},  {" 1", 0}, {".", 0},     {"-", 0},    {"", 0},          {"e5", 0},
    };
    // An exponent without digits is left unread, so "1e" gives 1 with one character used, while a
    // leading plus or space is refused outright.
    for (const Case& c : cases) {
        const std::string text = c.text;
        double ours = -7, native = -7;
        auto a = voltrun_compat::FromChars(text.data(), text.data() + text.size(), ours);
        auto b = std::from_chars(text.data(), text.data() + text.size(), native);
        EXPECT_EQ(a.ec, b.ec) << c.text;
        EXPECT_EQ(static_cast<size_t>(a.ptr - text.data()), c.used) << c.text;
        // Holding the native reader to the same count tests the table itself.
        EXPECT_EQ(static_cast<size_t>(b.ptr - text.data()), c.used) << c.text;
        if (a.ec == std::errc{} && !std::isnan(native)) {
            EXPECT_EQ(ours, native) << c.text;
        }
    }
    // 1e60 would fit a double but is beyond the largest float, about 3.4e38.
    float tooBig = 3;
    const std::string huge = "1e60";
    auto r = voltrun_compat::FromChars(huge.data(), huge.data() + huge.size(), tooBig);
    EXPECT_EQ(r.ec, std::errc::result_out_of_range);
    EXPECT_EQ(tooBig, 3) << "left as it was";
}

}  // namespace
