/*
 * Pairs each tuning value with its name, meaning and limits, and hands them to a visitor along
 * with a reference to the value itself. ForEachTuningField goes through the record, the board, the
 * level content and the themes in that order. It passes the themes as one list; a visitor opens a
 * single theme with ForEachThemeTable. Neither walk checks or clamps anything: the limits are
 * data, and the visitor has to apply them.
 */
#pragma once
// The tuning's fields by name, as a tuning file spells them: each with what it means, its
// unit and the values it may hold. Readers and writers walk them with ForEachTuningField, so
// a field added here is dumped, read and checked alike.
#include <cstdint>
#include <vector>

#include "game/tuning/tuning.h"

namespace game {

// Both pointers are set from string literals below, so copies of a section stay valid and nothing
// has to be freed.
struct TuningSection {
    const char* name;
    const char* doc;
};

// The lowest and the highest level. A step's level is held to these, while the lo and hi of its
// field bound the step's other number: in aRowsFromLevel the level may be 1 to 1000000 and the
// rows 1 to 10.
inline constexpr double kStepLevels[] = {1, 1e6};  // the levels a LevelStep may start from

// One type serves every kind of value. The limits are doubles because a double holds each int32_t
// and each float exactly, so a visitor can compare either kind without loss.
struct TuningField {
    const char* name;
    const char* doc;                 // meaning and unit
    double lo, hi;                   // the values it may hold (each entry's, for a list)
    // Both stay 0 for a single number, where they mean nothing. For a list, a minCount of 0 lets
    // it be empty.
    int minCount = 0, maxCount = 0;  // entries a list may hold
};

inline constexpr TuningSection kLevelMetaDataSection{
    "levelMetaData", "The tuning record every gameplay system reads by field name."};
inline constexpr TuningSection kBoardSection{
    "board", "The merge board's definition: its size, its cells and the price of a battery."};
inline constexpr TuningSection kLevelContentSection{
    "levelContent", "How the spawner draws a level's gates, bonus blocks and end lines."};
inline constexpr TuningSection kLevelThemesSection{
    "levelThemes",
    "The colour themes: each level draws one for its ground and sky; batteries, blocks, lasers "
    "and end lines read the first theme's tables."};
// In the order ForEachTuningField visits them. The entries are copies, and the walk passes the
// constants above, so match a section by its name and not by its address.
inline constexpr TuningSection kTuningSections[] = {kLevelMetaDataSection, kBoardSection,
                                                    kLevelContentSection, kLevelThemesSection};

namespace tuning_detail {
// Below 2147483647, so a whole-number money field can hold it too.
constexpr double kMoney = 1e9;  // dollars: more than any price or payment needs
// A wide upper limit for values no system reads. Several laser power and charge fields that are
// read use it as well, so lowering it narrows those too.
constexpr double kNotRead = 1e6;
}  // namespace tuning_detail

// Calls v(section, field, value) for every field in file order; value is a float&, an
// int32_t&, a std::vector<float>&, a std::vector<LevelStep>& (levels from kStepLevels) or the
// themes' std::vector<LevelTheme>& (const for a const Tuning). ForEachThemeTable walks one theme's
// tables.
template <class T, class V>
void ForEachTuningField(T& tuning, V&& v) {
    using namespace tuning_detail;
    // auto& keeps the constness of T: a const Tuning hands the visitor const references, so the
    // same walk serves writing a tuning out and reading one in.
    auto& m = tuning.levelMetaData;
    const TuningSection& s = kLevelMetaDataSection;
    // The TuningField is a temporary that ends with the call, so a visitor that wants it later
    // must copy it; the strings it points to remain. The name and the member are written
    // separately and the compiler does not compare them: a copied entry must change both, or two
    // names would reach one value.
    v(s,
      TuningField{"fPlayerForwardSpeedDefault", "runner's forward speed on the road; units/s", 0,
                  1000},
      m.fPlayerForwardSpeedDefault);
    v(s,
      TuningField{"fPlayerForwardSpeedInCleaningStage",
                  "runner's forward speed in the cleaning stage; units/s", 0, 1000},
      m.fPlayerForwardSpeedInCleaningStage);
    v(s,
      TuningField{"fPlayerForwardSpeedInMultipliersStep",
                  "runner's forward speed over the end lines; units/s", 0, 1000},
      m.fPlayerForwardSpeedInMultipliersStep);
    // The limits reach below 0, so either sign is accepted. At 0.01, a finger move of 100 pixels
    // is 1 unit sideways.
    v(s,
      TuningField{
          "fPlayerMovementSwerveMultiplierDefault",
          "sideways move per pixel the finger moves (of a 1920-pixel-tall screen); units/pixel",
          -10, 10},
      m.fPlayerMovementSwerveMultiplierDefault);
    // Fields marked "not read" are visited like the others, so they are still held to their
    // limits, but changing one changes nothing in play.
    v(s,
      TuningField{"fPlayerMovementSwerveMultiplierInCleaningStage", "not read; units/pixel", -10,
                  10},
      m.fPlayerMovementSwerveMultiplierInCleaningStage);
    v(s,
      TuningField{"fMovingCollectibleForwardSpeedDefault",
                  "forward speed of moving collectibles; units/s", 0, 1000},
      m.fMovingCollectibleForwardSpeedDefault);
    // The price at level n is this times 2 to the power n - 1: a value of 100 asks 100 at level 1,
    // 200 at level 2 and 800 at level 4.
    v(s,
      TuningField{"fRangeUpgradeLevelPriceStartLevel",
                  "range upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fRangeUpgradeLevelPriceStartLevel);
    // The doubling is fixed, so this factor and those of the other upgrades below leave prices as
    // they are.
    v(s, TuningField{"fRangeUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0, kNotRead},
      m.fRangeUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fPowerUpgradeLevelPriceStartLevel",
                  "power upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fPowerUpgradeLevelPriceStartLevel);
    v(s, TuningField{"fPowerUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0, kNotRead},
      m.fPowerUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fFireRateUpgradeLevelPriceStartLevel",
                  "fire-rate upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fFireRateUpgradeLevelPriceStartLevel);
    v(s,
      TuningField{"fFireRateUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0, kNotRead},
      m.fFireRateUpgradeLevelPriceMultiplierPerLevel);
    // The upgrades stand in another order here than in kUpgrades, which does no harm: its rows
    // reach their price by member pointer, not by position.
    v(s,
      TuningField{"fStartingLevelUpgradeLevelPriceStartLevel",
                  "starting-level upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fStartingLevelUpgradeLevelPriceStartLevel);
    v(s,
      TuningField{"fStartingLevelUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0,
                  kNotRead},
      m.fStartingLevelUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fShieldUpgradeLevelPriceStartLevel",
                  "shield upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fShieldUpgradeLevelPriceStartLevel);
    v(s, TuningField{"fShieldUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0, kNotRead},
      m.fShieldUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fIncomeUpgradeLevelPriceStartLevel",
                  "income upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fIncomeUpgradeLevelPriceStartLevel);
    v(s, TuningField{"fIncomeUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0, kNotRead},
      m.fIncomeUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fCleanerWidthUpgradeLevelPriceStartLevel",
                  "cleaner-width upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fCleanerWidthUpgradeLevelPriceStartLevel);
    v(s,
      TuningField{"fCleanerWidthUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0,
                  kNotRead},
      m.fCleanerWidthUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fCleanerPowerUpgradeLevelPriceStartLevel",
                  "cleaner-power upgrade's price at level 1, doubling per level; $", 0, kMoney},
      m.fCleanerPowerUpgradeLevelPriceStartLevel);
    v(s,
      TuningField{"fCleanerPowerUpgradeLevelPriceMultiplierPerLevel", "not read; factor", 0,
                  kNotRead},
      m.fCleanerPowerUpgradeLevelPriceMultiplierPerLevel);
    v(s,
      TuningField{"fIncomeUpgradeLevelEarningMultiplier",
                  "earnings factor per income level (end-line blocks, podium); factor", 0, 1000},
      m.fIncomeUpgradeLevelEarningMultiplier);
    v(s, TuningField{"nMoneyEarningPerPlateCleanedPercent", "not read; $", 0, kNotRead},
      m.nMoneyEarningPerPlateCleanedPercent);
    // This and the podium's money are amounts before the income factor, so
    // fIncomeUpgradeLevelEarningMultiplier scales both and a change to it moves all end-of-run
    // earnings of these two kinds together.
    v(s,
      TuningField{"nMoneyEarningPerLevelEndItem",
                  "money a filled end-line block pays, before the income factor; $", 0, kMoney},
      m.nMoneyEarningPerLevelEndItem);
    v(s,
      TuningField{"nMoneyEarningForReachingToPodium",
                  "money for reaching the podium, before the income factor; $", 0, kMoney},
      m.nMoneyEarningForReachingToPodium);
    v(s, TuningField{"nCleanBonus5to10", "not read; $", 0, kMoney}, m.nCleanBonus5to10);
    v(s, TuningField{"nCleanBonus10to25", "not read; $", 0, kMoney}, m.nCleanBonus10to25);
    v(s, TuningField{"nCleanBonus25to50", "not read; $", 0, kMoney}, m.nCleanBonus25to50);
    v(s, TuningField{"nCleanBonus50to75", "not read; $", 0, kMoney}, m.nCleanBonus50to75);
    v(s, TuningField{"nCleanBonus75Plus", "not read; $", 0, kMoney}, m.nCleanBonus75Plus);
    // 0 is within the limits although it cannot serve as a count of levels; whoever reads the
    // field has to keep the fallback for values below 1.
    v(s,
      TuningField{"nUnlockNewGunPerLevelCount",
                  "completed levels per laser-gun unlock; levels (below 1 falls back)", 0, 10000},
      m.nUnlockNewGunPerLevelCount);
    v(s, TuningField{"fLaserGunLevelUpdatePowerAmount", "not read; power", 0, kNotRead},
      m.fLaserGunLevelUpdatePowerAmount);
    v(s,
      TuningField{"fLaserBeamColorLevelUpdatePowerAmount",
                  "laser power per beam colour step; power", 0, kNotRead},
      m.fLaserBeamColorLevelUpdatePowerAmount);
    // Works with the next two fields: the charge of a hit starts at fPowerMin, grows by this per
    // power level and stops at fPowerMax. With 1, 0.5 and 3 for least, step and most, level 2
    // gives 2, and from level 4 on it stays 3. Each field has its own limits, so keep fPowerMin at
    // or below fPowerMax when changing either.
    v(s,
      TuningField{"fPowerIncreasePerPowerLevel",
                  "charge a hit adds per power level; charge per level", 0, kNotRead},
      m.fPowerIncreasePerPowerLevel);
    v(s, TuningField{"fPowerMin", "charge a hit adds at power level 0; charge", 0, kNotRead},
      m.fPowerMin);
    v(s, TuningField{"fPowerMax", "most charge a hit adds; charge", 0, kNotRead}, m.fPowerMax);
    v(s, TuningField{"fRangeIncreasePerRangeLevel", "laser range per range level; units", 0, 1000},
      m.fRangeIncreasePerRangeLevel);
    v(s, TuningField{"fRangeMin", "shortest laser range; units", 0, 1000}, m.fRangeMin);
    v(s, TuningField{"fRangeMax", "longest laser range; units", 0, 1000}, m.fRangeMax);
    // Runs the other way from power: the interval starts at fLaserHitIntervalMax, shrinks by this
    // per level and stops at fLaserHitIntervalMin. From 0.5 seconds with 0.05 per level and a
    // least of 0.2, the floor is reached at level 6, and further levels fire no faster.
    v(s,
      TuningField{"fLaserHitIntervalDecreasePerFireRateLevel",
                  "hit interval taken off per fire-rate level; seconds", 0, 60},
      m.fLaserHitIntervalDecreasePerFireRateLevel);
    v(s, TuningField{"fLaserHitIntervalMin", "shortest time between laser hits; seconds", 0, 60},
      m.fLaserHitIntervalMin);
    v(s,
      TuningField{"fLaserHitIntervalMax", "time between laser hits at fire-rate level 0; seconds",
                  0, 60},
      m.fLaserHitIntervalMax);
    v(s,
      TuningField{"fCleanerPoleRadiusIncreasePerCleanerWidthLevel", "not read; units", 0, kNotRead},
      m.fCleanerPoleRadiusIncreasePerCleanerWidthLevel);
    v(s, TuningField{"fCleanerPoleRadiusMin", "not read; units", 0, kNotRead},
      m.fCleanerPoleRadiusMin);
    v(s, TuningField{"fCleanerPoleRadiusMax", "not read; units", 0, kNotRead},
      m.fCleanerPoleRadiusMax);
    v(s,
      TuningField{"fCleanerPolePowerIncreasePerCleanerPowerLevel", "not read; power", 0, kNotRead},
      m.fCleanerPolePowerIncreasePerCleanerPowerLevel);
    v(s, TuningField{"fCleanerPolePowerMin", "not read; power", 0, kNotRead},
      m.fCleanerPolePowerMin);
    v(s, TuningField{"fCleanerPolePowerMax", "not read; power", 0, kNotRead},
      m.fCleanerPolePowerMax);
    // Eight points make seven spans, so a change here counts seven times in the road's length: 50
    // units per span put the last point 350 units along from the first.
    v(s,
      TuningField{"fSplineControlPointsDistance",
                  "distance between the main road's 8 points (7 spans); units", 0, 1000},
      m.fSplineControlPointsDistance);
    v(s,
      TuningField{"fSpawnStepLength", "distance between content positions on the road; units", 0,
                  1000},
      m.fSpawnStepLength);
    v(s,
      TuningField{"nRoadFinishPtsBlocksCount", "end lines behind the finish line; lines", 0, 200},
      m.nRoadFinishPtsBlocksCount);
    v(s, TuningField{"nMaxJumpUpRampsInLevel", "not read; ramps", 0, kNotRead},
      m.nMaxJumpUpRampsInLevel);
    v(s, TuningField{"fMinJumpUpRampsDistance", "not read; units", 0, kNotRead},
      m.fMinJumpUpRampsDistance);
    v(s, TuningField{"nMaxSpeedUpTriggersInLevel", "not read; triggers", 0, kNotRead},
      m.nMaxSpeedUpTriggersInLevel);
    v(s, TuningField{"fMinSpeedUpTriggersDistance", "not read; units", 0, kNotRead},
      m.fMinSpeedUpTriggersDistance);
    v(s, TuningField{"fMinObstacleDistanceFromBonusSplineGates", "not read; units", 0, kNotRead},
      m.fMinObstacleDistanceFromBonusSplineGates);
    v(s, TuningField{"nMovingObstaclesSpawnCountMin", "not read; obstacles", 0, kNotRead},
      m.nMovingObstaclesSpawnCountMin);
    v(s, TuningField{"nMovingObstaclesSpawnCountMax", "not read; obstacles", 0, kNotRead},
      m.nMovingObstaclesSpawnCountMax);

    // The board's part of a Tuning holds only numbers. ApplyTuning copies just these over the
    // spawner's grid and leaves the scene's templates in place, so a template has no field here.
    auto& b = tuning.board;
    const TuningSection& g = kBoardSection;
    // At least 1 row and 1 column, so a board has a cell. The upper limit of 10 rows is the same
    // one aRowsFromLevel puts on its steps; change the two together.
    v(g,
      TuningField{"nStartRows", "rows of a new board, before the level rule grows it; rows", 1, 10},
      b.nStartRows);
    v(g,
      TuningField{"nStartColumns", "columns of the board and of the pre-run road; columns", 1, 10},
      b.nStartColumns);
    v(g, TuningField{"fWidth", "cell size across the road; units", 0.1, 10}, b.fWidth);
    v(g, TuningField{"fHeight", "cell size along the road; units", 0.1, 10}, b.fHeight);
    // The column pitch is fWidth plus this: a width of 1.5 with -0.25 gives 1.25 units from one
    // column to the next. Width and gap are limited separately, so keep their sum above 0. The row
    // pitch follows the same rule with fHeight and fVerticalOffset.
    v(g,
      TuningField{"fHorizontalOffset", "gap added to the column pitch (negative: overlap); units",
                  -5, 5},
      b.fHorizontalOffset);
    v(g,
      TuningField{"fVerticalOffset", "gap added to the row pitch (negative: overlap); units", -5,
                  5},
      b.fVerticalOffset);
    v(g,
      TuningField{"nPreRunRoadStartOffset",
                  "from five row pitches ahead of the board to the first pre-run block row; "
                  "units",
                  0, 500},
      b.nPreRunRoadStartOffset);
    v(g,
      TuningField{"nPreRunRoadEndOffset",
                  "from the last pre-run block row to the pre-run finish line; units", 0, 500},
      b.nPreRunRoadEndOffset);
    // The price is this plus the spawn goal level times the next field: a base of 10 with 5 per
    // level asks 25 at goal level 3.
    v(g,
      TuningField{"nMergeableSpawnPriceBase", "a new battery's price at spawn goal level 0; $", 0,
                  kMoney},
      b.nMergeableSpawnPriceBase);
    v(g,
      TuningField{"nMergeableSpawnPricePerGoalLevel",
                  "a new battery's price added per spawn goal level; $", 0, kMoney},
      b.nMergeableSpawnPricePerGoalLevel);
    // The limits 1 and 10 are for the rows of each step, and 0 and 32 for the number of steps.
    // With nStartRows 2 and the steps [5, 3] and [10, 4], levels 1 to 4 have 2 rows, 5 to 9 have
    // 3, and 10 and later have 4. The list may be empty, since nStartRows then covers every level.
    v(g,
      TuningField{"aRowsFromLevel",
                  "the level rule: [level, rows] steps, the board's rows from that level on "
                  "(before the first step, nStartRows)",
                  1, 10, 0, 32},
      b.aRowsFromLevel);

    auto& c = tuning.levelContent;
    const TuningSection& l = kLevelContentSection;
    v(l,
      TuningField{"fContentStopsBeforeRoadEnd",
                  "no gate or bonus block this close to the main road's end; units", 0, 1000},
      c.fContentStopsBeforeRoadEnd);
    // Bonus blocks are held by this and by fContentStopsBeforeRoadEnd, and the nearer cut decides.
    // On a road of 350 units, 0.8 ends them at 280, while a stop 40 units before the end would
    // allow 310.
    v(l,
      TuningField{"fBonusItemLastPercent",
                  "share of the road past which no bonus block stands; 0 to 1", 0, 1},
      c.fBonusItemLastPercent);
    // At least one entry, because a block's place is drawn from this list. The limits of -5 and 5
    // apply to each entry.
    v(l,
      TuningField{"afBonusItemLanes", "sideways places a bonus block is drawn from; units", -5, 5,
                  1, 9},
      c.afBonusItemLanes);
    v(l,
      TuningField{"nBonusItemsFromLevel", "first level whose spawn steps may hold bonus blocks", 1,
                  1e6},
      c.nBonusItemsFromLevel);
    v(l, TuningField{"fBonusItemChance", "chance a spawn step holds a bonus block; 0 to 1", 0, 1},
      c.fBonusItemChance);
    v(l, TuningField{"fMovingGateChance", "chance a gate moves from side to side; 0 to 1", 0, 1},
      c.fMovingGateChance);
    // The value is the chance of a negative option, not of a positive one: at 0.3, about 30% of
    // the draws are negative and 70% positive. Raising it makes gates worse for the player.
    v(l,
      TuningField{"fPositiveGateAbove",
                  "a gate option's draw above this is positive (chance of negative); 0 to 1", 0, 1},
      c.fPositiveGateAbove);
    v(l, TuningField{"nDoubleShotFromLevel", "first level with double-shot gate options", 1, 1e6},
      c.nDoubleShotFromLevel);
    // One draw picks the kind, and this threshold and the next two cut it into bands from the top
    // down. With 0.9, 0.6 and 0.3, once double shots are allowed, 10% are double shots, 30% extra
    // range, 30% extra fire rate and the remaining 30% extra power. Keep the three in falling
    // order: a lower kind whose threshold is not below the one above it has an empty band.
    v(l,
      TuningField{"fDoubleShotFrom",
                  "an option's kind draw from this up is a double shot (from that level); 0 to 1",
                  0, 1},
      c.fDoubleShotFrom);
    v(l,
      TuningField{"fExtraRangeFrom",
                  "a kind draw from this up (below the double shot) is extra "
                  "range; 0 to 1",
                  0, 1},
      c.fExtraRangeFrom);
    v(l,
      TuningField{"fExtraFireRateFrom",
                  "a kind draw from this up is extra fire rate, below it extra power; 0 to 1", 0,
                  1},
      c.fExtraFireRateFrom);
    // The limits of the four coefficient fields are the same and take either sign, so they do not
    // tell positive from negative options. Keep each least value at or below its most value, as
    // the two are limited apart.
    v(l,
      TuningField{"nPositiveCoefficientMin", "least level a positive option gives; levels", -1000,
                  1000},
      c.nPositiveCoefficientMin);
    v(l,
      TuningField{"nPositiveCoefficientMax", "most level a positive option gives; levels", -1000,
                  1000},
      c.nPositiveCoefficientMax);
    v(l,
      TuningField{"nNegativeCoefficientMin",
                  "least level a negative option gives (a drawn 0 reads as 1); levels", -1000,
                  1000},
      c.nNegativeCoefficientMin);
    v(l,
      TuningField{"nNegativeCoefficientMax", "most level a negative option gives; levels", -1000,
                  1000},
      c.nNegativeCoefficientMax);
    // A least capacity of 1 means that an option needs some charge before it is full.
    v(l, TuningField{"nGateOptionCapacityMin", "least charge a gate option holds; charge", 1, 1e6},
      c.nGateOptionCapacityMin);
    v(l, TuningField{"nGateOptionCapacityMax", "most charge a gate option holds; charge", 1, 1e6},
      c.nGateOptionCapacityMax);
    // Here the chance is 1 minus the value: 0.9 starts about 10% of the options full, and 1 starts
    // next to none. The raised pre-run block below reads its draw the same way.
    v(l,
      TuningField{"fGateOptionStartsFullFrom",
                  "a gate option's draw from this up starts it full (one charge); 0 to 1", 0, 1},
      c.fGateOptionStartsFullFrom);
    v(l,
      TuningField{"fPreRunBlockRaisedFrom",
                  "a pre-run block's draw from this up gives it a level up to the board's best; "
                  "0 to 1",
                  0, 1},
      c.fPreRunBlockRaisedFrom);
    // The step adds up from line to line: with 2, the fifth end line is 8 levels above the first.
    // 0 puts them all on one level.
    v(l,
      TuningField{"nEndLineDamageLevelStep",
                  "block level added from one end line to the next; levels", 0, 1e6},
      c.nEndLineDamageLevelStep);
    // A step's number is the least count of rows and its double the most, so 4 draws from 4 to 8
    // rows and the limit of 50 allows up to 100. Unlike aRowsFromLevel this list needs an entry:
    // levels before the first step borrow that step's number, and no other field could stand in.
    v(l,
      TuningField{"aPreRunRowsFromLevel",
                  "[level, m] steps: from that level on the pre-run road has m to 2m rows of "
                  "blocks (before the first step, the first step's m)",
                  1, 50, 1, 32},
      c.aPreRunRowsFromLevel);

    // The entries are themes and not numbers, so lo and hi are 0 and say nothing; only the count
    // of up to 16 applies. A given list decides how many themes there are: two entries leave two
    // themes, whatever the shipped list holds, and each starts from the shipped theme at its own
    // place.
    v(kLevelThemesSection,
      TuningField{"themes",
                  "the themes a level draws from; a list given replaces the shipped one, each "
                  "entry over the shipped theme at its place (none past them)",
                  0, 0, 0, 16},
      tuning.levelThemes);
}

// Calls v(field, table) for each colour table of a theme; table is a std::vector<Color32>&
// (0 to 255 each: red, green, blue, alpha) or a std::vector<engine::Color>& (0 to 1 each).
template <class T, class V>
void ForEachThemeTable(T& theme, V&& v) {
    // The upper count for every table below. The least count is 0, so an empty table is within the
    // limits.
    constexpr int kMost = 64;  // colours in a table
    // The visitor gets two arguments here, with no section, so one written for ForEachTuningField
    // needs a separate call form for tables.
    v(TuningField{"acolGroundColors", "the ground's colours, one drawn per level", 0, 255, 0,
                  kMost},
      theme.acolGroundColors);
    v(TuningField{"acolSkyboxColors",
                  "the sky's tint and fog, one drawn per level (level 1 the "
                  "first)",
                  0, 255, 0, kMost},
      theme.acolSkyboxColors);
    v(TuningField{"acolCollectibleMainColors", "not read", 0, 255, 0, kMost},
      theme.acolCollectibleMainColors);
    v(TuningField{"acolCollectibleRimColors", "not read", 0, 255, 0, kMost},
      theme.acolCollectibleRimColors);
    v(TuningField{"acolObstacleColors", "not read", 0, 255, 0, kMost}, theme.acolObstacleColors);
    v(TuningField{"acolLevelEndMultiplierColors",
                  "end lines' colours, one drawn per line (first theme only)", 0, 255, 0, kMost},
      theme.acolLevelEndMultiplierColors);
    v(TuningField{"acolLaserColors", "laser beam colour per power step (first theme only)", 0, 255,
                  0, kMost},
      theme.acolLaserColors);
    // From here on the tables hold engine::Color, whose parts run from 0 to 1; those above hold
    // Color32 with parts from 0 to 255. A half-bright part is 0.5 here and 128 there, so an entry
    // moved between the two kinds must be rescaled.
    v(TuningField{"acolLaserGunColors",
                  "the finish view's laser gun colour per gun (first theme only)", 0, 1, 0, kMost},
      theme.acolLaserGunColors);
    // The table starts over when the levels outnumber its colours: with 5 colours, levels 1 and 6
    // look the same.
    v(TuningField{"acolPreRunObstacleColors",
                  "pre-run blocks' colour per level, repeating (first theme only)", 0, 1, 0, kMost},
      theme.acolPreRunObstacleColors);
    v(TuningField{"acolMergeablePrimaryColors",
                  "batteries' main colour per level, repeating (first theme only)", 0, 1, 0, kMost},
      theme.acolMergeablePrimaryColors);
    // Repeats by its own length, apart from the primary table. With 4 primary and 6 secondary
    // colours, the same pair comes back after 12 levels; with equal lengths, the pairs repeat as
    // often as the colours do.
    v(TuningField{"acolMergeableSecondaryColors",
                  "batteries' second colour per level, repeating (first theme only)", 0, 1, 0,
                  kMost},
      theme.acolMergeableSecondaryColors);
}

}  // namespace game
