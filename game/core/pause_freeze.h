#pragma once
// Holds the level still while the game is paused. The time scale drops to 0, so physics steps,
// scaled tweens, timed waits and every motion read from the frame's delta stand still, while
// the interface (its views, real-time tweens and waits) keeps going. The scale comes back on
// resume, and whenever the game leaves the pause another way (exit, finish, a new game).
#include "engine/core/component.h"

namespace game {

class PauseFreeze : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;

    bool IsFrozen() const { return bFrozen; }

    // State machine handlers.
    void OnPauseGame();
    void OnResumeGame();
    void OnPrepareNewGame(bool bIsRematch);
    void OnFinishGame(bool bWin);
    void OnExitGame();

  private:
    void Freeze();
    void Thaw();

    bool bFrozen = false;
    float fScaleBefore = 1;  // what the pause found, given back as it was
};

}  // namespace game
