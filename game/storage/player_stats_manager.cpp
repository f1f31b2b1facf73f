/*
 * Keeps the player's records and tutorial flags in the key-value store. Most integer records go
 * through one table of keys, defaults and ranges, which the start-up check, the reads and the
 * writes share. A win can be noted first and moved into the records later: NotePendingWin sets it
 * down, StorePendingWin books it and removes the note, and ClearPendingWin drops it.
 */
#include "game/storage/player_stats_manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/log/log.h"
#include "engine/store/store.h"
#include "game/storage/storage_events_manager.h"
#include "game/storage/stored_int_range.h"

namespace game {

namespace {
// These keys have no row in the range table, so the code that reads them does its own checks.
constexpr const char* kTotalPlayDuration = "Stats_TotalPlayDuration";
constexpr const char* kPendingWinLevel = "Stats_PendingWinLevel";
constexpr const char* kPendingWinScore = "Stats_PendingWinScore";
constexpr const char* kPendingWinRunDuration = "Stats_PendingWinRunDuration";

// These values index kRanges, so their order must match its rows. A key added here without a row
// still compiles and leaves the last row empty. kKeyCount must stay last, as it sizes the array.
enum Key : size_t {
    kMaxFinishedLevel,
    kLastFinishedLevel,
    kHighscore,
    kPlayedGamesCount,
    kMaxUnlockedMilestone,
    kTutorialPlayed,
    kKeyCount
};

// Level numbers far past any played, either way, small enough that the next level's number and
// the board and content sizes drawn from it stay 32-bit ints; counters only saturate.
constexpr int32_t kMaxLevel = 1000000;

// Each row holds the store key, the default, the lowest and the highest value.
constexpr std::array<StoredIntRange, kKeyCount> kRanges = {{
    {"Stats_MaxFinishedLevel", 0, -kMaxLevel, kMaxLevel},
    {"Stats_LastFinishedLevel", 0, -kMaxLevel, kMaxLevel},
    {"Stats_Highscore", 0, INT32_MIN, INT32_MAX},
    {"Stats_PlayedGamesCount", 0, INT32_MIN, INT32_MAX},
    {"Stats_MaxUnlockedMilestone", 3, INT32_MIN, INT32_MAX},
    {"Stats_TutorialPlayed", 0, INT32_MIN, INT32_MAX},
}};

int32_t Read(Key k) {
    return ReadStoredInt(kRanges[k]);
}

void Write(Key k, int32_t n) {
    // An out-of-range value is stored as the nearest bound: a level of 2000000 becomes 1000000.
    engine::Prefs::SetInt(kRanges[k].strKey, std::clamp(n, kRanges[k].nMin, kRanges[k].nMax));
}

StorageEventsManager* Events() {
    return StorageEventsManager::Instance();
}
}  // namespace

void PlayerStatsManager::Awake() {
    ClampStoredInts(kRanges, "PlayerStatsManager");
    // A duration that is not a number would stay one through every sum.
    const float f = engine::Prefs::GetFloat(kTotalPlayDuration, 0);
    // A missing key reads as 0, which is finite, so a fresh store is left untouched.
    if (std::isfinite(f)) return;
    engine::Log(std::string("PlayerStatsManager: the stored ") + kTotalPlayDuration + " " +
                engine::FormatFloat(f) + " is not a finite amount; it reads as 0");
    engine::Prefs::SetFloat(kTotalPlayDuration, 0);
}

void PlayerStatsManager::Start() {
    UpdateDebugInfo();
}

void PlayerStatsManager::UpdateDebugInfo() {
    nHighscore = GetHighscore();
    nMaxFinishedLevel = GetMaxFinishedLevel();
    nLastFinishedLevel = GetLastFinishedLevel();
}

int PlayerStatsManager::GetMaxFinishedLevel() const {
    return Read(kMaxFinishedLevel);
}

// Writes without comparing, so a lower number would lower the record. StorePendingWin rules that
// out with its stale check before calling.
void PlayerStatsManager::SetMaxFinishedLevel(int nVal) {
    Write(kMaxFinishedLevel, nVal);
}

int PlayerStatsManager::GetLastFinishedLevel() const {
    return Read(kLastFinishedLevel);
}

void PlayerStatsManager::SetLastFinishedLevel(int nVal) {
    Write(kLastFinishedLevel, nVal);
}

int PlayerStatsManager::GetHighscore() const {
    return Read(kHighscore);
}

void PlayerStatsManager::UpdateIfHighscore(int nValue) {
    // A tie is no new record here, yet IsHighscore accepts one: with 500 stored, a score of 500
    // writes and announces nothing, while IsHighscore(500) is true. So a score that has just been
    // stored still counts as the highscore.
    if (GetHighscore() >= nValue) return;
    Write(kHighscore, nValue);
    UpdateDebugInfo();
    if (auto* e = Events()) e->StorageHighscoreChanged();
}

bool PlayerStatsManager::IsHighscore(int nValue) const {
    return nValue >= GetHighscore();
}

int PlayerStatsManager::GetPlayedGamesCount() const {
    return Read(kPlayedGamesCount);
}

void PlayerStatsManager::IncreasePlayedGamesCount() {
    Write(kPlayedGamesCount, SaturatingAdd(GetPlayedGamesCount(), 1));
    if (auto* e = Events()) e->StoragePlayedGamesCountChanged();
}

float PlayerStatsManager::GetTotalPlayDuration() const {
    return engine::Prefs::GetFloat(kTotalPlayDuration, 0);
}

void PlayerStatsManager::IncreaseTotalPlayDuration(float fValue) {
    // The sum is not checked, so the caller must pass a finite value, as StorePendingWin does.
    engine::Prefs::SetFloat(kTotalPlayDuration, GetTotalPlayDuration() + fValue);
}

int PlayerStatsManager::GetMaxUnlockedMilestone() const {
    return Read(kMaxUnlockedMilestone);
}

void PlayerStatsManager::SetMaxUnlockedMilestone(int nVal) {
    Write(kMaxUnlockedMilestone, nVal);
    if (auto* e = Events()) e->StorageMaxUnlockedMilestoneChanged();
}

void PlayerStatsManager::IncreaseMaxUnlockedMilestone() {
    SetMaxUnlockedMilestone(SaturatingAdd(GetMaxUnlockedMilestone(), 1));
}

void PlayerStatsManager::NotePendingWin(int nLevel, int nScore, float fRunDuration) {
    // Noted exactly as given; the checks wait until StorePendingWin reads the note. A second note
    // replaces the first.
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
    // The level's key alone tells whether a win is waiting. With 4 as the highest finished level
    // and 5 noted, the call books level 5, adds one game and returns 5; calling again finds no
    // note and returns 0.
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
        // A bad duration adds 0, but the win, its score and the game still count.
        IncreaseTotalPlayDuration(std::isfinite(fRun) && fRun > 0 ? fRun : 0);
    }
    // A stale note is removed as well, so it is not looked at again on the next call.
    ClearPendingWin();
    // bStale was settled before the records changed; working it out again here would find the
    // level already held and report 0 for a win just booked.
    return bStale ? 0 : nLevel;
}

int PlayerStatsManager::GetTutorialPlayed() const {
    return Read(kTutorialPlayed);
}

void PlayerStatsManager::SetTutorialPlayed(int nPlayed) {
    Write(kTutorialPlayed, nPlayed);
}

// Stores a flag under the caller's own key, apart from the single number the int overload keeps in
// the table. The event follows the write, even when the flag was already set that way.
void PlayerStatsManager::SetTutorialPlayed(const std::string& strKey, bool bSet) {
    engine::Prefs::SetInt(strKey, bSet ? 1 : 0);
    OnTutorialPlayed.Raise(strKey, bSet);
}

bool PlayerStatsManager::IsTutorialPlayed(const std::string& strKey) const {
    return engine::Prefs::GetInt(strKey, 0) > 0;
}

}  // namespace game
