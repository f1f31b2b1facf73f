#pragma once
#include <string>

#include "engine/core/scene_singleton.h"
#include "engine/event/event.h"

namespace game {

// The player's progress and records: finished levels, highscore, games played, play time,
// the unlocked milestone and the tutorial step flags. Reads and writes the store directly.
class PlayerStatsManager : public engine::SceneSingleton<PlayerStatsManager> {
  public:
    // Mirrors for inspection only.
    int nHighscore = 0;
    int nMaxFinishedLevel = 0;
    int nLastFinishedLevel = 0;

    engine::Event<const std::string&, bool> OnTutorialPlayed;  // strKey, bSet

    void Awake() override;  // logs and clamps stored values out of range
    void Start() override;

    int GetMaxFinishedLevel() const;
    void SetMaxFinishedLevel(int nVal);
    int GetLastFinishedLevel() const;
    void SetLastFinishedLevel(int nVal);

    int GetHighscore() const;
    void UpdateIfHighscore(int nValue);  // stores only a greater value
    bool IsHighscore(int nValue) const;  // an equal value counts

    int GetPlayedGamesCount() const;
    void IncreasePlayedGamesCount();

    float GetTotalPlayDuration() const;  // seconds
    void IncreaseTotalPlayDuration(float fValue);

    int GetMaxUnlockedMilestone() const;
    void SetMaxUnlockedMilestone(int nVal);
    void IncreaseMaxUnlockedMilestone();

    // A won level whose records the finish has not stored yet. The note goes to the store in
    // the frame that stores the level's earnings, so a quit or a kill before the finish leaves
    // the win on disk with them; the next game prepared stores its records (StorePendingWin).
    void NotePendingWin(int nLevel, int nScore, float fRunDuration);
    void ClearPendingWin();
    // Stores the noted win's records as the finish would and clears the note. The level stored,
    // or 0 when none was: nothing noted, or a note for a level already finished, which only goes.
    int StorePendingWin();

    int GetTutorialPlayed() const;
    void SetTutorialPlayed(int nPlayed);
    void SetTutorialPlayed(const std::string& strKey, bool bSet);
    bool IsTutorialPlayed(const std::string& strKey) const;

    void UpdateDebugInfo();
};

}  // namespace game
