#pragma once
// Every level the player buys, one row each: where it is stored, the name its stored change is
// logged under, the tuning field of its first price and the button that buys it. Storage,
// prices, the hub's upgrade events and the views' buttons all walk this table, so a new
// upgrade is a new kind and its row.
#include <array>
#include <cstddef>
#include <string_view>

#include "game/core/level_meta_data_so.h"

namespace game {

enum class Upgrade : size_t {
    StartingLevel,
    Shield,
    Range,
    Power,
    FireRate,
    Income,
    CleanerWidth,
    CleanerPower,
    Count
};

inline constexpr size_t kUpgradeCount = static_cast<size_t>(Upgrade::Count);

constexpr size_t Index(Upgrade u) {
    return static_cast<size_t>(u);
}

// Which view's meta panel carries the button: the one before a run or the one after it.
enum class UpgradePanel { Play, Finish };

struct UpgradeRow {
    Upgrade kind;
    const char* strStoreKey;     // the stored level, 1 when never bought
    const char* strChangedName;  // logged when the stored level changes
    // The first level's price; every level bought doubles it.
    float LevelMetaDataSO::*fPriceStartLevel;
    UpgradePanel panel;
    const char* strButtonName;  // the button object's name, which scripts and bots tap
    const char* strButtonTitle;
    const char* strButtonIcon;
};

// In the order the store is checked at start, the play panel left to right, then the finish
// panel left to right.
inline constexpr std::array<UpgradeRow, kUpgradeCount> kUpgrades = {{
    {Upgrade::StartingLevel, "StartingLevel", "StorageStartingLevelChanged",
     &LevelMetaDataSO::fStartingLevelUpgradeLevelPriceStartLevel, UpgradePanel::Play,
     "upgrade-starting-level", "START LEVEL", "icon_starting_level"},
    {Upgrade::Shield, "ShieldLevel", "StorageShieldLevelChanged",
     &LevelMetaDataSO::fShieldUpgradeLevelPriceStartLevel, UpgradePanel::Play, "upgrade-shield",
     "SHIELD", "icon_shield"},
    {Upgrade::Range, "RangeLevel", "StorageRangeLevelChanged",
     &LevelMetaDataSO::fRangeUpgradeLevelPriceStartLevel, UpgradePanel::Play, "upgrade-range",
     "RANGE", "icon_range"},
    {Upgrade::Power, "PowerLevel", "StoragePowerLevelChanged",
     &LevelMetaDataSO::fPowerUpgradeLevelPriceStartLevel, UpgradePanel::Play, "upgrade-power",
     "POWER", "icon_power"},
    {Upgrade::FireRate, "FireRateLevel", "StorageFireRateLevelChanged",
     &LevelMetaDataSO::fFireRateUpgradeLevelPriceStartLevel, UpgradePanel::Play,
     "upgrade-fire-rate", "FIRE RATE", "icon_fire_rate"},
    {Upgrade::Income, "IncomeLevel", "StorageIncomeLevelChanged",
     &LevelMetaDataSO::fIncomeUpgradeLevelPriceStartLevel, UpgradePanel::Finish, "upgrade-income",
     "INCOME", "icon_income"},
    {Upgrade::CleanerWidth, "CleanerPoleWidthLevel", "StorageCleanerPoleWidthLevelChanged",
     &LevelMetaDataSO::fCleanerWidthUpgradeLevelPriceStartLevel, UpgradePanel::Finish,
     "upgrade-cleaner-width", "CLEAN WIDTH", "icon_cleaner_width"},
    {Upgrade::CleanerPower, "CleanerPolePowerLevel", "StorageCleanerPolePowerLevelChanged",
     &LevelMetaDataSO::fCleanerPowerUpgradeLevelPriceStartLevel, UpgradePanel::Finish,
     "upgrade-cleaner-power", "CLEAN POWER", "icon_cleaner_power"},
}};

constexpr const UpgradeRow& Row(Upgrade u) {
    return kUpgrades[Index(u)];
}

// A row in the wrong place would store one upgrade under another's key.
constexpr bool RowsInKindOrder() {
    for (size_t i = 0; i < kUpgrades.size(); ++i)
        if (Index(kUpgrades[i].kind) != i) return false;
    return true;
}
static_assert(RowsInKindOrder(), "each kUpgrades row sits at its kind's index");

// A copied row left with its model's key or button would share that upgrade's level or taps.
constexpr bool RowsDistinct() {
    for (size_t i = 0; i < kUpgrades.size(); ++i)
        for (size_t j = 0; j < i; ++j) {
            const UpgradeRow& a = kUpgrades[i];
            const UpgradeRow& b = kUpgrades[j];
            if (std::string_view(a.strStoreKey) == b.strStoreKey ||
                std::string_view(a.strChangedName) == b.strChangedName ||
                std::string_view(a.strButtonName) == b.strButtonName)
                return false;
        }
    return true;
}
static_assert(RowsDistinct(), "no two kUpgrades rows share a stored key, log name or button");

}  // namespace game
