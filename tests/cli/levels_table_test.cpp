// The per-level figures of a balance run across players: tries, retries, where players end.
#include "app/balance/levels_table.h"

#include <gtest/gtest.h>

#include "support/files.h"

namespace {

using balance::LevelsTable;

// The first two columns are fixed parts of a row; those after them become the figures, here
// seconds at index 0 and money_after at index 1.
const char* kHeader = "level,result,seconds,money_after\n";

// Attempts, wins and fails count every row, while the figures use one row per player and level,
// the last.
TEST(LevelsTable, LevelsCountEveryTryAndTakeFiguresFromEachPlayersLastOne) {
    LevelsTable table;
    table.tunings = {"shipped"};
    // Player 1 wins level 1, fails level 2 once and then wins it; player 2 ends failing it.
    ASSERT_TRUE(balance::AddPlayerRows(
        table, 0, 1, "casual", 5,
        std::string(kHeader) + "1,win,60,100\n2,fail,30,40\n2,win,70,300\n"));
    ASSERT_TRUE(balance::AddPlayerRows(table, 0, 2, "careless", 6,
                                       std::string(kHeader) + "1,win,80,200\n2,fail,20,90\n"));
    auto stats = balance::LevelStatsOf(table);
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(stats[0].levels.size(), 2u);
    ASSERT_EQ(stats[0].figures, (std::vector<std::string>{"seconds", "money_after"}));
    const auto& one = stats[0].levels[0];
    const auto& two = stats[0].levels[1];
    EXPECT_EQ(one.attempts, 2);
    EXPECT_EQ(one.wins, 2);
    EXPECT_EQ(one.endedHere, 0);
    EXPECT_EQ(two.attempts, 3);
    EXPECT_EQ(two.wins, 1);
    EXPECT_EQ(two.fails, 2);
    EXPECT_EQ(two.players, 2);
    EXPECT_EQ(two.endedHere, 1) << "player 2's last level was a failure";
    // Last tries of level 2: money 300 (player 1's win) and 90 (player 2's failure).
    EXPECT_DOUBLE_EQ(two.figures[1].p50, 195);
    // Index 1 is money_after. The sorted values are 90 and 300, 210 apart, so p10 is 111 and p90
    // is 279. The 40 from player 1's first try at level 2 is left out.
    EXPECT_DOUBLE_EQ(two.figures[1].p10, 90 + 0.1 * 210);
    EXPECT_DOUBLE_EQ(two.figures[1].p90, 90 + 0.9 * 210);
}

// Refused in turn: text with no header, and a row of three fields under four columns. The accepted
// row then fixes the table's columns, so a later player whose rows fit their own header is still
// refused.
TEST(LevelsTable, RowsThatDoNotFitTheHeaderAreRefused) {
    LevelsTable table;
    table.tunings = {"shipped"};
    EXPECT_FALSE(balance::AddPlayerRows(table, 0, 1, "casual", 1, ""));
    EXPECT_FALSE(
        balance::AddPlayerRows(table, 0, 1, "casual", 1, std::string(kHeader) + "1,win,60\n"));
    ASSERT_TRUE(
        balance::AddPlayerRows(table, 0, 1, "casual", 1, std::string(kHeader) + "1,win,60,5\n"));
    EXPECT_FALSE(balance::AddPlayerRows(table, 0, 2, "casual", 1, "level,result\n1,win\n"))
        << "another player's columns differ";
}

// The position is q * (n - 1): for five values and q 0.9 it is 3.6, giving 30 + 0.6 * 10 = 36. No
// values give 0, and q 1 lands on the last value with no neighbour after it.
TEST(LevelsTable, QuantilesGoLinearlyBetweenNeighbours) {
    struct Case {
        std::vector<double> sorted;
        double q, want;
    };
    const Case cases[] = {
        {{}, 0.5, 0},
        {{7}, 0.9, 7},
        {{1, 3}, 0.5, 2},
        {{0, 10, 20, 30, 40}, 0.1, 4},
        {{0, 10, 20, 30, 40}, 0.9, 36},
        {{0, 10, 20, 30, 40}, 1, 40},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(balance::Quantile(c.sorted, c.q), c.want) << c.q;
}

// The same player and seed appear under both tunings, so the rows must keep their tuning apart.
// Writing the read table again and comparing the texts covers every column that the file holds.
TEST(LevelsTable, TheRunsCsvReadsBackAsWritten) {
    LevelsTable table;
    table.tunings = {"a.json", "b.json"};
    ASSERT_TRUE(
        balance::AddPlayerRows(table, 0, 1, "skilled", 11, std::string(kHeader) + "1,win,60,5\n"));
    ASSERT_TRUE(
        balance::AddPlayerRows(table, 1, 1, "skilled", 11, std::string(kHeader) + "1,fail,9,0\n"));
    const std::string text = balance::LevelsCsvText(table);
    const std::string path = testing::TempDir() + "/levels_table_test.csv";
    testsupport::WriteFile(path, text);
    auto back = balance::ReadLevelsCsv(path);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->tunings, table.tunings);
    EXPECT_EQ(balance::LevelsCsvText(*back), text);
}

}  // namespace
