/*
 * Holds the level's sizes and run values, and carries a run from preparation to the stored player
 * records. Preparing a game first stores a win still pending and drops held earnings, then clears
 * the score, flags and per-level counters. The first touch starts the holding of earnings, and the
 * finish stores them with the result. LevelManager adds this component before making its own
 * subscriptions, so the values are already fresh when it prepares the level.
 */
#pragma once
// The run data of the level being played; reset on every preparation.
#include <cstdint>

#include "engine/core/component.h"

namespace game {

class LevelData : public engine::Component {
  public:
    // One above the highest finished level on a new game, so 8 after level 7; a rematch keeps the
    // current value. A won finish stores it and then moves it up by one, saturating at the top of
    // the range.
    int32_t nLevelNumber = 1;
    int32_t nStageNumber = 1;
    int32_t nStagesCount = 3;
    int32_t nLevelSize = 1;
    int32_t nThemeNumber = 1;
    int32_t nGamePrepareCount = 0;
    bool bIsFirstTouchOccured = false;
    bool bIsLevelFinished = false;
    int32_t nScore = 0;
    int32_t playerScoreNumber = 0;
    float fRunDuration = 0;  // seconds
    int32_t nReviveCount = 0;
    int32_t nCoins = 0;
    int32_t nGems = 0;
    int32_t nMagicBoxes = 0;
    float fRoadChunksWidth = 10;
    float fRoadChunksLength = 20;
    float fRoadStartChunkLength = 10;
    float fRoadFinishChunkLength = 3;
    float fRoadFinishPtsBlockLength = 10;
    float fFirstChunkForwardOffset = 15;
    int32_t nRoadChunksCount = 10;
    float fRoadChunksScaleFactor = 2;
    float fRoadChunksVertOffset = 0.001f;
    float fPlayerForwardSpeed = 8;
    float fZFightDumpeningFactor = 0.02f;
    float fHoverPlatHeightAboveGround = 5;
    float fHoverPlatIdealJumpDistanceFromSpring = 7.25f;
    // Per-level counters, always reset together.
    int32_t nExtraStartingLevel = 0;
    int32_t nExtraRange = 0;
    int32_t nExtraFireRate = 0;
    int32_t nExtraShield = 0;
    int32_t nExtraPower = 0;
    int32_t nLaserGunExtraLevel = 0;
    int32_t nJumpUpRampsCountInLevel = 0;
    int32_t nSpeedUpTriggersCountInLevel = 0;
    int32_t nMovingObstaclesCountInLevel = 0;

    void Awake() override;
    void OnEnable() override;
    // Acts only in the LevelRun stage until the first touch is noted, and only when touch 0 begins
    // in that frame: a finger already held down does not count.
    void Update() override;

    int32_t GetScore() const { return nScore; }
    void SetScore(int32_t v) { nScore = v; }
    void IncreaseScore(int32_t d) { nScore += d; }
    int32_t GetCoins() const { return nCoins; }
    void SetCoins(int32_t v) { nCoins = v; }
    void IncreaseCoins(int32_t d) { nCoins += d; }
    int32_t GetGems() const { return nGems; }
    void SetGems(int32_t v) { nGems = v; }
    void IncreaseGems(int32_t d) { nGems += d; }
    int32_t GetMagicBoxes() const { return nMagicBoxes; }
    void SetMagicBoxes(int32_t v) { nMagicBoxes = v; }
    void IncreaseMagicBoxes(int32_t d) { nMagicBoxes += d; }
    int32_t GetReviveCount() const { return nReviveCount; }
    void SetReviveCount(int32_t v) { nReviveCount = v; }
    void IncreaseReviveCount(int32_t d) { nReviveCount += d; }
    int32_t GetCurrentLevel() const { return nLevelNumber; }
    void SetCurrentLevel(int32_t v) { nLevelNumber = v; }
    void IncreaseExtraRange(int32_t n) { nExtraRange += n; }
    void IncreaseExtraFireRate(int32_t n) { nExtraFireRate += n; }
    void IncreaseExtraPower(int32_t n) { nExtraPower += n; }
    void IncreaseExtraShield(int32_t n) { nExtraShield += n; }
    void IncreaseLaserGunExtraLevel(int32_t n) { nLaserGunExtraLevel += n; }
    bool IsFirstTouchOccured() const { return bIsFirstTouchOccured; }
    bool IsHighscore() const;

    void ResetValues(bool bIncreaseLevel);
    void UpdatePlayerStats();
    void SaveEarningsOfCurrentInstance();
    // The win's records wait for the finish; noted with the earnings, they reach the disk
    // together, and a restart or the next game stores what the finish did not.
    void NotePendingWin();
    void OnFirstTouchOccured();

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    // Win or lose, held earnings and the play time are stored; only a win writes records, and its
    // pending note is cleared last, after they are written.
    void OnFinishGame(bool bWin);
};

}  // namespace game
