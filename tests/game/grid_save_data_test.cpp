/*
 * Pins down the JSON text format of a saved board through its two directions, ToJson for writing
 * and ParseSaveData for reading. A successful parse yields a result whose data member is a
 * SaveData, while a failed one carries an error text that is compared word for word. The cases go
 * from exact output, through a round trip and tolerant reading, to a table of refused texts.
 * Reading is lenient about the level list's length and values but strict about types, keys and
 * board size.
 */
#include "game/merge/grid_save_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using game::ParseSaveData;
using game::SaveData;
using game::SaveDataLimits;

TEST(GridSaveData, WritesCompactJsonWithItsKeysInOrder) {
    // A 3 x 5 board has 15 cells, so the list holds 15 levels. The comparison is on raw text, so a
    // space or a reordered key fails it.
    SaveData d{3, 5, {2, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}};
    EXPECT_EQ(game::ToJson(d),
              R"({"nRows":3,"nColumns":5,"listMergeableLevels":[2,1,0,0,0,1,0,0,0,0,0,0,0,0,0]})");
    EXPECT_EQ(game::ToJson(SaveData{}), R"({"nRows":0,"nColumns":0,"listMergeableLevels":[]})");
}

TEST(GridSaveData, ReadsWhatItWroteAndAnyKeyOrder) {
    SaveData d{2, 5, {1, 2, 3, 0, 0, 7, 0, 0, 0, 1}};
    // The empty braces pass default limits, which the other tests rely on too: 5 columns exactly
    // and at most 5 rows.
    auto back = ParseSaveData(game::ToJson(d), {});
    // A fatal assertion, because the lines below dereference the result.
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->data, d);
    auto shuffled =
        ParseSaveData(R"( { "listMergeableLevels" : [4, 0], "nColumns": 5, "nRows": 1 } )", {});
    ASSERT_TRUE(shuffled) << shuffled.error();
    // Two levels for a five-cell board are accepted as they stand, without padding to five.
    EXPECT_EQ(shuffled->data, (SaveData{1, 5, {4, 0}}));
    auto noList = ParseSaveData(R"({"nRows":2,"nColumns":5})", {});
    ASSERT_TRUE(noList);
    EXPECT_TRUE(noList->data.listMergeableLevels.empty());
}

TEST(GridSaveData, LevelsBelowOneAndSurplusLevelsAreKeptForTheBoardToSkip) {
    // Eight levels for a 1 x 5 board: the save's own nRows does not shorten the list.
    auto r =
        ParseSaveData(R"({"nRows":1,"nColumns":5,"listMergeableLevels":[-3,0,2,1,9,8,8,8]})", {});
    ASSERT_TRUE(r);
    // Reading drops only what no board could hold (5 rows x 5 columns); the board skips the rest.
    EXPECT_EQ(r->data.listMergeableLevels, (std::vector<int32_t>{-3, 0, 2, 1, 9, 8, 8, 8}));
}

TEST(GridSaveData, AHugeListCostsNoMoreThanARealBoard) {
    std::string text = R"({"nRows":5,"nColumns":5,"listMergeableLevels":[)";
    // The comma goes before each element but the first, since a trailing one would make the text
    // invalid JSON.
    for (int i = 0; i < 100000; ++i) text += i ? ",1" : "1";
    text += "]}";
    auto r = ParseSaveData(text, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->data.listMergeableLevels.size(), 25u);
}

TEST(GridSaveData, TextsThisGameCouldNotHaveWrittenAreRefused) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Wrong types and unknown keys are reported as "unexpected ...", board sizes by their values.
    // The integers 2147483648 and -2147483649 lie one step beyond the 32-bit range and fail as
    // numbers, whereas 2147483647 still fits and is refused as a row count. Missing keys read as
    // 0, hence "{}" gives 0 x 0.
    const Case cases[] = {
        {"", "not valid JSON"},
        {"{", "not valid JSON"},
        {"not json", "not valid JSON"},
        {R"({"nRows":2,"nColumns":5} trailing)", "not valid JSON"},
        {"[1,2,3]", "unexpected a list in the wrong place"},
        {"7", "unexpected a number outside the board"},
        {R"("text")", "unexpected a text value"},
        {R"({"nRows":"2","nColumns":5})", "unexpected a text value"},
        {R"({"nRows":2.5,"nColumns":5})", "unexpected a fractional number"},
        {R"({"nRows":true,"nColumns":5})", "unexpected a true/false value"},
        {R"({"nRows":null,"nColumns":5})", "unexpected a null value"},
        {R"({"nRows":2,"nColumns":5,"listMergeableLevels":{"a":1}})", "unexpected a nested object"},
        {R"({"nRows":2,"nColumns":5,"listMergeableLevels":[[1]]})",
         "unexpected a list in the wrong place"},
        {R"({"nRows":2,"nColumns":5,"listMergeableLevels":["1"]})", "unexpected a text value"},
        {R"({"nRows":2,"nColumns":5,"extra":1})", "unexpected an unknown key"},
        {R"({"nRows":[2],"nColumns":5})", "unexpected a list in the wrong place"},
        {R"({"nRows":2,"nColumns":5,"listMergeableLevels":[3000000000]})",
         "unexpected a number too large"},
        {R"({"nRows":2147483648,"nColumns":5})", "unexpected a number too large"},
        {R"({"nRows":-2147483649,"nColumns":5})", "unexpected a number out of range"},
        {"{}", "a board of 0 x 0"},
        {R"({"nRows":0,"nColumns":5})", "a board of 0 x 5"},
        {R"({"nRows":-1,"nColumns":5})", "a board of -1 x 5"},
        {R"({"nRows":2147483647,"nColumns":5})", "2147483647 rows, more than any board has"},
        {R"({"nRows":6,"nColumns":5})", "6 rows, more than any board has"},
        {R"({"nRows":2,"nColumns":4})", "4 columns where the board has 5"},
        {R"({"nRows":2,"nColumns":2147483647})", "2147483647 columns where the board has 5"},
    };
    for (const Case& c : cases) {
        auto r = ParseSaveData(c.text, SaveDataLimits{});
        EXPECT_FALSE(r) << c.text;
        EXPECT_EQ(r.error(), c.error) << c.text;
    }
}

}  // namespace
