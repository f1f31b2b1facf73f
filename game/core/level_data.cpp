#include "game/core/level_data.h"

#include <string>

#include "engine/input/input.h"
#include "engine/log/log.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/merge/input_helper.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/storage/stored_int_range.h"

namespace game {

void LevelData::Awake() {
    ResetValues(true);
}

void LevelData::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPrepareNewGame, this, &LevelData::OnPrepareNewGame);
    Listen(gm.OnStartGame, this, &LevelData::OnStartGame);
    Listen(gm.OnFinishGame, this, &LevelData::OnFinishGame);
}

bool LevelData::IsHighscore() const {
    return PlayerStatsManager::Get().IsHighscore(nScore);
}

void LevelData::ResetValues(bool bIncreaseLevel) {
    nScore = 0;
    bIsFirstTouchOccured = false;
    bIsLevelFinished = false;
    nStageNumber = 1;
    fRunDuration = 0;
    if (bIncreaseLevel)
        nLevelNumber = SaturatingAdd(PlayerStatsManager::Get().GetMaxFinishedLevel(), 1);
    nExtraStartingLevel = nExtraRange = nExtraFireRate = nExtraShield = nExtraPower = 0;
    nLaserGunExtraLevel = nJumpUpRampsCountInLevel = nSpeedUpTriggersCountInLevel = 0;
    nMovingObstaclesCountInLevel = 0;
}

void LevelData::OnPrepareNewGame(bool bIsRematch) {
    // A win whose finish never came (left during its last moments, or the game stopped there)
    // still counts, before the level number is read from the records.
    if (int n = PlayerStatsManager::Get().StorePendingWin())
        engine::Log("GameInstanceData: StorePendingWin level:" + std::to_string(n));
    // A level left before its end keeps none of what its run earned.
    InventoryManager::Get().DropHeldEarnings();
    ResetValues(!bIsRematch);
}

void LevelData::Update() {
    if (LevelManager::Get().stage != Stage::LevelRun || bIsFirstTouchOccured) return;
    if (!InputHelper::IsMouseOrTouchExists()) return;
    // Every front end delivers its pointer as touches, so the device rule applies everywhere.
    if (engine::Input::touchCount() > 0 &&
        engine::Input::GetTouch(0).phase == engine::TouchPhase::Began)
        OnFirstTouchOccured();
}

void LevelData::OnFirstTouchOccured() {
    bIsFirstTouchOccured = true;
    InventoryManager::Get().HoldEarnings();
    LevelManager::Hub().FirstTouchOccured();
}

void LevelData::OnFinishGame(bool bWin) {
    // A failed level keeps what its run earned too, stored with its result.
    InventoryManager::Get().StoreHeldEarnings();
    if (bWin) {
        engine::Log("UpdatePlayerStats level:" + std::to_string(nLevelNumber));
        UpdatePlayerStats();
    }
    PlayerStatsManager& stats = PlayerStatsManager::Get();
    stats.IncreasePlayedGamesCount();
    engine::Log("Total Play Duration: " + engine::FormatFloat(stats.GetTotalPlayDuration()));
    stats.IncreaseTotalPlayDuration(fRunDuration);
    // In the same commit as the records it stood for.
    if (bWin) stats.ClearPendingWin();
}

void LevelData::UpdatePlayerStats() {
    engine::Log("GameInstanceData: UpdatePlayerStats");
    int32_t n = nLevelNumber;
    PlayerStatsManager& stats = PlayerStatsManager::Get();
    stats.SetLastFinishedLevel(n);
    stats.SetMaxFinishedLevel(n);
    nLevelNumber = SaturatingAdd(n, 1);
    stats.UpdateIfHighscore(nScore);
}

void LevelData::NotePendingWin() {
    PlayerStatsManager::Get().NotePendingWin(nLevelNumber, nScore, fRunDuration);
}

void LevelData::SaveEarningsOfCurrentInstance() {
    engine::Log("GameInstanceData: SaveEarningsOfCurrentInstance");
    InventoryManager& inv = InventoryManager::Get();
    inv.IncreaseCoinsCount(nCoins);
    inv.IncreaseGemsCount(nGems);
    // In the frame that notes the win, so the run's money reaches the disk with it.
    inv.StoreHeldEarnings();
}

}  // namespace game
