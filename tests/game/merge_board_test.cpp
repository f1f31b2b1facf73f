// The board's rules on their own, with no scene: what each move does to the cells, what it
// refuses, and the save text it writes and reads.
#include "game/merge/merge_board.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using game::CellCoord;
using game::MergeBoard;
using game::SaveData;
using game::SaveDataLimits;
using game::SavedBattery;

// Row by row, 0 for an empty cell.
std::vector<int32_t> Levels(const MergeBoard& b) {
    // Reads the cells through the save data, so the cell at row r, column c is found at r *
    // columns + c.
    return b.ToSaveData().listMergeableLevels;
}

// A board of the given rows holding these levels row by row.
MergeBoard Holding(int rows, int columns, std::vector<int32_t> levels) {
    // Pads a short list with empty cells, so a test can give just the leading levels. The board is
    // built from the data directly and not through the text reader, which keeps the reader's size
    // limits out of these tests.
    levels.resize(static_cast<size_t>(rows * columns), 0);
    return MergeBoard::FromSaveData(SaveData{rows, columns, levels});
}

TEST(MergeBoard, BuyingFillsTheFirstFreeCellRowByRowUntilTheBoardIsFull) {
    MergeBoard b(2, 3);
    EXPECT_EQ(b.FreeCount(), 6);
    // Occupied in advance, so that buying has to step over a taken cell in the middle of a row.
    ASSERT_TRUE(b.Place({0, 1}, 4));
    const CellCoord expected[] = {{0, 0}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (const CellCoord& e : expected) {
        auto bought = b.Buy(2);
        ASSERT_TRUE(bought) << bought.error();
        EXPECT_EQ(*bought, e);
    }
    EXPECT_TRUE(b.IsFull());
    EXPECT_EQ(b.BusyCount(), 6);
    // The refusal must not touch the cells, which the last check confirms: the level 4 placed
    // first is still there.
    auto refused = b.Buy(2);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the board is full");
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{2, 4, 2, 2, 2, 2}));
}

TEST(MergeBoard, FreeingACellMakesItTheNextOneBought) {
    MergeBoard b = Holding(2, 2, {1, 1, 1, 1});
    // The later cell is emptied first. Handing out cells in the order they were freed would give
    // 1,0, but the row-by-row rule gives 0,1.
    ASSERT_TRUE(b.Bin({1, 0}));
    ASSERT_TRUE(b.Bin({0, 1}));
    EXPECT_EQ(b.FirstFreeCell(), (CellCoord{0, 1}));
    auto bought = b.Buy(3);
    ASSERT_TRUE(bought);
    EXPECT_EQ(*bought, (CellCoord{0, 1}));
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{1, 3, 0, 1}));
}

TEST(MergeBoard, TwoOfALevelMergeIntoOneOfTheNextOnTheCellDroppedOnto) {
    MergeBoard b = Holding(2, 3, {3, 0, 0, 0, 0, 3});
    auto merged = b.Merge({0, 0}, {1, 2});
    ASSERT_TRUE(merged) << merged.error();
    // Two level-3 batteries give one of level 4, not 6: the level goes up by one and is not a sum.
    EXPECT_EQ(*merged, 4);
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{0, 0, 0, 0, 0, 4}));
    // The cell the battery was dragged from is free again at once.
    EXPECT_EQ(b.FirstFreeCell(), (CellCoord{0, 0}));
}

