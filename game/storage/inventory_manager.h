#pragma once
#include "engine/core/scene_singleton.h"
#include "game/storage/upgrades.h"

namespace game {

// The stored economy: money, coins, gems, bought upgrade levels and the board's spawn goal.
// Nothing that matters lives in memory: every read goes to the store and every write goes
// straight to it, followed by its change event, so a handler reading the store sees the
// new value. A spend below zero stores the negative result; each stored value is held to a
// range the game can compute with (out-of-range stored values are logged once, at Awake).
class InventoryManager : public engine::SceneSingleton<InventoryManager> {
  public:
    // Mirrors for inspection only; nothing reads them.
    int nGemsCount = 0;
    int nCoinsCount = 0;

    void Awake() override;
    void Start() override;

    double GetMoneyAmount() const;
    void SetMoneyAmount(double f);
    void IncreaseMoneyAmount(double f);  // a negative amount spends
    void DecreaseMoneyAmount(double f);
    bool HasEnoughMoney(double f) const;
    double CalculateRequiredMoneyAmount(double f) const;  // the shortfall, 0 when affordable

    // A run's earnings stay off the disk until the level ends and they are stored with its
    // result, so a quit or a kill during the run leaves neither. Reads and change events see the
    // held amount as usual; storing it raises no second event.
    void HoldEarnings();
    void StoreHeldEarnings();  // nothing to do when nothing is held
    void DropHeldEarnings();   // the level was left: back to the stored amount
    bool IsHoldingEarnings() const { return bHoldingEarnings_; }

    int GetCoinsCount() const;
    void SetCoinsCount(int nCount);
    void IncreaseCoinsCount(int nCount);
    void DecreaseCoinsCount(int nCount);
    bool HasEnoughCoins(int nCount) const;
    int CalculateRequiredCoinsCount(int nCount) const;

    int GetGemsCount() const;
    void SetGemsCount(int nCount);
    void IncreaseGemsCount(int nCount);
    void DecreaseGemsCount(int nCount);
    bool HasEnoughGems(int nCount) const;
    int CalculateRequiredGemsCount(int nCount) const;

    // The stored level of an upgrade, and its write followed by the kind's change event.
    int GetLevel(Upgrade u) const;
    void SetLevel(Upgrade u, int n);

    int GetStartingLevel() const { return GetLevel(Upgrade::StartingLevel); }
    void SetStartingLevel(int n) { SetLevel(Upgrade::StartingLevel, n); }
    int GetShieldLevel() const { return GetLevel(Upgrade::Shield); }
    void SetShieldLevel(int n) { SetLevel(Upgrade::Shield, n); }
    int GetRangeLevel() const { return GetLevel(Upgrade::Range); }
    void SetRangeLevel(int n) { SetLevel(Upgrade::Range, n); }
    int GetPowerLevel() const { return GetLevel(Upgrade::Power); }
    void SetPowerLevel(int n) { SetLevel(Upgrade::Power, n); }
    int GetFireRateLevel() const { return GetLevel(Upgrade::FireRate); }
    void SetFireRateLevel(int n) { SetLevel(Upgrade::FireRate, n); }
    int GetIncomeLevel() const { return GetLevel(Upgrade::Income); }
    void SetIncomeLevel(int n) { SetLevel(Upgrade::Income, n); }
    int GetCleanerWidthLevel() const { return GetLevel(Upgrade::CleanerWidth); }
    void SetCleanerWidthLevel(int n) { SetLevel(Upgrade::CleanerWidth, n); }
    int GetCleanerPowerLevel() const { return GetLevel(Upgrade::CleanerPower); }
    void SetCleanerPowerLevel(int n) { SetLevel(Upgrade::CleanerPower, n); }

    int GetPlayerLevel() const;
    void SetPlayerLevel(int n);

    int GetMaxUnlockedLaserGunLevel() const;
    void SetMaxUnlockedLaserGunLevel(int nCount);  // no change event

    int GetMergeableSpawnGoalLevel() const;
    void SetMergeableSpawnGoalLevel(int nCount);
    void IncreaseMergeableSpawnGoalLevel(int nCount);
    int GetMergeableSpawnGoalSpawnedAmount() const;
    void SetMergeableSpawnGoalSpawnedAmount(int nCount);
    void IncreaseMergeableSpawnGoalSpawnedAmount(int nCount);

    void UpdateDebugInfo();

  private:
    bool bHoldingEarnings_ = false;
    double dHeldMoneyAmount_ = 0;
};

}  // namespace game
