// What the cross-build test says on a mismatch: the first differing line and its frame, and
// lines around it from both sides.
#include "support/line_diff.h"

#include <gtest/gtest.h>

namespace {

using testsupport::FirstDifference;

// Builds one line per frame from from to to. From changedAt on, each line reads bbbb instead of
// aaaa, and 0 means no change: Frames(1, 3, 2) has aaaa for frame 1 and bbbb for frames 2 and 3.
std::string Frames(int from, int to, int changedAt = 0) {
    std::string text;
    for (int f = from; f <= to; ++f)
        text +=
            "frame " + std::to_string(f) + (f >= changedAt && changedAt ? " bbbb\n" : " aaaa\n");
    return text;
}

TEST(LineDiff, NamesTheFirstDifferingFrameWithLinesAroundIt) {
    const std::string said = FirstDifference("native", Frames(1, 20), "web", Frames(1, 20, 12));
    EXPECT_EQ(said,
              "line 12 (frame 12) is the first that differs; 9 of 20 lines differ\n"
              "native (20 lines):\n"
              "    9: frame 9 aaaa\n"
              "    10: frame 10 aaaa\n"
              "    11: frame 11 aaaa\n"
              "  > 12: frame 12 aaaa\n"
              "    13: frame 13 aaaa\n"
              "    14: frame 14 aaaa\n"
              "    15: frame 15 aaaa\n"
              "web (20 lines):\n"
              "    9: frame 9 aaaa\n"
              "    10: frame 10 aaaa\n"
              "    11: frame 11 aaaa\n"
              "  > 12: frame 12 bbbb\n"
              "    13: frame 13 bbbb\n"
              "    14: frame 14 bbbb\n"
              "    15: frame 15 bbbb\n");
}

TEST(LineDiff, EdgeCases) {
    struct Case {
        const char* what;
        std::string a, b;
        std::string starts;  // the first line of what is said; empty: no difference
    };
    // Lines that only one side has count as different, and the total is the longer side's: five
    // lines against three differ at 4 and 5, so 2 of 5.
    const Case cases[] = {
        {"equal", Frames(1, 5), Frames(1, 5), ""},
        {"both empty", "", "", ""},
        {"at the first line", "x\ny\n", "z\ny\n", "line 1 is the first that differs; 1 of 2"},
        {"one side stops early", Frames(1, 5), Frames(1, 3),
         "line 4 (frame 4) is the first that differs; 2 of 5"},
        {"the other side is empty", "", "a\n", "line 1 is the first that differs; 1 of 1"},
        {"log lines have no frame", "a\nb\n", "a\nc\n", "line 2 is the first that differs; 1 of 2"},
    };
    for (const Case& c : cases) {
        const std::string said = FirstDifference("A", c.a, "B", c.b);
        // Compares only the beginning. An empty starts would match any text here, so the next
        // check is the one that proves equal inputs say nothing.
        EXPECT_EQ(said.substr(0, c.starts.size()), c.starts) << c.what << ":\n" << said;
        EXPECT_EQ(said.empty(), c.starts.empty()) << c.what;
    }
    EXPECT_NE(FirstDifference("A", Frames(1, 5), "B", Frames(1, 3)).find("  > 4: <end>"),
              std::string::npos)
        << "the side that stopped says so";
}

}  // namespace
