#pragma once
// Hands a tuning to the level manager and its spawner, where the game's systems read it.
namespace game {

class LevelManager;
struct Tuning;

// Call while the scene is composed, before the builders that read the record and the board.
void ApplyTuning(LevelManager& lm, const Tuning& tuning);

}  // namespace game
