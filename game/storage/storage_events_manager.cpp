/*
 * Logs a stored change and then raises its event, so the log line comes before the raise. Nothing
 * is written or compared here. A value passed in goes on to the event unchanged; the events
 * without one tell subscribers only that something changed, so the store must be written before
 * the call.
 */
#include "game/storage/storage_events_manager.h"

#include <string>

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

void StorageEventsManager::StoragePlayerLevelChanged(int n) {
    engine::Log("<color='blue'>StoragePlayerLevelChanged</color>");
    OnStoragePlayerLevelChanged.Raise(n);
}

void StorageEventsManager::MergeableSpawnGoalLevelChanged(int n) {
    engine::Log("<color='blue'>MergeableSpawnGoalLevelChanged</color>");
    OnMergeableSpawnGoalLevelChanged.Raise(n);
}

void StorageEventsManager::MergeableSpawnGoalSpawnedAmountChanged(int n) {
    engine::Log("<color='blue'>MergeableSpawnGoalSpawnedAmountChanged</color>");
    OnMergeableSpawnGoalSpawnedAmountChanged.Raise(n);
}

// All upgrades share this method: u picks both the log name and the event. Upgrade::Power has
// index 3, so it logs StoragePowerLevelChanged and raises the event at index 3. Upgrade::Count has
// no row and must not be passed.
void StorageEventsManager::StorageLevelChanged(Upgrade u, int n) {
    engine::Log(std::string("<color='blue'>") + Row(u).strChangedName + "</color>");
    OnStorageLevelChanged(u).Raise(n);
}

}  // namespace game