TEST(MergeBoard, AMergeItRefusesLeavesEveryCellAsItWas) {
    // The largest int has no next level, so this merge has to be refused before the addition could
    // overflow.
    const int kTop = std::numeric_limits<int>::max();
    struct Case {
        std::vector<int32_t> levels;  // a 1 x 3 board
        CellCoord from, onto;
        const char* error;
    };
    // Equal levels are not enough: the second row names one cell twice and would otherwise turn a
    // single battery into a higher one. A cell off the board, such as 0,3 with three columns, gets
    // the same answer as an empty one.
    const Case cases[] = {
        {{2, 3, 0}, {0, 0}, {0, 1}, "levels 2 and 3 do not merge"},
        {{2, 2, 0}, {0, 0}, {0, 0}, "a battery does not merge with itself"},
        {{2, 0, 0}, {0, 0}, {0, 1}, "cell 0,1 holds no battery"},
        {{0, 2, 0}, {0, 0}, {0, 1}, "cell 0,0 holds no battery"},
        {{2, 2, 0}, {0, 0}, {0, 3}, "cell 0,3 holds no battery"},
        {{kTop, kTop, 0}, {0, 0}, {0, 1}, "level 2147483647 has no next"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        MergeBoard b = Holding(1, 3, c.levels);
        // Asking first must give the same reason as trying, and must not change the board either.
        EXPECT_EQ(b.CanMerge(c.from, c.onto).error(), c.error);
        auto merged = b.Merge(c.from, c.onto);
        EXPECT_FALSE(merged);
        EXPECT_EQ(merged.error(), c.error);
        EXPECT_EQ(Levels(b), c.levels);
    }
}

TEST(MergeBoard, AMoveGoesOnlyToAFreeCellOnTheBoard) {
    MergeBoard b = Holding(2, 2, {5, 1, 0, 0});
    ASSERT_TRUE(b.Move({0, 0}, {1, 1}));
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{0, 1, 0, 5}));

    struct Case {
        CellCoord from, to;
        const char* error;
    };
    // The two ends are worded differently: a source off the board holds no battery, while a target
    // there is off the board. The column of -1 checks that a negative coordinate is refused and
    // not turned into an index.
    const Case refused[] = {
        {{0, 1}, {1, 1}, "cell 1,1 is taken"},
        {{0, 1}, {2, 0}, "cell 2,0 is off the board"},
        {{0, 1}, {0, -1}, "cell 0,-1 is off the board"},
        {{1, 0}, {0, 0}, "cell 1,0 holds no battery"},
        {{9, 9}, {0, 0}, "cell 9,9 holds no battery"},
    };
    for (const Case& c : refused) {
        auto moved = b.Move(c.from, c.to);
        EXPECT_FALSE(moved) << c.error;
        EXPECT_EQ(moved.error(), c.error);
    }
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{0, 1, 0, 5}));
}

TEST(MergeBoard, TheBinTakesABatteryAndRefusesAnEmptyCell) {
    MergeBoard b = Holding(1, 2, {7, 0});
    ASSERT_TRUE(b.Bin({0, 0}));
    EXPECT_EQ(b.BusyCount(), 0);
    // Binning the same cell twice shows that the first call really emptied it.
    EXPECT_EQ(b.Bin({0, 0}).error(), "cell 0,0 holds no battery");
    EXPECT_EQ(b.Bin({0, 1}).error(), "cell 0,1 holds no battery");
}

TEST(MergeBoard, PlacingRefusesATakenCellOneOffTheBoardAndALevelBelowOne) {
    MergeBoard b(1, 2);
    ASSERT_TRUE(b.Place({0, 1}, 1));
    EXPECT_EQ(b.Place({0, 1}, 2).error(), "cell 0,1 is taken");
    EXPECT_EQ(b.Place({1, 0}, 2).error(), "cell 1,0 is off the board");
    EXPECT_EQ(b.Place({0, 0}, 0).error(), "no battery has level 0");
    // Cell 0,0 is still free, so it is the level and not a full board that stops this purchase.
    EXPECT_EQ(b.Buy(-4).error(), "no battery has level -4");
    EXPECT_EQ(Levels(b), (std::vector<int32_t>{0, 1}));
}

TEST(MergeBoard, ClearingLeavesTheSizeAndEmptiesEveryCell) {
    MergeBoard b = Holding(2, 2, {1, 2, 3, 4});
    b.Clear();
    EXPECT_EQ(b.ToSaveText(), R"({"nRows":2,"nColumns":2,"listMergeableLevels":[0,0,0,0]})");
}

