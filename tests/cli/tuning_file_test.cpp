// Tuning files: the dump reads back to the same tuning, a subset overrides only what it names,
// and a bad file is refused with one line per problem naming the field.
#include "app/session/tuning_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "game/tuning/tuning_fields.h"

namespace {

using session::ParseTuning;
using session::TuningText;

template <class T>
void AppendBits(std::string& b, const std::vector<T>& list) {
    // The length goes in front of the raw bytes, so that the same bytes split differently between
    // two lists still give different strings.
    b += "[" + std::to_string(list.size()) + "]";
    b.append(reinterpret_cast<const char*>(list.data()), list.size() * sizeof(T));
}

// Every field's bits, in file order, so two tunings compare exactly (0.1f is not 0.1).
std::vector<std::string> FieldBits(const game::Tuning& t) {
    std::vector<std::string> bits;
    // The fields have different types, so the visitor is a generic lambda that picks the encoding
    // at compile time. The section and field names go before the bytes, so a failed comparison
    // points at the field.
    game::ForEachTuningField(
        t, [&](const game::TuningSection& s, const game::TuningField& f, const auto& value) {
            std::string b = std::string(s.name) + "." + f.name + "=";
            using T = std::decay_t<decltype(value)>;
            // A vector object holds a pointer to its elements. Copying its own bytes would compare
            // addresses, and two equal tunings would differ, so lists go through AppendBits
            // instead.
            if constexpr (std::is_same_v<T, std::vector<float>> ||
                          std::is_same_v<T, std::vector<game::LevelStep>>) {
                AppendBits(b, value);
            } else if constexpr (std::is_same_v<T, std::vector<game::LevelTheme>>) {
                // A theme is itself a set of lists, so it is walked table by table, and each
                // table's name separates it from the one before.
                for (const game::LevelTheme& theme : value) {
                    game::ForEachThemeTable(
                        theme, [&](const game::TuningField& table, const auto& colours) {
                            b += std::string(" ") + table.name;
                            AppendBits(b, colours);
                        });
                }
            } else {
                // This branch is for values that hold their data directly, such as a float or an
                // int.
                b.append(reinterpret_cast<const char*>(&value), sizeof value);
            }
            bits.push_back(std::move(b));
        });
    return bits;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops the newline, and a newline at the very end adds no empty line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(TuningFile, TheDumpReadsBackToTheSameTuningAndText) {
    game::Tuning shipped;
    // Values no decimal writes exactly, and a list of another length.
    game::Tuning odd;
    odd.levelMetaData.fPlayerMovementSwerveMultiplierDefault = 0.0123456789f;
    odd.levelMetaData.fLaserHitIntervalMin = 1.0f / 3.0f;
    // Passed through a float, this would come back as 123456792.
    odd.levelMetaData.nMoneyEarningForReachingToPodium = 123456789;
    odd.board.fHorizontalOffset = -0.1f;
    // -4.9999995f is the float next to -5, the end of the range allowed for lanes; written with
    // fewer digits it would round to -5.
    odd.levelContent.afBonusItemLanes = {-4.9999995f, 0.1f};
    odd.levelContent.nNegativeCoefficientMin = -1000;
    // The levels fall from 1000000 to 1, so the file must keep the order given and not sort it.
    // Both entries sit at the limits of their ranges, 1 to 1000000 for the level and 1 to 10 for
    // the value.
    odd.board.aRowsFromLevel = {{1000000, 10}, {1, 1}};
    odd.levelContent.aPreRunRowsFromLevel = {{2, 50}};
    // Two themes instead of the shipped four, so the count must survive as well. The alphas below,
    // 0.5 and 0, are not the values filled in when alpha is left out.
    odd.levelThemes.resize(2);
    odd.levelThemes[1].acolLaserGunColors = {{0.1f, 1.0f / 7.0f, 0, 0.5f}};
    odd.levelThemes[1].acolLevelEndMultiplierColors = {{1, 2, 3, 0}};
    for (const game::Tuning* t : {&shipped, &odd}) {
        const std::string text = TuningText(*t);
        auto read = ParseTuning(text);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(FieldBits(*read), FieldBits(*t));
        EXPECT_EQ(TuningText(*read), text);
    }
    // If FieldBits missed these changes, the comparisons above would pass without showing
    // anything.
    EXPECT_NE(FieldBits(odd), FieldBits(shipped));
}

TEST(TuningFile, EveryFieldIsDumpedWithItsValueAndDoc) {
    const game::Tuning shipped;
    const std::string text = TuningText(shipped);
    // Pins the layout on one field: the value first, then the doc, with 6.0 keeping its decimal
    // point.
    EXPECT_NE(
        text.find("\"fPlayerForwardSpeedDefault\": {\n      \"value\": 6.0,\n      \"_doc\": "),
        std::string::npos)
        << text.substr(0, 400);
    // The doc is searched for as it stands in the table, so one holding a quote or a backslash,
    // which JSON escapes, would not be found.
    game::ForEachTuningField(shipped, [&](const game::TuningSection&, const game::TuningField& f,
                                          const auto&) {
        EXPECT_NE(text.find("\"" + std::string(f.name) + "\": {\n"), std::string::npos) << f.name;
        EXPECT_NE(text.find(std::string("\"_doc\": \"") + f.doc + "\""), std::string::npos)
            << f.name;
    });
}

// A field added to a record but not to the file's table would be silently untunable: the
// fields the table names must fill their record, bar alignment.
TEST(TuningFile, TheTableNamesEveryFieldOfEachRecord) {
    game::Tuning t;
    size_t meta = 0, board = 0, content = 0;
    // Compares addresses: the field lies in the record if it starts no earlier and ends no later
    // than the record does. This works because both come in by reference, so the visitor must hand
    // on the tuning's own members, not copies.
    auto inside = [](const auto& record, const auto& field) {
        const char* r = reinterpret_cast<const char*>(&record);
        const char* f = reinterpret_cast<const char*>(&field);
        return f >= r && f + sizeof field <= r + sizeof record;
    };
    game::ForEachTuningField(t, [&](const game::TuningSection&, const game::TuningField& f,
                                    const auto& value) {
        // For a list this is the size of the vector object, which is what the record holds,
        // however many elements it has.
        const size_t n = sizeof value;
        if (inside(t.levelMetaData, value))
            meta += n;
        else if (inside(t.board, value))
            board += n;
        else if (inside(t.levelContent, value))
            content += n;
        else
            EXPECT_EQ(static_cast<const void*>(&value), static_cast<const void*>(&t.levelThemes))
                << f.name;
    });
    // A member missing from the table adds to sizeof but not to the sum, so the two differ: a
    // forgotten float leaves the sum at least 4 bytes short.
    EXPECT_EQ(meta, sizeof(game::LevelMetaDataSO));
    EXPECT_EQ(board, sizeof(game::GridMetaValues));
    // This record may hold padding, so a gap smaller than its alignment is allowed: up to 7 bytes
    // at an alignment of 8. If the sum were larger than the record, the unsigned subtraction would
    // wrap to a huge number and fail too.
    EXPECT_LE(sizeof(game::LevelContentTable) - content, alignof(game::LevelContentTable) - 1);
    size_t tables = 0;
    game::ForEachThemeTable(
        t.levelThemes.front(),
        [&](const game::TuningField&, const auto& table) { tables += sizeof table; });
    EXPECT_EQ(tables, sizeof(game::LevelTheme));
}

TEST(TuningFile, ASubsetOverridesOnlyTheFieldsItNames) {
    // A field can be given bare, as 7.5 is, or as an object with value and _doc. A _doc is
    // accepted at the top, in a section and in a field, and changes nothing.
    auto read = ParseTuning(R"({
        "_doc": "a designer's note",
        "levelMetaData": {"nMoneyEarningForReachingToPodium": {"value": 10000, "_doc": "x2"},
                          "fPlayerForwardSpeedDefault": 7.5},
        "board": {"_doc": "wider cells", "fWidth": 2},
        "levelContent": {"afBonusItemLanes": [0]}
    })");
    ASSERT_TRUE(read) << read.error();
    game::Tuning want;
    want.levelMetaData.nMoneyEarningForReachingToPodium = 10000;
    want.levelMetaData.fPlayerForwardSpeedDefault = 7.5f;
    want.board.fWidth = 2;
    // A list replaces the shipped one whole; the entries are not merged.
    want.levelContent.afBonusItemLanes = {0};
    EXPECT_EQ(FieldBits(*read), FieldBits(want));
    EXPECT_EQ(read->levelThemes.size(), 4u) << "no themes given: the shipped ones";
    auto empty = ParseTuning("{}");
    ASSERT_TRUE(empty) << empty.error();
    EXPECT_EQ(FieldBits(*empty), FieldBits(game::Tuning{}));
}

TEST(TuningFile, AThemeListSetsTheCountAndEachEntryChangesOnlyTheTablesItNames) {
    auto read = ParseTuning(R"({"levelThemes": {"themes": [
        {"acolLevelEndMultiplierColors": {"value": [[10, 20, 30], [40, 50, 60, 70]]}},
        {"acolSkyboxColors": [[1, 2, 3]]},
        {"acolLaserGunColors": [[0.5, 0.25, 0]]}
    ]}})");
    ASSERT_TRUE(read) << read.error();
    const game::Tuning shipped;
    game::Tuning want = shipped;
    // The list has three entries, so the fourth shipped theme goes. The first three keep their
    // shipped tables where the file names none.
    want.levelThemes.resize(3);
    // An alpha left out becomes fully opaque: 255 in these tables of whole numbers, 1 in the laser
    // gun table, which holds floats.
    want.levelThemes[0].acolLevelEndMultiplierColors = {{10, 20, 30, 255}, {40, 50, 60, 70}};
    want.levelThemes[1].acolSkyboxColors = {{1, 2, 3, 255}};
    want.levelThemes[2].acolLaserGunColors = {{0.5f, 0.25f, 0, 1}};
    EXPECT_EQ(FieldBits(*read), FieldBits(want));
    EXPECT_FALSE(read->levelThemes[1].acolGroundColors.empty()) << "the shipped theme's ground";

    // Empty entries count: the first four stand for the shipped themes, and the fifth has nothing
    // to start from. An empty colour list is accepted here, unlike an empty list of lanes.
    auto past =
        ParseTuning(R"({"levelThemes": {"themes": [{}, {}, {}, {}, {"acolSkyboxColors": []}]}})");
    ASSERT_TRUE(past) << past.error();
    ASSERT_EQ(past->levelThemes.size(), 5u);
    EXPECT_TRUE(past->levelThemes[4].IsEmpty()) << "past the shipped themes none has colours";
}

