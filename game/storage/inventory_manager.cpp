#include "game/storage/inventory_manager.h"

#include "engine/store/store.h"
#include "game/storage/storage_events_manager.h"

namespace game {

namespace {
constexpr const char* kMoneyAmount = "MoneyAmount";
constexpr const char* kCoinsCount = "CoinsCount";
constexpr const char* kGemsCount = "GemsCount";
constexpr const char* kStartingLevel = "StartingLevel";
constexpr const char* kShieldLevel = "ShieldLevel";
constexpr const char* kRangeLevel = "RangeLevel";
constexpr const char* kPowerLevel = "PowerLevel";
constexpr const char* kFireRateLevel = "FireRateLevel";
constexpr const char* kIncomeLevel = "IncomeLevel";
constexpr const char* kCleanerPoleWidthLevel = "CleanerPoleWidthLevel";
constexpr const char* kCleanerPolePowerLevel = "CleanerPolePowerLevel";
constexpr const char* kPlayerLevel = "PlayerLevel";
constexpr const char* kMaxUnlockedLaserGunLevel = "MaxUnlockedLaserGunLevel";
constexpr const char* kMergeableSpawnGoalLevel = "MergeableSpawnGoalLevel";
constexpr const char* kMergeableSpawnGoalSpawnedAmount = "MergeableSpawnGoalSpawnedAmount";

// The event hub is optional: without it the write still happens, silently.
StorageEventsManager* Events() {
    return StorageEventsManager::Instance();
}
}  // namespace

void InventoryManager::Start() {
    UpdateDebugInfo();
}

void InventoryManager::UpdateDebugInfo() {
    nGemsCount = GetGemsCount();
    nCoinsCount = GetCoinsCount();
}

// Money

float InventoryManager::GetMoneyAmount() const {
    return engine::Prefs::GetFloat(kMoneyAmount, 0);
}

void InventoryManager::SetMoneyAmount(float f) {
    engine::Prefs::SetFloat(kMoneyAmount, f);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageMoneyAmountChanged(f);
}

void InventoryManager::IncreaseMoneyAmount(float f) {
    SetMoneyAmount(GetMoneyAmount() + f);
    UpdateDebugInfo();
}

void InventoryManager::DecreaseMoneyAmount(float f) {
    SetMoneyAmount(GetMoneyAmount() - f);
}

bool InventoryManager::HasEnoughMoney(float f) const {
    return f <= GetMoneyAmount();
}

float InventoryManager::CalculateRequiredMoneyAmount(float f) const {
    float money = GetMoneyAmount();
    return money > f ? 0.0f : f - money;
}

// Coins

int InventoryManager::GetCoinsCount() const {
    return engine::Prefs::GetInt(kCoinsCount, 0);
}

void InventoryManager::SetCoinsCount(int nCount) {
    engine::Prefs::SetInt(kCoinsCount, nCount);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageCoinsCountChanged();
}

void InventoryManager::IncreaseCoinsCount(int nCount) {
    SetCoinsCount(nCount + GetCoinsCount());
}

void InventoryManager::DecreaseCoinsCount(int nCount) {
    SetCoinsCount(GetCoinsCount() - nCount);
}

bool InventoryManager::HasEnoughCoins(int nCount) const {
    return GetCoinsCount() >= nCount;
}

int InventoryManager::CalculateRequiredCoinsCount(int nCount) const {
    int coins = GetCoinsCount();
    return coins - nCount <= 0 ? nCount - coins : 0;
}

// Gems

int InventoryManager::GetGemsCount() const {
    return engine::Prefs::GetInt(kGemsCount, 0);
}

void InventoryManager::SetGemsCount(int nCount) {
    engine::Prefs::SetInt(kGemsCount, nCount);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageGemsCountChanged();
}

void InventoryManager::IncreaseGemsCount(int nCount) {
    SetGemsCount(nCount + GetGemsCount());
}

void InventoryManager::DecreaseGemsCount(int nCount) {
    SetGemsCount(GetGemsCount() - nCount);
}

bool InventoryManager::HasEnoughGems(int nCount) const {
    return GetGemsCount() >= nCount;
}

int InventoryManager::CalculateRequiredGemsCount(int nCount) const {
    int gems = GetGemsCount();
    return gems - nCount <= 0 ? nCount - gems : 0;
}

// Upgrade and player levels

int InventoryManager::GetStartingLevel() const {
    return engine::Prefs::GetInt(kStartingLevel, 1);
}

void InventoryManager::SetStartingLevel(int n) {
    engine::Prefs::SetInt(kStartingLevel, n);
    if (auto* e = Events()) e->StorageStartingLevelChanged(n);
}

int InventoryManager::GetShieldLevel() const {
    return engine::Prefs::GetInt(kShieldLevel, 1);
}

void InventoryManager::SetShieldLevel(int n) {
    engine::Prefs::SetInt(kShieldLevel, n);
    if (auto* e = Events()) e->StorageShieldLevelChanged(n);
}

int InventoryManager::GetRangeLevel() const {
    return engine::Prefs::GetInt(kRangeLevel, 1);
}

void InventoryManager::SetRangeLevel(int n) {
    engine::Prefs::SetInt(kRangeLevel, n);
    if (auto* e = Events()) e->StorageRangeLevelChanged(n);
}

int InventoryManager::GetPowerLevel() const {
    return engine::Prefs::GetInt(kPowerLevel, 1);
}

void InventoryManager::SetPowerLevel(int n) {
    engine::Prefs::SetInt(kPowerLevel, n);
    if (auto* e = Events()) e->StoragePowerLevelChanged(n);
}

int InventoryManager::GetFireRateLevel() const {
    return engine::Prefs::GetInt(kFireRateLevel, 1);
}

void InventoryManager::SetFireRateLevel(int n) {
    engine::Prefs::SetInt(kFireRateLevel, n);
    if (auto* e = Events()) e->StorageFireRateLevelChanged(n);
}

int InventoryManager::GetIncomeLevel() const {
    return engine::Prefs::GetInt(kIncomeLevel, 1);
}

void InventoryManager::SetIncomeLevel(int n) {
    engine::Prefs::SetInt(kIncomeLevel, n);
    if (auto* e = Events()) e->StorageIncomeLevelChanged(n);
}

int InventoryManager::GetCleanerWidthLevel() const {
    return engine::Prefs::GetInt(kCleanerPoleWidthLevel, 1);
}

void InventoryManager::SetCleanerWidthLevel(int n) {
    engine::Prefs::SetInt(kCleanerPoleWidthLevel, n);
    if (auto* e = Events()) e->StorageCleanerPoleWidthLevelChanged(n);
}

int InventoryManager::GetCleanerPowerLevel() const {
    return engine::Prefs::GetInt(kCleanerPolePowerLevel, 1);
}

void InventoryManager::SetCleanerPowerLevel(int n) {
    engine::Prefs::SetInt(kCleanerPolePowerLevel, n);
    if (auto* e = Events()) e->StorageCleanerPolePowerLevelChanged(n);
}

int InventoryManager::GetPlayerLevel() const {
    return engine::Prefs::GetInt(kPlayerLevel, 1);
}

void InventoryManager::SetPlayerLevel(int n) {
    engine::Prefs::SetInt(kPlayerLevel, n);
    if (auto* e = Events()) e->StoragePlayerLevelChanged(n);
}

int InventoryManager::GetMaxUnlockedLaserGunLevel() const {
    return engine::Prefs::GetInt(kMaxUnlockedLaserGunLevel, 1);
}

void InventoryManager::SetMaxUnlockedLaserGunLevel(int nCount) {
    engine::Prefs::SetInt(kMaxUnlockedLaserGunLevel, nCount);
}

// Board spawn goal

int InventoryManager::GetMergeableSpawnGoalLevel() const {
    return engine::Prefs::GetInt(kMergeableSpawnGoalLevel, 1);
}

void InventoryManager::SetMergeableSpawnGoalLevel(int nCount) {
    engine::Prefs::SetInt(kMergeableSpawnGoalLevel, nCount);
    if (auto* e = Events()) e->MergeableSpawnGoalLevelChanged(nCount);
}

void InventoryManager::IncreaseMergeableSpawnGoalLevel(int nCount) {
    SetMergeableSpawnGoalLevel(GetMergeableSpawnGoalLevel() + nCount);
}

int InventoryManager::GetMergeableSpawnGoalSpawnedAmount() const {
    return engine::Prefs::GetInt(kMergeableSpawnGoalSpawnedAmount, 0);
}

void InventoryManager::SetMergeableSpawnGoalSpawnedAmount(int nCount) {
    engine::Prefs::SetInt(kMergeableSpawnGoalSpawnedAmount, nCount);
    if (auto* e = Events()) e->MergeableSpawnGoalSpawnedAmountChanged(nCount);
}

void InventoryManager::IncreaseMergeableSpawnGoalSpawnedAmount(int nCount) {
    SetMergeableSpawnGoalSpawnedAmount(GetMergeableSpawnGoalSpawnedAmount() + nCount);
}

}  // namespace game
