// Prices, cumulative levels, laser tuning and price texts of the level manager.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/bit_cast.h"
#include "engine/store/store.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/storage/inventory_manager.h"

namespace game {

namespace {
// Laser hit intervals, fill amounts and prices ask for the stored levels several times a frame;
// they are read from the store again only once it changed (its stamp is new for every write,
// in every store of the process). Per thread, as runs may share the process.
struct StoredLevels {
    uint64_t stamp = 0;  // no store's stamp
    std::array<int, kUpgradeCount> level{};
    std::array<bool, kUpgradeCount> known{};
};
thread_local StoredLevels storedLevels;

int Stored(Upgrade u) {
    const InventoryManager& inventory = InventoryManager::Get();
    const uint64_t stamp = engine::Prefs::Get().stamp();
    if (stamp != storedLevels.stamp) {
        storedLevels.stamp = stamp;
        storedLevels.known.fill(false);
    }
    const size_t i = static_cast<size_t>(u);
    if (!storedLevels.known[i]) {
        storedLevels.level[i] = inventory.GetLevel(u);
        storedLevels.known[i] = true;
    }
    return storedLevels.level[i];
}

// Past any money a player can hold: an upgrade this dear is shown, never bought. Below it a
// price is its float base times a power of two, so exact as a float.
constexpr double kMaxPrice = 1e18;

int Cummulative(int nStored, int nExtra) {
    const int64_t n = static_cast<int64_t>(nStored) + nExtra;
    return static_cast<int>(std::clamp<int64_t>(n, 1, std::numeric_limits<int>::max()));
}
}  // namespace

float LevelManager::CalculateCostForUpgrade(Upgrade u, PriceOf which) const {
    const float fBasePrice = levelMetaData.*Row(u).fPriceStartLevel;
    const int nStoredLevel = Stored(u);
    // Doubles with every level bought: an exact power-of-two scaling, held to kMaxPrice (the
    // exponent first, so a huge level never wraps; the price past it is kMaxPrice).
    const int64_t exponent =
        static_cast<int64_t>(nStoredLevel) - (which == PriceOf::PreviousLevel ? 2 : 1);
    const double price = std::ldexp(static_cast<double>(fBasePrice),
                                    static_cast<int>(std::clamp<int64_t>(exponent, -1100, 1100)));
    return static_cast<float>(std::isnan(price) ? 0.0 : std::clamp(price, -kMaxPrice, kMaxPrice));
}

double LevelManager::CalculateCostForNextMergeableSpawn() const {
    // The stored goal is at least 1, so with the shipped board no price is zero or negative.
    static const GridMetaValues kShipped;
    const GridMetaValues& board = levelSpawner ? levelSpawner->gridMeta : kShipped;
    const int64_t goal = InventoryManager::Get().GetMergeableSpawnGoalLevel();
    return static_cast<double>(board.nMergeableSpawnPricePerGoalLevel * goal +
                               board.nMergeableSpawnPriceBase);
}

int LevelManager::GetCummulativeShieldLevel() const {
    return Cummulative(Stored(Upgrade::Shield), datas->nExtraShield);
}
int LevelManager::GetCummulativeRangeLevel() const {
    return Cummulative(Stored(Upgrade::Range), datas->nExtraRange);
}
int LevelManager::GetCummulativePowerLevel() const {
    return Cummulative(Stored(Upgrade::Power), datas->nExtraPower);
}
int LevelManager::GetCummulativeFireRateLevel() const {
    return Cummulative(Stored(Upgrade::FireRate), datas->nExtraFireRate);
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

namespace {
std::string FormatPriceWithTags(double fPrice, const std::string& prefix) {
    static const std::array<std::string, 57> kSuffixes = [] {
        std::array<std::string, 57> s{"", "K", "M", "B", "T"};
        size_t i = 5;
        for (char first : {'a', 'b'})
            for (char second = 'a'; second <= 'z'; ++second) s[i++] = std::string{first, second};
        return s;
    }();
    size_t i = 0;
    // No amount shows as nan or inf; one past the last suffix shows its largest number.
    double v = std::isfinite(fPrice) ? fPrice : 0.0;
    // Each step divides by 1000 and cuts to one decimal, rounding down.
    while (!(v < 900.0) && i + 1 < kSuffixes.size()) {
        ++i;
        v = std::floor(v / 100.0) / 10.0;
    }
    v = std::min(v, 999999.0);
    char buf[64];
    if (v != std::floor(v))
        std::snprintf(buf, sizeof buf, "%.2f", v);
    else
        std::snprintf(buf, sizeof buf, "%.0f", v);
    return prefix + buf + kSuffixes[i];
}

// Buttons and money labels ask again and again for the few prices on show; formatting one
// costs a printf, a look-up a compare. Per thread, as runs may share the process.
struct RecentPrice {
    uint64_t bits = 0;
    std::string text;  // empty: a free entry (every price text holds its prefix and digits)
};
constexpr size_t kRecentPrices = 8;
thread_local std::array<RecentPrice, kRecentPrices> recentPrices;
thread_local size_t nextRecentPrice = 0;
}  // namespace

std::string LevelManager::GetPriceWithTags(double fPrice) {
    const uint64_t bits = engine::BitCast<uint64_t>(fPrice);
    for (const RecentPrice& r : recentPrices)
        if (r.bits == bits && !r.text.empty()) return r.text;
    RecentPrice& r = recentPrices[nextRecentPrice];
    nextRecentPrice = (nextRecentPrice + 1) % kRecentPrices;
    r.bits = bits;
    r.text = FormatPriceWithTags(fPrice, strPricePrefix);
    return r.text;
}

}  // namespace game
