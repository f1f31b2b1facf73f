// A gate's charge text: the same bytes as printf's "%.1f" of the percent, then "%".
#include "game/level/gate_percent_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

std::string Printed(float f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(f * 100));
    return buf;
}

TEST(GatePercentText, ShowsWhatPrintfShows) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {0.875f, "87.5%"},     {1.0f, "100.0%"},   {0.0f, "0.0%"},    {-0.0f, "-0.0%"},
        {-0.0004f, "-0.0%"},   {-0.25f, "-25.0%"}, {0.0004f, "0.0%"}, {0.0025f, "0.2%"},
        {0.0075f, "0.8%"},     {0.0005f, "0.1%"},  {1e-40f, "0.0%"},  {0.99999f, "100.0%"},
        {12.3456f, "1234.6%"}, {inf, "inf%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::GatePercentText(c.value), c.shown) << c.value;
        EXPECT_EQ(game::GatePercentText(c.value), Printed(c.value)) << c.value;
    }
    EXPECT_EQ(game::GatePercentText(std::nanf("")), Printed(std::nanf("")));
}

TEST(GatePercentText, AgreesWithPrintfAtEveryRoundingEdge) {
    // The floats nearest each half tenth of a percent, where a slip in rounding would show
    // (some are halves exactly, which go to the even tenth), and a sweep through a charge's
    // whole range and past it.
    for (int k = 0; k <= 20000; ++k) {
        float f = static_cast<float>((2 * k + 1) / 2000.0);
        for (int i = 0; i < 4; ++i) f = std::nextafter(f, 0.0f);
        for (int i = 0; i < 8; ++i, f = std::nextafter(f, 1e9f))
            ASSERT_EQ(game::GatePercentText(f), Printed(f)) << k << " " << f;
    }
    for (float f = 0; f < 1.5f; f += 0.0000173f)
        ASSERT_EQ(game::GatePercentText(f), Printed(f)) << f;
    for (float f = 1; f < 1e5f; f *= 1.0137f) ASSERT_EQ(game::GatePercentText(f), Printed(f)) << f;
}

}  // namespace
