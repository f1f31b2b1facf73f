// Prices, cumulative levels, laser tuning and price texts of the level manager.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"

namespace game {

namespace {
int Stored(int (InventoryManager::*getter)() const) {
    auto* inv = InventoryManager::Instance();
    return inv ? (inv->*getter)() : 1;
}
}  // namespace

float LevelManager::UpgradePrice(float fBasePrice, int nStoredLevel,
                                 bool bCalculateForPreviousLevel) const {
    // Doubles with every level bought: an exact power-of-two scaling.
    int exponent = nStoredLevel - (bCalculateForPreviousLevel ? 2 : 1);
    return std::ldexp(fBasePrice, exponent);
}

float LevelManager::CalculateCostForNextStartingLevelUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fStartingLevelUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetStartingLevel), bPrev);
}
float LevelManager::CalculateCostForNextShieldUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fShieldUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetShieldLevel), bPrev);
}
float LevelManager::CalculateCostForNextRangeUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fRangeUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetRangeLevel), bPrev);
}
float LevelManager::CalculateCostForNextPowerUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fPowerUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetPowerLevel), bPrev);
}
float LevelManager::CalculateCostForNextFireRateUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fFireRateUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetFireRateLevel), bPrev);
}
float LevelManager::CalculateCostForNextCleanerWidthUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fCleanerWidthUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetCleanerWidthLevel), bPrev);
}
float LevelManager::CalculateCostForNextCleanerPowerUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fCleanerPowerUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetCleanerPowerLevel), bPrev);
}
float LevelManager::CalculateCostForNextIncomeUpgrade(bool bPrev) const {
    return UpgradePrice(levelMetaData.fIncomeUpgradeLevelPriceStartLevel,
                        Stored(&InventoryManager::GetIncomeLevel), bPrev);
}

float LevelManager::CalculateCostForNextMergeableSpawn() const {
    int goal = Stored(&InventoryManager::GetMergeableSpawnGoalLevel);
    return static_cast<float>(50 * goal + 50);
}

int LevelManager::GetCummulativeShieldLevel() const {
    return std::max(1, Stored(&InventoryManager::GetShieldLevel) + datas->nExtraShield);
}
int LevelManager::GetCummulativeRangeLevel() const {
    return std::max(1, Stored(&InventoryManager::GetRangeLevel) + datas->nExtraRange);
}
int LevelManager::GetCummulativePowerLevel() const {
    return std::max(1, Stored(&InventoryManager::GetPowerLevel) + datas->nExtraPower);
}
int LevelManager::GetCummulativeFireRateLevel() const {
    return std::max(1, Stored(&InventoryManager::GetFireRateLevel) + datas->nExtraFireRate);
}

float LevelManager::CalculateCurrentFillAmount() const {
    float p = static_cast<float>(GetCummulativePowerLevel());
    return std::min(levelMetaData.fPowerMax,
                    levelMetaData.fPowerMin + levelMetaData.fPowerIncreasePerPowerLevel * p);
}

float LevelManager::CalculateMeltableHitInterval() const {
    float f = static_cast<float>(GetCummulativeFireRateLevel());
    return std::max(levelMetaData.fLaserHitIntervalMin,
                    levelMetaData.fLaserHitIntervalMax -
                        levelMetaData.fLaserHitIntervalDecreasePerFireRateLevel * f);
}

std::string LevelManager::GetPriceWithTags(float fPrice) {
    static const std::array<std::string, 57> kSuffixes = [] {
        std::array<std::string, 57> s{"", "K", "M", "B", "T"};
        size_t i = 5;
        for (char first : {'a', 'b'})
            for (char second = 'a'; second <= 'z'; ++second) s[i++] = std::string{first, second};
        return s;
    }();
    size_t i = 0;
    float v = fPrice;
    // Each step divides by 1000 and cuts to one decimal, rounding down.
    while (!(v < 900.0f) && i + 1 < kSuffixes.size()) {
        ++i;
        v = std::floor(v / 100.0f) / 10.0f;
    }
    char buf[64];
    if (v != std::floor(v))
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    else
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    return strPricePrefix + buf + kSuffixes[i];
}

}  // namespace game
