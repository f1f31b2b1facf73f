#include "game/storage/inventory_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/storage/storage_events_manager.h"
#include "game/storage/stored_int_range.h"

namespace game {

namespace {
constexpr const char* kMoneyAmount = "MoneyAmount";

// Levels far past anything money can buy, either way, small enough that a level plus a run's
// extras or a battery's level stays a 32-bit int. The spawn goal is at least 1, as its price
// and the board's counter need, and the count towards it within the largest goal; counters
// only saturate.
constexpr int32_t kMaxStoredLevel = 1000000;
constexpr int32_t kIntMin = INT32_MIN;
constexpr int32_t kIntMax = INT32_MAX;

// The upgrades' levels sit between the gems and the player level, in the table's order, so
// the start-up check logs a store's values out of range in the order it always has.
enum Key : size_t {
    kCoinsCount,
    kGemsCount,
    kFirstUpgrade,
    kPlayerLevel = kFirstUpgrade + kUpgradeCount,
    kMaxUnlockedLaserGunLevel,
    kMergeableSpawnGoalLevel,
    kMergeableSpawnGoalSpawnedAmount,
    kKeyCount
};

constexpr Key KeyOf(Upgrade u) {
    return static_cast<Key>(kFirstUpgrade + Index(u));
}

constexpr std::array<StoredIntRange, kKeyCount> kRanges = [] {
    std::array<StoredIntRange, kKeyCount> r{};
    r[kCoinsCount] = {"CoinsCount", 0, kIntMin, kIntMax};
    r[kGemsCount] = {"GemsCount", 0, kIntMin, kIntMax};
    for (const UpgradeRow& row : kUpgrades)
        r[KeyOf(row.kind)] = {row.strStoreKey, 1, -kMaxStoredLevel, kMaxStoredLevel};
    r[kPlayerLevel] = {"PlayerLevel", 1, -kMaxStoredLevel, kMaxStoredLevel};
    r[kMaxUnlockedLaserGunLevel] = {"MaxUnlockedLaserGunLevel", 1, -kMaxStoredLevel,
                                    kMaxStoredLevel};
    r[kMergeableSpawnGoalLevel] = {"MergeableSpawnGoalLevel", 1, 1, kMaxStoredLevel};
    r[kMergeableSpawnGoalSpawnedAmount] = {"MergeableSpawnGoalSpawnedAmount", 0, 0,
                                           50 * kMaxStoredLevel};
    return r;
}();

int32_t Read(Key k) {
    return ReadStoredInt(kRanges[k]);
}

// Stored as it is asked, held to the key's range.
void Write(Key k, int32_t& n) {
    n = std::clamp(n, kRanges[k].nMin, kRanges[k].nMax);
    engine::Prefs::SetInt(kRanges[k].strKey, n);
}

// Money: exact to the cent far beyond any balance a player reaches; past this a small earning
// would round away.
constexpr double kMaxMoney = 1e15;

double Bounded(double f) {
    // +0.0 also turns a stored -0 into 0, so no text shows "$-0".
    return std::clamp(f, -kMaxMoney, kMaxMoney) + 0.0;
}

// The event hub is optional: without it the write still happens, silently.
StorageEventsManager* Events() {
    return StorageEventsManager::Instance();
}
}  // namespace

void InventoryManager::Awake() {
    ClampStoredInts(kRanges, "InventoryManager");
    if (!engine::Prefs::HasKey(kMoneyAmount)) return;
    const double f = engine::Prefs::GetDouble(kMoneyAmount, 0);
    const double read = std::isfinite(f) ? Bounded(f) : 0.0;
    if (read == f || (f == 0 && read == 0)) return;
    engine::Log(std::string("InventoryManager: the stored ") + kMoneyAmount + " " +
                engine::FormatDouble(f) +
                (std::isfinite(f) ? " is out of range" : " is not a finite amount") +
                "; it reads as " + engine::FormatDouble(read));
    engine::Prefs::SetDouble(kMoneyAmount, read);
}

void InventoryManager::Start() {
    UpdateDebugInfo();
}

void InventoryManager::UpdateDebugInfo() {
    nGemsCount = GetGemsCount();
    nCoinsCount = GetCoinsCount();
}

// Money

double InventoryManager::GetMoneyAmount() const {
    if (bHoldingEarnings_) return dHeldMoneyAmount_;
    const double f = engine::Prefs::GetDouble(kMoneyAmount, 0);
    return std::isfinite(f) ? Bounded(f) : 0.0;
}

void InventoryManager::SetMoneyAmount(double f) {
    if (!std::isfinite(f)) return;  // no amount to store or to tell of
    f = Bounded(f);
    if (bHoldingEarnings_)
        dHeldMoneyAmount_ = f;
    else
        engine::Prefs::SetDouble(kMoneyAmount, f);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageMoneyAmountChanged(f);
}

void InventoryManager::IncreaseMoneyAmount(double f) {
    const double before = GetMoneyAmount();
    const double after = Bounded(before + f);
    // An earning or spend that changes nothing (at the bound) is neither stored nor told of.
    if (!std::isfinite(f) || (f != 0 && after == before)) return;
    SetMoneyAmount(after);
    UpdateDebugInfo();
}

void InventoryManager::DecreaseMoneyAmount(double f) {
    IncreaseMoneyAmount(-f);
}

void InventoryManager::HoldEarnings() {
    if (bHoldingEarnings_) return;
    dHeldMoneyAmount_ = GetMoneyAmount();
    bHoldingEarnings_ = true;
}

void InventoryManager::StoreHeldEarnings() {
    if (!bHoldingEarnings_) return;
    bHoldingEarnings_ = false;
    // Unchanged money is not written, so a run that earned nothing stores nothing.
    if (dHeldMoneyAmount_ != GetMoneyAmount())
        engine::Prefs::SetDouble(kMoneyAmount, dHeldMoneyAmount_);
}

void InventoryManager::DropHeldEarnings() {
    if (!bHoldingEarnings_) return;
    bHoldingEarnings_ = false;
    if (auto* e = Events(); e && dHeldMoneyAmount_ != GetMoneyAmount())
        e->StorageMoneyAmountChanged(GetMoneyAmount());
}

bool InventoryManager::HasEnoughMoney(double f) const {
    return f <= GetMoneyAmount();
}

double InventoryManager::CalculateRequiredMoneyAmount(double f) const {
    double money = GetMoneyAmount();
    return money > f ? 0.0 : f - money;
}

// Coins

int InventoryManager::GetCoinsCount() const {
    return Read(kCoinsCount);
}

void InventoryManager::SetCoinsCount(int nCount) {
    Write(kCoinsCount, nCount);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageCoinsCountChanged();
}

void InventoryManager::IncreaseCoinsCount(int nCount) {
    SetCoinsCount(SaturatingAdd(nCount, GetCoinsCount()));
}

void InventoryManager::DecreaseCoinsCount(int nCount) {
    SetCoinsCount(SaturatingAdd(GetCoinsCount(), -std::max(nCount, -kIntMax)));
}

bool InventoryManager::HasEnoughCoins(int nCount) const {
    return GetCoinsCount() >= nCount;
}

int InventoryManager::CalculateRequiredCoinsCount(int nCount) const {
    int coins = GetCoinsCount();
    const int64_t shortfall = static_cast<int64_t>(nCount) - coins;
    return shortfall >= 0 ? static_cast<int32_t>(std::min<int64_t>(shortfall, INT32_MAX)) : 0;
}

// Gems

int InventoryManager::GetGemsCount() const {
    return Read(kGemsCount);
}

void InventoryManager::SetGemsCount(int nCount) {
    Write(kGemsCount, nCount);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageGemsCountChanged();
}

void InventoryManager::IncreaseGemsCount(int nCount) {
    SetGemsCount(SaturatingAdd(nCount, GetGemsCount()));
}

void InventoryManager::DecreaseGemsCount(int nCount) {
    SetGemsCount(SaturatingAdd(GetGemsCount(), -std::max(nCount, -kIntMax)));
}

bool InventoryManager::HasEnoughGems(int nCount) const {
    return GetGemsCount() >= nCount;
}

int InventoryManager::CalculateRequiredGemsCount(int nCount) const {
    int gems = GetGemsCount();
    const int64_t shortfall = static_cast<int64_t>(nCount) - gems;
    return shortfall >= 0 ? static_cast<int32_t>(std::min<int64_t>(shortfall, INT32_MAX)) : 0;
}

// Upgrade and player levels

int InventoryManager::GetLevel(Upgrade u) const {
    return Read(KeyOf(u));
}

void InventoryManager::SetLevel(Upgrade u, int n) {
    Write(KeyOf(u), n);
    if (auto* e = Events()) e->StorageLevelChanged(u, n);
}

int InventoryManager::GetPlayerLevel() const {
    return Read(kPlayerLevel);
}

void InventoryManager::SetPlayerLevel(int n) {
    Write(kPlayerLevel, n);
    if (auto* e = Events()) e->StoragePlayerLevelChanged(n);
}

int InventoryManager::GetMaxUnlockedLaserGunLevel() const {
    return Read(kMaxUnlockedLaserGunLevel);
}

void InventoryManager::SetMaxUnlockedLaserGunLevel(int nCount) {
    Write(kMaxUnlockedLaserGunLevel, nCount);
}

// Board spawn goal

int InventoryManager::GetMergeableSpawnGoalLevel() const {
    return Read(kMergeableSpawnGoalLevel);
}

void InventoryManager::SetMergeableSpawnGoalLevel(int nCount) {
    Write(kMergeableSpawnGoalLevel, nCount);
    if (auto* e = Events()) e->MergeableSpawnGoalLevelChanged(nCount);
}

void InventoryManager::IncreaseMergeableSpawnGoalLevel(int nCount) {
    SetMergeableSpawnGoalLevel(SaturatingAdd(GetMergeableSpawnGoalLevel(), nCount));
}

int InventoryManager::GetMergeableSpawnGoalSpawnedAmount() const {
    return Read(kMergeableSpawnGoalSpawnedAmount);
}

void InventoryManager::SetMergeableSpawnGoalSpawnedAmount(int nCount) {
    Write(kMergeableSpawnGoalSpawnedAmount, nCount);
    if (auto* e = Events()) e->MergeableSpawnGoalSpawnedAmountChanged(nCount);
}

void InventoryManager::IncreaseMergeableSpawnGoalSpawnedAmount(int nCount) {
    SetMergeableSpawnGoalSpawnedAmount(SaturatingAdd(GetMergeableSpawnGoalSpawnedAmount(), nCount));
}

}  // namespace game
