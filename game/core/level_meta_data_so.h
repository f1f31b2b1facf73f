#pragma once
// The tuning record every gameplay system reads by field name. Defaults are the record's own.
#include <cstdint>

namespace game {

struct LevelMetaDataSO {
    float fPlayerForwardSpeedDefault = 6;
    float fPlayerForwardSpeedInCleaningStage = 1;
    float fPlayerForwardSpeedInMultipliersStep = 6;
    float fPlayerMovementSwerveMultiplierDefault = 0.04f;
    float fPlayerMovementSwerveMultiplierInCleaningStage = 0.01f;
    float fMovingCollectibleForwardSpeedDefault = 2;
    float fRangeUpgradeLevelPriceStartLevel = 100;
    float fRangeUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fPowerUpgradeLevelPriceStartLevel = 100;
    float fPowerUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fFireRateUpgradeLevelPriceStartLevel = 100;
    float fFireRateUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fStartingLevelUpgradeLevelPriceStartLevel = 100;
    float fStartingLevelUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fShieldUpgradeLevelPriceStartLevel = 100;
    float fShieldUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fIncomeUpgradeLevelPriceStartLevel = 100;
    float fIncomeUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fCleanerWidthUpgradeLevelPriceStartLevel = 100;
    float fCleanerWidthUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fCleanerPowerUpgradeLevelPriceStartLevel = 100;
    float fCleanerPowerUpgradeLevelPriceMultiplierPerLevel = 1.5f;
    float fIncomeUpgradeLevelEarningMultiplier = 1.25f;
    int32_t nMoneyEarningPerPlateCleanedPercent = 1;
    int32_t nMoneyEarningPerLevelEndItem = 50;
    int32_t nMoneyEarningForReachingToPodium = 5000;
    int32_t nCleanBonus5to10 = 500;
    int32_t nCleanBonus10to25 = 1000;
    int32_t nCleanBonus25to50 = 2000;
    int32_t nCleanBonus50to75 = 4000;
    int32_t nCleanBonus75Plus = 7500;
    int32_t nUnlockNewGunPerLevelCount = 5;  // completed levels per laser-gun unlock
    float fLaserGunLevelUpdatePowerAmount = 100;
    float fLaserBeamColorLevelUpdatePowerAmount = 25;
    float fPowerIncreasePerPowerLevel = 0.1f;
    float fPowerMin = 1;
    float fPowerMax = 100;
    float fRangeIncreasePerRangeLevel = 0.25f;
    float fRangeMin = 10;
    float fRangeMax = 40;
    float fLaserHitIntervalDecreasePerFireRateLevel = 0.05f;
    float fLaserHitIntervalMin = 0.1f;  // seconds
    float fLaserHitIntervalMax = 1;     // seconds, at fire-rate level 0
    float fCleanerPoleRadiusIncreasePerCleanerWidthLevel = 0.05f;
    float fCleanerPoleRadiusMin = 1;
    float fCleanerPoleRadiusMax = 3;
    float fCleanerPolePowerIncreasePerCleanerPowerLevel = 0.05f;
    float fCleanerPolePowerMin = 0.1f;
    float fCleanerPolePowerMax = 1;
    float fSplineControlPointsDistance = 50;
    float fSpawnStepLength = 20;
    int32_t nRoadFinishPtsBlocksCount = 20;
    int32_t nMaxJumpUpRampsInLevel = 2;
    float fMinJumpUpRampsDistance = 150;
    int32_t nMaxSpeedUpTriggersInLevel = 2;
    float fMinSpeedUpTriggersDistance = 150;
    float fMinObstacleDistanceFromBonusSplineGates = 7;
    int32_t nMovingObstaclesSpawnCountMin = 6;
    int32_t nMovingObstaclesSpawnCountMax = 10;
};

// Replaces every value that cannot work (not finite; a step, speed or divisor not above zero;
// a count below its least) with the record's default, logging one line per field. Returns how
// many were replaced.
int ValidateLevelMetaData(LevelMetaDataSO& meta);

}  // namespace game
