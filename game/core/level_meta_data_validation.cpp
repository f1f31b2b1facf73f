// Tuning that would hang a loop, divide by zero or run the runner backwards falls back to the
// record's own default, with one line naming the field.
#include <cmath>
#include <string>

#include "engine/log/log.h"
#include "game/core/level_meta_data_so.h"

namespace game {

namespace {
// Changes nothing itself: both checks below build its texts and assign the fallback after the
// call.
void Replace(const char* field, const std::string& bad, const std::string& fallback) {
    engine::Log("<color='orange'>LevelMetaDataSO</color>: " + std::string(field) + " = " + bad +
                " cannot be used; using " + fallback);
}

// Every float must be finite; some must also be above zero. True when the value was replaced.
bool CheckFloat(const char* field, float& value, float fallback, bool mustBePositive) {
    // NaN and both infinities fail isfinite; zero and negative values fail only where
    // mustBePositive is set. With it, 0 and -2 are replaced while 0.01 stays; without it, -2 stays
    // as well.
    if (std::isfinite(value) && (!mustBePositive || value > 0)) return false;
    // Must come before the assignment, or the line would show the fallback as the bad value.
    Replace(field, engine::FormatFloat(value), engine::FormatFloat(fallback));
    value = fallback;
    return true;
}

// The bound is inclusive, so `least` itself passes: with a least of 0, a count of 0 stays and -3
// is replaced.
bool CheckCount(const char* field, int32_t& value, int32_t fallback, int32_t least) {
    if (value >= least) return false;
    Replace(field, std::to_string(value), std::to_string(fallback));
    value = fallback;
    return true;
}
}  // namespace

// Repairs the record in place, one table after another. Each pointer to member picks the same
// field out of `m` and out of the default record `d`, so a fallback comes from the field it
// replaces. A field is looked at only if it has a row in a table, so a new one needs its row. A
// second call on the same record returns 0, as the defaults pass their own checks.
int ValidateLevelMetaData(LevelMetaDataSO& m) {
    // Built from the header's initializers, so a default changed there changes the fallback too,
    // and has to pass the check itself.
    const LevelMetaDataSO d;
    int fixes = 0;
    // Must be above zero: steps, speeds and divisors.
    struct Positive {
        // Only printed; nothing ties it to the pointer beside it, so both halves of a row must be
        // kept on the same field.
        const char* name;
        float LevelMetaDataSO::*field;
    };
    static constexpr Positive kPositive[] = {
        {"fPlayerForwardSpeedDefault", &LevelMetaDataSO::fPlayerForwardSpeedDefault},
        {"fPlayerForwardSpeedInCleaningStage",
         &LevelMetaDataSO::fPlayerForwardSpeedInCleaningStage},
        {"fPlayerForwardSpeedInMultipliersStep",
         &LevelMetaDataSO::fPlayerForwardSpeedInMultipliersStep},
        {"fMovingCollectibleForwardSpeedDefault",
         &LevelMetaDataSO::fMovingCollectibleForwardSpeedDefault},
        {"fLaserBeamColorLevelUpdatePowerAmount",
         &LevelMetaDataSO::fLaserBeamColorLevelUpdatePowerAmount},
        {"fLaserGunLevelUpdatePowerAmount", &LevelMetaDataSO::fLaserGunLevelUpdatePowerAmount},
        {"fSplineControlPointsDistance", &LevelMetaDataSO::fSplineControlPointsDistance},
        {"fSpawnStepLength", &LevelMetaDataSO::fSpawnStepLength},
        {"fIncomeUpgradeLevelEarningMultiplier",
         &LevelMetaDataSO::fIncomeUpgradeLevelEarningMultiplier},
    };
    // The bool adds 1 or 0: a spawn step of 0 and a NaN runner speed make 2.
    for (const Positive& p : kPositive) fixes += CheckFloat(p.name, m.*p.field, d.*p.field, true);
    // The rest must at least be finite numbers.
    struct Finite {
        const char* name;
        float LevelMetaDataSO::*field;
    };
    // The sign is free here: a start price of -100 stays, a NaN or infinite one becomes 100.
    static constexpr Finite kFinite[] = {
        {"fPlayerMovementSwerveMultiplierDefault",
         &LevelMetaDataSO::fPlayerMovementSwerveMultiplierDefault},
        {"fRangeUpgradeLevelPriceStartLevel", &LevelMetaDataSO::fRangeUpgradeLevelPriceStartLevel},
        {"fPowerUpgradeLevelPriceStartLevel", &LevelMetaDataSO::fPowerUpgradeLevelPriceStartLevel},
        {"fFireRateUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fFireRateUpgradeLevelPriceStartLevel},
        {"fStartingLevelUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fStartingLevelUpgradeLevelPriceStartLevel},
        {"fShieldUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fShieldUpgradeLevelPriceStartLevel},
        {"fIncomeUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fIncomeUpgradeLevelPriceStartLevel},
        {"fCleanerWidthUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fCleanerWidthUpgradeLevelPriceStartLevel},
        {"fCleanerPowerUpgradeLevelPriceStartLevel",
         &LevelMetaDataSO::fCleanerPowerUpgradeLevelPriceStartLevel},
        {"fPowerIncreasePerPowerLevel", &LevelMetaDataSO::fPowerIncreasePerPowerLevel},
        {"fPowerMin", &LevelMetaDataSO::fPowerMin},
        {"fPowerMax", &LevelMetaDataSO::fPowerMax},
        {"fRangeIncreasePerRangeLevel", &LevelMetaDataSO::fRangeIncreasePerRangeLevel},
        {"fRangeMin", &LevelMetaDataSO::fRangeMin},
        {"fRangeMax", &LevelMetaDataSO::fRangeMax},
        {"fLaserHitIntervalDecreasePerFireRateLevel",
         &LevelMetaDataSO::fLaserHitIntervalDecreasePerFireRateLevel},
        {"fLaserHitIntervalMin", &LevelMetaDataSO::fLaserHitIntervalMin},
        {"fLaserHitIntervalMax", &LevelMetaDataSO::fLaserHitIntervalMax},
    };
    for (const Finite& f : kFinite) fixes += CheckFloat(f.name, m.*f.field, d.*f.field, false);
    struct Count {
        const char* name;
        int32_t LevelMetaDataSO::*field;
        // Differs by row: the unlock count needs at least 1, the other counts may be 0.
        int32_t least;
    };
    static constexpr Count kCounts[] = {
        {"nUnlockNewGunPerLevelCount", &LevelMetaDataSO::nUnlockNewGunPerLevelCount, 1},
        {"nRoadFinishPtsBlocksCount", &LevelMetaDataSO::nRoadFinishPtsBlocksCount, 0},
        {"nMoneyEarningPerLevelEndItem", &LevelMetaDataSO::nMoneyEarningPerLevelEndItem, 0},
        {"nMoneyEarningForReachingToPodium", &LevelMetaDataSO::nMoneyEarningForReachingToPodium, 0},
    };
    for (const Count& c : kCounts) fixes += CheckCount(c.name, m.*c.field, d.*c.field, c.least);
    return fixes;
}

}  // namespace game
