#pragma once
#include <array>

#include "engine/core/scene_singleton.h"
#include "engine/event/event.h"
#include "game/storage/upgrades.h"

namespace game {

// Tells views and the player that a stored value changed, so nobody polls the store.
// The stores call the matching raise right after they write; every raise logs first.
class StorageEventsManager : public engine::SceneSingleton<StorageEventsManager> {
    // One change event per upgrade kind, carrying the new stored level.
    std::array<engine::Event<int>, kUpgradeCount> aOnUpgradeLevelChanged_;

  public:
    using OnStorageHighscoreChangedDelegate = engine::Event<>;
    using OnStorageMoneyAmountChangedDelegate = engine::Event<double>;  // the new amount
    using OnStorageCoinsCountChangedDelegate = engine::Event<>;
    using OnStorageGemsCountChangedDelegate = engine::Event<>;
    using OnStoragePlayedGamesCountChangedDelegate = engine::Event<>;
    using OnStorageMaxUnlockedMilestoneChangedDelegate = engine::Event<>;
    using OnStoragePlayerLevelChangedDelegate = engine::Event<int>;
    using OnMergeableSpawnGoalLevelChangedDelegate = engine::Event<int>;
    using OnMergeableSpawnGoalSpawnedAmountChangedDelegate = engine::Event<int>;

    OnStorageHighscoreChangedDelegate OnStorageHighscoreChanged;
    OnStorageMoneyAmountChangedDelegate OnStorageMoneyAmountChanged;
    OnStorageCoinsCountChangedDelegate OnStorageCoinsCountChanged;
    OnStorageGemsCountChangedDelegate OnStorageGemsCountChanged;
    OnStoragePlayedGamesCountChangedDelegate OnStoragePlayedGamesCountChanged;
    OnStorageMaxUnlockedMilestoneChangedDelegate OnStorageMaxUnlockedMilestoneChanged;
    OnStoragePlayerLevelChangedDelegate OnStoragePlayerLevelChanged;
    OnMergeableSpawnGoalLevelChangedDelegate OnMergeableSpawnGoalLevelChanged;
    OnMergeableSpawnGoalSpawnedAmountChangedDelegate OnMergeableSpawnGoalSpawnedAmountChanged;

    engine::Event<int>& OnStorageLevelChanged(Upgrade u) {
        return aOnUpgradeLevelChanged_[Index(u)];
    }
    // The upgrades' change events under their own names.
    engine::Event<int>& OnStorageStartingLevelChanged =
        OnStorageLevelChanged(Upgrade::StartingLevel);
    engine::Event<int>& OnStorageShieldLevelChanged = OnStorageLevelChanged(Upgrade::Shield);
    engine::Event<int>& OnStorageRangeLevelChanged = OnStorageLevelChanged(Upgrade::Range);
    engine::Event<int>& OnStoragePowerLevelChanged = OnStorageLevelChanged(Upgrade::Power);
    engine::Event<int>& OnStorageFireRateLevelChanged = OnStorageLevelChanged(Upgrade::FireRate);
    engine::Event<int>& OnStorageIncomeLevelChanged = OnStorageLevelChanged(Upgrade::Income);
    engine::Event<int>& OnStorageCleanerPoleWidthLevelChanged =
        OnStorageLevelChanged(Upgrade::CleanerWidth);
    engine::Event<int>& OnStorageCleanerPolePowerLevelChanged =
        OnStorageLevelChanged(Upgrade::CleanerPower);

    // No comparison with the old value: writing the same value again raises again.
    void StorageHighscoreChanged();
    void StorageMoneyAmountChanged(double f);
    void StorageCoinsCountChanged();
    void StorageGemsCountChanged();
    void StoragePlayedGamesCountChanged();
    void StorageMaxUnlockedMilestoneChanged();
    void StoragePlayerLevelChanged(int n);
    void MergeableSpawnGoalLevelChanged(int n);
    void MergeableSpawnGoalSpawnedAmountChanged(int n);
    // Logs the kind's strChangedName ("StoragePowerLevelChanged") and raises its event.
    void StorageLevelChanged(Upgrade u, int n);
};

}  // namespace game