TEST(MergeBoard, TheSaveTextIsTheStoredFormatAndReadsBackToTheSameBoard) {
    MergeBoard b(2, 5);
    ASSERT_TRUE(b.Buy(2));
    ASSERT_TRUE(b.Buy(1));
    // The last cell, so the text shows both the gap of zeros and a level of two digits.
    ASSERT_TRUE(b.Place({1, 4}, 12));
    const std::string text = b.ToSaveText();
    EXPECT_EQ(text, R"({"nRows":2,"nColumns":5,"listMergeableLevels":[2,1,0,0,0,0,0,0,0,12]})");
    auto back = MergeBoard::FromSaveText(text, SaveDataLimits{});
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->ToSaveText(), text);
    EXPECT_EQ(back->LevelAt({1, 4}), 12);
    // Writing accepts a board without cells, though reading refuses a save with 0 rows.
    EXPECT_EQ(MergeBoard(0, 0).ToSaveText(),
              R"({"nRows":0,"nColumns":0,"listMergeableLevels":[]})");
}

TEST(MergeBoard, ASaveShorterThanItsCellsOrWithEmptyAndNegativeLevelsRestoresWhatItHolds) {
    // Clamped levels and levels below 1 read as empty cells; a short list leaves the rest empty.
    auto back = MergeBoard::FromSaveText(
        R"({"nRows":2,"nColumns":5,"listMergeableLevels":[-3,0,2]})", SaveDataLimits{});
    ASSERT_TRUE(back);
    // The level 2 keeps its place at index 2: unusable entries before it leave their cells empty
    // and do not move it forward.
    EXPECT_EQ(Levels(*back), (std::vector<int32_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(back->Rows(), 2);
}

TEST(MergeBoard, SavedBatteriesAreWalkedRowByRowAndStopAtTheSavesCells) {
    // Eight levels for a 1 x 5 save: the three past its cells belong to no cell.
    SaveData d{1, 5, {-3, 0, 2, 1, 9, 8, 8, 8}};
    // Indices 2, 3 and 4 give columns 2, 3 and 4 of row 0; the -3 and the 0 are passed over.
    EXPECT_EQ(MergeBoard::SavedBatteries(d),
              (std::vector<SavedBattery>{{{0, 2}, 2}, {{0, 3}, 1}, {{0, 4}, 9}}));
    // With two columns, index 2 is the start of row 1. The list is one short of the four cells,
    // and the walk ends with it.
    SaveData two{2, 2, {0, 4, 5}};
    EXPECT_EQ(MergeBoard::SavedBatteries(two),
              (std::vector<SavedBattery>{{{0, 1}, 4}, {{1, 0}, 5}}));
    // Zero rows make zero cells, so the two listed levels have nowhere to go.
    EXPECT_TRUE(MergeBoard::SavedBatteries(SaveData{0, 5, {1, 1}}).empty());
}

TEST(MergeBoard, BadSaveTextsAreRefusedWithTheReaderReason) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The first rows fail while the text is read, the later ones on the size of the board. Those
    // later texts have no level list, so the size alone decides them.
    const Case cases[] = {
        {"", "not valid JSON"},
        {R"({"nRows":2,"nColumns":5,"extra":1})", "unexpected an unknown key"},
        {R"({"nRows":2,"nColumns":5,"listMergeableLevels":["1"]})", "unexpected a text value"},
        {R"({"nRows":0,"nColumns":5})", "a board of 0 x 5"},
        {R"({"nRows":6,"nColumns":5})", "6 rows, more than any board has"},
        {R"({"nRows":2,"nColumns":4})", "4 columns where the board has 5"},
    };
    for (const Case& c : cases) {
        auto r = MergeBoard::FromSaveText(c.text, SaveDataLimits{});
        EXPECT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

}  // namespace
