#include "game/storage/player_stats_manager.h"

#include <cmath>

#include "engine/store/store.h"
#include "game/storage/storage_events_manager.h"

namespace game {

namespace {
constexpr const char* kMaxFinishedLevel = "Stats_MaxFinishedLevel";
constexpr const char* kLastFinishedLevel = "Stats_LastFinishedLevel";
constexpr const char* kHighscore = "Stats_Highscore";
constexpr const char* kPlayedGamesCount = "Stats_PlayedGamesCount";
constexpr const char* kTotalPlayDuration = "Stats_TotalPlayDuration";
constexpr const char* kMaxUnlockedMilestone = "Stats_MaxUnlockedMilestone";
constexpr const char* kTutorialPlayed = "Stats_TutorialPlayed";
constexpr const char* kPendingWinLevel = "Stats_PendingWinLevel";
constexpr const char* kPendingWinScore = "Stats_PendingWinScore";
constexpr const char* kPendingWinRunDuration = "Stats_PendingWinRunDuration";

StorageEventsManager* Events() {
    return StorageEventsManager::Instance();
}
}  // namespace

void PlayerStatsManager::Start() {
    UpdateDebugInfo();
}

void PlayerStatsManager::UpdateDebugInfo() {
    nHighscore = GetHighscore();
    nMaxFinishedLevel = GetMaxFinishedLevel();
    nLastFinishedLevel = GetLastFinishedLevel();
}

int PlayerStatsManager::GetMaxFinishedLevel() const {
    return engine::Prefs::GetInt(kMaxFinishedLevel, 0);
}

void PlayerStatsManager::SetMaxFinishedLevel(int nVal) {
    engine::Prefs::SetInt(kMaxFinishedLevel, nVal);
}

int PlayerStatsManager::GetLastFinishedLevel() const {
    return engine::Prefs::GetInt(kLastFinishedLevel, 0);
}

void PlayerStatsManager::SetLastFinishedLevel(int nVal) {
    engine::Prefs::SetInt(kLastFinishedLevel, nVal);
}

int PlayerStatsManager::GetHighscore() const {
    return engine::Prefs::GetInt(kHighscore, 0);
}

void PlayerStatsManager::UpdateIfHighscore(int nValue) {
    if (GetHighscore() >= nValue) return;
    engine::Prefs::SetInt(kHighscore, nValue);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageHighscoreChanged();
}

bool PlayerStatsManager::IsHighscore(int nValue) const {
    return nValue >= GetHighscore();
}

int PlayerStatsManager::GetPlayedGamesCount() const {
    return engine::Prefs::GetInt(kPlayedGamesCount, 0);
}

void PlayerStatsManager::IncreasePlayedGamesCount() {
    engine::Prefs::SetInt(kPlayedGamesCount, GetPlayedGamesCount() + 1);
    if (auto* e = Events()) e->StoragePlayedGamesCountChanged();
}

float PlayerStatsManager::GetTotalPlayDuration() const {
    return engine::Prefs::GetFloat(kTotalPlayDuration, 0);
}

void PlayerStatsManager::IncreaseTotalPlayDuration(float fValue) {
    engine::Prefs::SetFloat(kTotalPlayDuration, GetTotalPlayDuration() + fValue);
}

int PlayerStatsManager::GetMaxUnlockedMilestone() const {
    return engine::Prefs::GetInt(kMaxUnlockedMilestone, 3);
}

void PlayerStatsManager::SetMaxUnlockedMilestone(int nVal) {
    engine::Prefs::SetInt(kMaxUnlockedMilestone, nVal);
    if (auto* e = Events()) e->StorageMaxUnlockedMilestoneChanged();
}

void PlayerStatsManager::IncreaseMaxUnlockedMilestone() {
    SetMaxUnlockedMilestone(GetMaxUnlockedMilestone() + 1);
}

void PlayerStatsManager::NotePendingWin(int nLevel, int nScore, float fRunDuration) {
    engine::Prefs::SetInt(kPendingWinLevel, nLevel);
    engine::Prefs::SetInt(kPendingWinScore, nScore);
    engine::Prefs::SetFloat(kPendingWinRunDuration, fRunDuration);
}

void PlayerStatsManager::ClearPendingWin() {
    engine::Prefs::DeleteKey(kPendingWinLevel);
    engine::Prefs::DeleteKey(kPendingWinScore);
    engine::Prefs::DeleteKey(kPendingWinRunDuration);
}

int PlayerStatsManager::StorePendingWin() {
    if (!engine::Prefs::HasKey(kPendingWinLevel)) return 0;
    const int nLevel = engine::Prefs::GetInt(kPendingWinLevel, 0);
    // Stale when the records already hold the level (an edited store): counting it again
    // would add a game that was never played. No level comes before the first.
    const bool bStale = nLevel < 1 || nLevel <= GetMaxFinishedLevel();
    if (!bStale) {
        SetLastFinishedLevel(nLevel);
        SetMaxFinishedLevel(nLevel);
        UpdateIfHighscore(engine::Prefs::GetInt(kPendingWinScore, 0));
        IncreasePlayedGamesCount();
        // A run lasts a finite, non-negative time; anything else is an edited store.
        const float fRun = engine::Prefs::GetFloat(kPendingWinRunDuration, 0);
        IncreaseTotalPlayDuration(std::isfinite(fRun) && fRun > 0 ? fRun : 0);
    }
    ClearPendingWin();
    return bStale ? 0 : nLevel;
}

int PlayerStatsManager::GetTutorialPlayed() const {
    return engine::Prefs::GetInt(kTutorialPlayed, 0);
}

void PlayerStatsManager::SetTutorialPlayed(int nPlayed) {
    engine::Prefs::SetInt(kTutorialPlayed, nPlayed);
}

void PlayerStatsManager::SetTutorialPlayed(const std::string& strKey, bool bSet) {
    engine::Prefs::SetInt(strKey, bSet ? 1 : 0);
    OnTutorialPlayed.Raise(strKey, bSet);
}

bool PlayerStatsManager::IsTutorialPlayed(const std::string& strKey) const {
    return engine::Prefs::GetInt(strKey, 0) > 0;
}

}  // namespace game
