#include "game/storage/storage_events_manager.h"

#include "engine/log/log.h"

namespace game {

void StorageEventsManager::StorageHighscoreChanged() {
    engine::Log("<color='blue'>StorageHighscoreChanged</color>");
    OnStorageHighscoreChanged.Raise();
}

void StorageEventsManager::StorageMoneyAmountChanged(double f) {
    engine::Log("<color='blue'>StorageMoneyAmountChanged</color>");
    OnStorageMoneyAmountChanged.Raise(f);
}

void StorageEventsManager::StorageCoinsCountChanged() {
    engine::Log("<color='blue'>StorageCoinsCountChanged</color>");
    OnStorageCoinsCountChanged.Raise();
}

void StorageEventsManager::StorageGemsCountChanged() {
    engine::Log("<color='blue'>StorageGemsCountChanged</color>");
    OnStorageGemsCountChanged.Raise();
}

void StorageEventsManager::StoragePlayedGamesCountChanged() {
    engine::Log("<color='blue'>StoragePlayedGamesCountChanged</color>");
    OnStoragePlayedGamesCountChanged.Raise();
}

void StorageEventsManager::StorageMaxUnlockedMilestoneChanged() {
    engine::Log("<color='blue'>StorageMaxUnlockedMilestoneChanged</color>");
    OnStorageMaxUnlockedMilestoneChanged.Raise();
}

void StorageEventsManager::StorageRangeLevelChanged(int n) {
    engine::Log("<color='blue'>StorageRangeLevelChanged</color>");
    OnStorageRangeLevelChanged.Raise(n);
}

void StorageEventsManager::StorageFireRateLevelChanged(int n) {
    engine::Log("<color='blue'>StorageFireRateLevelChanged</color>");
    OnStorageFireRateLevelChanged.Raise(n);
}

void StorageEventsManager::StorageStartingLevelChanged(int n) {
    engine::Log("<color='blue'>StorageStartingLevelChanged</color>");
    OnStorageStartingLevelChanged.Raise(n);
}

void StorageEventsManager::StorageShieldLevelChanged(int n) {
    engine::Log("<color='blue'>StorageShieldLevelChanged</color>");
    OnStorageShieldLevelChanged.Raise(n);
}

void StorageEventsManager::StoragePowerLevelChanged(int n) {
    engine::Log("<color='blue'>StoragePowerLevelChanged</color>");
    OnStoragePowerLevelChanged.Raise(n);
}

void StorageEventsManager::StorageIncomeLevelChanged(int n) {
    engine::Log("<color='blue'>StorageIncomeLevelChanged</color>");
    OnStorageIncomeLevelChanged.Raise(n);
}

void StorageEventsManager::StoragePlayerLevelChanged(int n) {
    engine::Log("<color='blue'>StoragePlayerLevelChanged</color>");
    OnStoragePlayerLevelChanged.Raise(n);
}

void StorageEventsManager::StorageCleanerPoleWidthLevelChanged(int n) {
    engine::Log("<color='blue'>StorageCleanerPoleWidthLevelChanged</color>");
    OnStorageCleanerPoleWidthLevelChanged.Raise(n);
}

void StorageEventsManager::StorageCleanerPolePowerLevelChanged(int n) {
    engine::Log("<color='blue'>StorageCleanerPolePowerLevelChanged</color>");
    OnStorageCleanerPolePowerLevelChanged.Raise(n);
}

void StorageEventsManager::MergeableSpawnGoalLevelChanged(int n) {
    engine::Log("<color='blue'>MergeableSpawnGoalLevelChanged</color>");
    OnMergeableSpawnGoalLevelChanged.Raise(n);
}

void StorageEventsManager::MergeableSpawnGoalSpawnedAmountChanged(int n) {
    engine::Log("<color='blue'>MergeableSpawnGoalSpawnedAmountChanged</color>");
    OnMergeableSpawnGoalSpawnedAmountChanged.Raise(n);
}

}  // namespace game