TEST(TuningFile, ValuesThatParseButCannotWorkAreLeftToTheGamesOwnFallback) {
    // A zero step or speed is in range: the game replaces it with its default and logs the line.
    auto read = ParseTuning(R"({"levelMetaData": {"fSpawnStepLength": 0,
                                                   "fPlayerForwardSpeedDefault": 0}})");
    ASSERT_TRUE(read) << read.error();
    // The zeros come out as given: the fallback is not applied while parsing.
    EXPECT_EQ(read->levelMetaData.fSpawnStepLength, 0);
    EXPECT_EQ(read->levelMetaData.fPlayerForwardSpeedDefault, 0);
}

TEST(TuningFile, EachProblemIsOneLineNamingTheFieldAndWhy) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {R"({"levelMetaData": {"fPlayerForwardSped": 3}})",
         {"levelMetaData.fPlayerForwardSped: unknown field (did you mean "
          "fPlayerForwardSpeedDefault?)"}},
        {R"({"levelMetaData": {"nMoneyEarningPerLevelEndItm": 3}})",
         {"levelMetaData.nMoneyEarningPerLevelEndItm: unknown field (did you mean "
          "nMoneyEarningPerLevelEndItem?)"}},
        {R"({"board": {"colour": 3}})", {"board.colour: unknown field"}},
        {R"({"bord": {}})", {"bord: unknown section (did you mean board?)"}},
        {R"({"board": 3})", {"board: wrong type: needs an object of fields, not number"}},
        {R"({"levelMetaData": {"fRangeMin": "ten"}})",
         {"levelMetaData.fRangeMin: wrong type: needs a number, not string"}},
        {R"({"levelMetaData": {"fRangeMin": null}})",
         {"levelMetaData.fRangeMin: wrong type: needs a number, not null"}},
        {R"({"levelMetaData": {"nMoneyEarningForReachingToPodium": 2.5}})",
         {"levelMetaData.nMoneyEarningForReachingToPodium: wrong type: needs a whole number, not "
          "2.5"}},
        {R"({"levelContent": {"fBonusItemChance": {"value": true}}})",
         {"levelContent.fBonusItemChance: wrong type: needs a number, not boolean"}},
        {R"({"levelContent": {"afBonusItemLanes": 1}})",
         {"levelContent.afBonusItemLanes: wrong type: needs a list of numbers, not number"}},
        {R"({"levelMetaData": {"fSpawnStepLength": 5000}})",
         {"levelMetaData.fSpawnStepLength: out of range: 5000 is not within 0 to 1000"}},
        {R"({"levelMetaData": {"nRoadFinishPtsBlocksCount": -1}})",
         {"levelMetaData.nRoadFinishPtsBlocksCount: out of range: -1 is not within 0 to 200"}},
        {R"({"board": {"nStartColumns": 18446744073709551615}})",
         {"board.nStartColumns: out of range: 18446744073709551615 is not within 1 to 10"}},
        {"{\"levelMetaData\":\n  {\"fRangeMax\": 1e400}}",
         {"malformed JSON at line 2, column 21: number overflow parsing '1e400'"}},
        {R"({"levelContent": {"fBonusItemChance": 1.5}})",
         {"levelContent.fBonusItemChance: out of range: 1.5 is not within 0 to 1"}},
        {R"({"levelContent": {"afBonusItemLanes": []}})",
         {"levelContent.afBonusItemLanes: out of range: holds 0 entries, not 1 to 9"}},
        {R"({"levelContent": {"afBonusItemLanes": [0, "x", 7]}})",
         {"levelContent.afBonusItemLanes[1]: wrong type: needs a number, not string",
          "levelContent.afBonusItemLanes[2]: out of range: 7 is not within -5 to 5"}},
        {R"({"board": {"fWidth": {"_doc": "no value"}}})", {"board.fWidth: needs a value"}},
        {R"({"board": {"aRowsFromLevel": [[5, 3], [10], 4]}})",
         {"board.aRowsFromLevel[1]: wrong type: needs [level, value], not a list of 1",
          "board.aRowsFromLevel[2]: wrong type: needs [level, value], not number"}},
        {R"({"board": {"aRowsFromLevel": [[0, 3], [5, 11], [5.5, 2]]}})",
         {"board.aRowsFromLevel[0][0]: out of range: 0 is not within 1 to 1000000",
          "board.aRowsFromLevel[1][1]: out of range: 11 is not within 1 to 10",
          "board.aRowsFromLevel[2][0]: wrong type: needs a whole number, not 5.5"}},
        {R"({"levelContent": {"aPreRunRowsFromLevel": []}})",
         {"levelContent.aPreRunRowsFromLevel: out of range: holds 0 entries, not 1 to 32"}},
        {R"({"board": {"fWidth": {"valeu": 2, "value": 2}}})",
         {"board.fWidth: unknown key 'valeu' (a field holds value and _doc)"}},
        {"{\"board\": {\"fWidth\": 2,\n  }\n}",
         {"malformed JSON at line 2, column 3: syntax error while parsing object key - "
          "unexpected '}'; expected string literal"}},
        {"",
         {"malformed JSON at line 1, column 1: syntax error while parsing value - unexpected "
          "end of input; expected '[', '{', or a literal"}},
        {"[1]", {"wrong type: a tuning is a JSON object of sections, not array"}},
        {R"({"levelThemes": {"themes": {}}})", {"levelThemes.themes: needs a value"}},
        {R"({"levelThemes": {"themes": {"value": 1}}})",
         {"levelThemes.themes: wrong type: needs a list of themes, not number"}},
        {R"({"levelThemes": {"themes": [3]}})",
         {"levelThemes.themes[0]: wrong type: needs an object of colour tables, not number"}},
        {R"({"levelThemes": {"themes": [{"acolGroundColours": []}]}})",
         {"levelThemes.themes[0].acolGroundColours: unknown colour table (did you mean "
          "acolGroundColors?)"}},
        {R"({"levelThemes": {"themes": [{"acolGroundColors": [[1, 2]]}]}})",
         {"levelThemes.themes[0].acolGroundColors[0]: wrong type: needs [red, green, blue] or "
          "[red, green, blue, alpha], not a list of 2"}},
        {R"({"levelThemes": {"themes": [{}, {"acolSkyboxColors": [[1, 2, 300], [0, 0, 0.5]]}]}})",
         {"levelThemes.themes[1].acolSkyboxColors[0][2]: out of range: 300 is not within 0 to 255",
          "levelThemes.themes[1].acolSkyboxColors[1][2]: wrong type: needs a whole number, not "
          "0.5"}},
        {R"({"levelThemes": {"themes": [{"acolLaserGunColors": {"value": [[0, 0, 2]]}}]}})",
         {"levelThemes.themes[0].acolLaserGunColors[0][2]: out of range: 2 is not within 0 to 1"}},
        // Several problems: all of them, one line each.
        {R"({"levelMetaData": {"fRangeMin": "ten", "fRangeMax": -1, "fRangeMaks": 3},
            "levelContent": {"nGateOptionCapacityMin": 0}})",
         {"levelMetaData.fRangeMaks: unknown field (did you mean fRangeMax?)",
          "levelMetaData.fRangeMin: wrong type: needs a number, not string",
          "levelMetaData.fRangeMax: out of range: -1 is not within 0 to 1000",
          "levelContent.nGateOptionCapacityMin: out of range: 0 is not within 1 to 1000000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto read = ParseTuning(c.text);
        // error() is read only once the parse is known to have failed.
        ASSERT_FALSE(read);
        // The whole list is compared, so an extra, missing or reordered line fails.
        EXPECT_EQ(Lines(read.error()), c.lines);
    }
}

}  // namespace
