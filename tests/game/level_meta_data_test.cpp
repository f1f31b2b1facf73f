/*
 * Checks how ValidateLevelMetaData repairs a LevelMetaDataSO in place: an unusable value goes back
 * to its default, a line is logged for the repair, and the return value counts the repairs. Each
 * case starts from a freshly built object, whose untouched defaults must pass, so a count of 1 can
 * only come from the field that was spoiled. The last test guards the opposite edge, zeros that
 * have a meaning and must survive.
 */
#include "game/core/level_meta_data_so.h"

#include <gtest/gtest.h>

#include <limits>

#include "support/log_capture.h"

namespace {

using game::LevelMetaDataSO;

TEST(LevelMetaData, TheDefaultsNeedNoFixing) {
    testsupport::LogCapture log;
    LevelMetaDataSO m;
    EXPECT_EQ(game::ValidateLevelMetaData(m), 0);
    EXPECT_TRUE(log.lines.empty());
}

TEST(LevelMetaData, ValuesThatCannotWorkFallBackToTheDefaultWithALine) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        // Lambdas without captures convert to plain function pointers, so a row carries its own
        // field access: spoil breaks one field and fixed reads the same field back.
        void (*spoil)(LevelMetaDataSO&);
        bool (*fixed)(const LevelMetaDataSO&);
        const char* line;
    };
    // The limit differs by field: 0 is refused for a step length or a speed, while
    // nRoadFinishPtsBlocksCount is refused at -1 because 0 is kept below. The lines also pin the
    // number format, such as Infinity, NaN and 0.1. The last default is compared with 0.1f, since
    // a float never equals the double 0.1.
    const Case cases[] = {
        {[](LevelMetaDataSO& m) { m.fSpawnStepLength = 0; },
         [](const LevelMetaDataSO& m) { return m.fSpawnStepLength == 20; },
         "<color='orange'>LevelMetaDataSO</color>: fSpawnStepLength = 0 cannot be used; using 20"},
        {[](LevelMetaDataSO& m) { m.fSpawnStepLength = -5; },
         [](const LevelMetaDataSO& m) { return m.fSpawnStepLength == 20; },
         "<color='orange'>LevelMetaDataSO</color>: fSpawnStepLength = -5 cannot be used; using 20"},
        {[](LevelMetaDataSO& m) { m.fPlayerForwardSpeedDefault = 0; },
         [](const LevelMetaDataSO& m) { return m.fPlayerForwardSpeedDefault == 6; },
         "<color='orange'>LevelMetaDataSO</color>: fPlayerForwardSpeedDefault = 0 cannot be used; "
         "using 6"},
        {[](LevelMetaDataSO& m) { m.fPlayerForwardSpeedInMultipliersStep = -1; },
         [](const LevelMetaDataSO& m) { return m.fPlayerForwardSpeedInMultipliersStep == 6; },
         "<color='orange'>LevelMetaDataSO</color>: fPlayerForwardSpeedInMultipliersStep = -1 "
         "cannot be used; using 6"},
        {[](LevelMetaDataSO& m) { m.fLaserBeamColorLevelUpdatePowerAmount = 0; },
         [](const LevelMetaDataSO& m) { return m.fLaserBeamColorLevelUpdatePowerAmount == 25; },
         "<color='orange'>LevelMetaDataSO</color>: fLaserBeamColorLevelUpdatePowerAmount = 0 "
         "cannot be used; using 25"},
        {[](LevelMetaDataSO& m) { m.fSplineControlPointsDistance = 0; },
         [](const LevelMetaDataSO& m) { return m.fSplineControlPointsDistance == 50; },
         "<color='orange'>LevelMetaDataSO</color>: fSplineControlPointsDistance = 0 cannot be "
         "used; using 50"},
        {[](LevelMetaDataSO& m) { m.nUnlockNewGunPerLevelCount = 0; },
         [](const LevelMetaDataSO& m) { return m.nUnlockNewGunPerLevelCount == 5; },
         "<color='orange'>LevelMetaDataSO</color>: nUnlockNewGunPerLevelCount = 0 cannot be used; "
         "using 5"},
        {[](LevelMetaDataSO& m) { m.nRoadFinishPtsBlocksCount = -1; },
         [](const LevelMetaDataSO& m) { return m.nRoadFinishPtsBlocksCount == 20; },
         "<color='orange'>LevelMetaDataSO</color>: nRoadFinishPtsBlocksCount = -1 cannot be used; "
         "using 20"},
        {[](LevelMetaDataSO& m) { m.fRangeMax = kInf; },
         [](const LevelMetaDataSO& m) { return m.fRangeMax == 40; },
         "<color='orange'>LevelMetaDataSO</color>: fRangeMax = Infinity cannot be used; using 40"},
        {[](LevelMetaDataSO& m) { m.fPowerIncreasePerPowerLevel = kNaN; },
         [](const LevelMetaDataSO& m) { return m.fPowerIncreasePerPowerLevel == 0.1f; },
         "<color='orange'>LevelMetaDataSO</color>: fPowerIncreasePerPowerLevel = NaN cannot be "
         "used; using 0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Opened anew for each case and before validating, so its lines belong to this case alone.
        testsupport::LogCapture log;
        LevelMetaDataSO m;
        c.spoil(m);
        EXPECT_EQ(game::ValidateLevelMetaData(m), 1);
        EXPECT_TRUE(c.fixed(m));
        // Comparing the whole list makes a second, unexpected line fail as surely as a wrong text.
        EXPECT_EQ(log.lines, (std::vector<std::string>{c.line}));
    }
}

TEST(LevelMetaData, ZeroWhereZeroMakesSenseIsKept) {
    LevelMetaDataSO m;
    m.nRoadFinishPtsBlocksCount = 0;                  // a single, unscored line
    m.fLaserHitIntervalDecreasePerFireRateLevel = 0;  // fire rate buys nothing
    m.nMoneyEarningPerLevelEndItem = 0;
    // A result of 0 means that none of the three zeros was counted as a repair.
    EXPECT_EQ(game::ValidateLevelMetaData(m), 0);
    EXPECT_EQ(m.nRoadFinishPtsBlocksCount, 0);
}

}  // namespace
