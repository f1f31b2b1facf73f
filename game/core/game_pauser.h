#pragma once
// Pauses a level in play for the player. Losing focus or being paused by the platform pauses
// at once: those notices come between frames. A button asks for a pause at the end of the
// frame instead, so the frame it was pressed in plays whole, as it would have unpaused, and a
// resumed level goes on exactly as the unpaused one would have.
#include "engine/core/scene_singleton.h"

namespace game {

class GamePauser : public engine::SceneSingleton<GamePauser> {
  public:
    // Pauses at the end of this frame if the game is still in play then.
    void RequestPause() { bPauseRequested = true; }
    bool IsPauseRequested() const { return bPauseRequested; }

    void LateUpdate() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

  private:
    void PauseNow();

    bool bPauseRequested = false;
};

}  // namespace game
