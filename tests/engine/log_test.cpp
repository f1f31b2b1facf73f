// The development log: sink capture, colour mark-up to terminal colours or plain text, and
// number formatting as the log lines print it.
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using engine::FormatDouble;
using engine::FormatFloat;
using engine::MarkupToAnsi;
using engine::StripMarkup;

// These are std::string rather than char pointers, so the rows below can join them to literals
// with +.
const std::string kWhite = "\x1b[97m", kPurple = "\x1b[95m", kRed = "\x1b[91m", kReset = "\x1b[0m";

// The sink gets each line as passed to Log, with mark-up untouched and an empty line still counted
// as a line.
TEST(LogTest, SinkReceivesLinesExactlyAndCanBeRestored) {
    std::vector<std::string> lines;
    // The lambda holds a reference to the local vector, so it must be swapped out before the test
    // returns. It copies each view into a string of its own.
    engine::LogSink previous =
        engine::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    engine::Log("<color='white'>GameMotor.SetState</color>: READY_TO_RUN");
    engine::Log("");
    // Restored before the first ASSERT, since a failing ASSERT returns at once and would leave a
    // sink that points at a dead vector. The call hands back the sink it replaces, here the test's
    // own, which the last check expects to be non-empty.
    engine::LogSink mine = engine::SetLogSink(std::move(previous));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "<color='white'>GameMotor.SetState</color>: READY_TO_RUN");
    EXPECT_EQ(lines[1], "");
    EXPECT_TRUE(static_cast<bool>(mine));
}

// One input with both expected outputs. Only the terminal text is a std::string, because it is put
// together at run time.
struct MarkupCase {
    const char* line;
    std::string ansi;
    const char* plain;
};

// An unknown colour name gives code 39, the terminal's default foreground, and an eight-digit hex
// colour drops its last two digits: ff800080 gives 255;128;0. Bold, size and italic tags stay in
// the terminal text but vanish from the plain text.
TEST(LogTest, MarkupBecomesTerminalColoursOrPlainText) {
    const MarkupCase cases[] = {
        {"<color='white'>GameMotor.SetState</color>: PLAYING",
         kWhite + "GameMotor.SetState" + kReset + ": PLAYING", "GameMotor.SetState: PLAYING"},
        {"<color='purple'>LevelEventsManager OnLevelCompleted</color>",
         kPurple + "LevelEventsManager OnLevelCompleted" + kReset,
         "LevelEventsManager OnLevelCompleted"},
        {"<color=red>Expand List</color> -> VFX_Money_Splash",
         kRed + "Expand List" + kReset + " -> VFX_Money_Splash", "Expand List -> VFX_Money_Splash"},
        {"<color=\"white\">a</color> and <color='red'>b</color>",
         kWhite + "a" + kReset + " and " + kRed + "b" + kReset, "a and b"},
        {"no mark-up at all", "no mark-up at all", "no mark-up at all"},
        {"", "", ""},
        // A nested colour hands back to the outer one, not to no colour.
        {"<color='white'>x <color='red'>y</color> z</color>",
         kWhite + "x " + kRed + "y" + kWhite + " z" + kReset, "x y z"},
        // An unclosed colour does not leak into the next line.
        {"<color='white'>open", kWhite + "open" + kReset, "open"},
        {"<color=#FF8000>hex</color>", "\x1b[38;2;255;128;0mhex" + kReset, "hex"},
        {"<color=#ff800080>hex</color>", "\x1b[38;2;255;128;0mhex" + kReset, "hex"},
        {"<color='nosuch'>odd</color>", "\x1b[39modd" + kReset, "odd"},
        // Not a tag: left as it is.
        {"a < b and <color=", "a < b and <color=", "a < b and <color="},
        {"<b>bold</b> <size=40>big</size> <i>it</i>", "<b>bold</b> <size=40>big</size> <i>it</i>",
         "bold big it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MarkupToAnsi(c.line), c.ansi) << c.line;
        EXPECT_EQ(StripMarkup(c.line), c.plain) << c.line;
    }
}

struct FloatCase {
    float v;
    const char* text;
};

// Plain digits run from 0.0001 up to below 1e9, with exponents outside that. The float nearest
// 123456789 is 123456792, and nine digits ending in a padded zero, 123456790, are enough to read
// it back.
TEST(LogTest, FormatFloatPrintsTheShortestTextThatReadsBack) {
    const FloatCase cases[] = {
        {1.5f, "1.5"},
        {0, "0"},
        {0.95f, "0.95"},
        {100, "100"},
        {-0.0f, "-0"},
        {-2.75f, "-2.75"},
        {12.25f, "12.25"},
        {0.1f, "0.1"},
        {1.0f / 3, "0.33333334"},
        {0.0001f, "0.0001"},
        {1e-5f, "1E-05"},
        {1.5e-7f, "1.5E-07"},
        {1000000, "1000000"},
        {123456789.0f, "123456790"},
        {1e9f, "1E+09"},
        {3.4028235e38f, "3.4028235E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    // The comparison is between texts, so the NaN row works although NaN never equals itself.
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.v), c.text) << c.text;
}

// A double keeps plain digits up to 1e14 and turns to an exponent at 1e15, where a float already
// does so at 1e9. Small values still use the two-digit exponent, as in 2E-05.
TEST(LogTest, FormatDoubleSwitchesToExponentsLater) {
    EXPECT_EQ(FormatDouble(1.5), "1.5");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    EXPECT_EQ(FormatDouble(1e9), "1000000000");
    EXPECT_EQ(FormatDouble(1e14), "100000000000000");
    EXPECT_EQ(FormatDouble(1e15), "1E+15");
    EXPECT_EQ(FormatDouble(1.0 / 3), "0.3333333333333333");
    EXPECT_EQ(FormatDouble(2e-5), "2E-05");
}

}  // namespace
