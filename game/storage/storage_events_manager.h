#pragma once
#include "engine/core/scene_singleton.h"
#include "engine/event/event.h"

namespace game {

// Tells views and the player that a stored value changed, so nobody polls the store.
// The stores call the matching raise right after they write; every raise logs first.
class StorageEventsManager : public engine::SceneSingleton<StorageEventsManager> {
  public:
    using OnStorageHighscoreChangedDelegate = engine::Event<>;
    using OnStorageMoneyAmountChangedDelegate = engine::Event<double>;  // the new amount
    using OnStorageCoinsCountChangedDelegate = engine::Event<>;
    using OnStorageGemsCountChangedDelegate = engine::Event<>;
    using OnStoragePlayedGamesCountChangedDelegate = engine::Event<>;
    using OnStorageMaxUnlockedMilestoneChangedDelegate = engine::Event<>;
    using OnStorageRangeLevelChangedDelegate = engine::Event<int>;
    using OnStorageFireRateLevelChangedDelegate = engine::Event<int>;
    using OnStorageStartingLevelChangedDelegate = engine::Event<int>;
    using OnStorageShieldLevelChangedDelegate = engine::Event<int>;
    using OnStoragePowerLevelChangedDelegate = engine::Event<int>;
    using OnStorageIncomeLevelChangedDelegate = engine::Event<int>;
    using OnStoragePlayerLevelChangedDelegate = engine::Event<int>;
    using OnStorageCleanerPoleWidthLevelChangedDelegate = engine::Event<int>;
    using OnStorageCleanerPolePowerLevelChangedDelegate = engine::Event<int>;
    using OnMergeableSpawnGoalLevelChangedDelegate = engine::Event<int>;
    using OnMergeableSpawnGoalSpawnedAmountChangedDelegate = engine::Event<int>;

    OnStorageHighscoreChangedDelegate OnStorageHighscoreChanged;
    OnStorageMoneyAmountChangedDelegate OnStorageMoneyAmountChanged;
    OnStorageCoinsCountChangedDelegate OnStorageCoinsCountChanged;
    OnStorageGemsCountChangedDelegate OnStorageGemsCountChanged;
    OnStoragePlayedGamesCountChangedDelegate OnStoragePlayedGamesCountChanged;
    OnStorageMaxUnlockedMilestoneChangedDelegate OnStorageMaxUnlockedMilestoneChanged;
    OnStorageRangeLevelChangedDelegate OnStorageRangeLevelChanged;
    OnStorageFireRateLevelChangedDelegate OnStorageFireRateLevelChanged;
    OnStorageStartingLevelChangedDelegate OnStorageStartingLevelChanged;
    OnStorageShieldLevelChangedDelegate OnStorageShieldLevelChanged;
    OnStoragePowerLevelChangedDelegate OnStoragePowerLevelChanged;
    OnStorageIncomeLevelChangedDelegate OnStorageIncomeLevelChanged;
    OnStoragePlayerLevelChangedDelegate OnStoragePlayerLevelChanged;
    OnStorageCleanerPoleWidthLevelChangedDelegate OnStorageCleanerPoleWidthLevelChanged;
    OnStorageCleanerPolePowerLevelChangedDelegate OnStorageCleanerPolePowerLevelChanged;
    OnMergeableSpawnGoalLevelChangedDelegate OnMergeableSpawnGoalLevelChanged;
    OnMergeableSpawnGoalSpawnedAmountChangedDelegate OnMergeableSpawnGoalSpawnedAmountChanged;

    // No comparison with the old value: writing the same value again raises again.
    void StorageHighscoreChanged();
    void StorageMoneyAmountChanged(double f);
    void StorageCoinsCountChanged();
    void StorageGemsCountChanged();
    void StoragePlayedGamesCountChanged();
    void StorageMaxUnlockedMilestoneChanged();
    void StorageRangeLevelChanged(int n);
    void StorageFireRateLevelChanged(int n);
    void StorageStartingLevelChanged(int n);
    void StorageShieldLevelChanged(int n);
    void StoragePowerLevelChanged(int n);
    void StorageIncomeLevelChanged(int n);
    void StoragePlayerLevelChanged(int n);
    void StorageCleanerPoleWidthLevelChanged(int n);
    void StorageCleanerPolePowerLevelChanged(int n);
    void MergeableSpawnGoalLevelChanged(int n);
    void MergeableSpawnGoalSpawnedAmountChanged(int n);
};

}  // namespace game
