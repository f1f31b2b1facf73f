#pragma once
// Where a player's finger goes on the board: its cells and the bin. Used by scripts and bots.
#include <string>

#include "engine/core/math.h"
#include "engine/core/result.h"

namespace engine {
class Scene;
}

namespace session {

// The screen point of a board cell (row, column) and of the bin, through the game camera.
engine::Result<engine::Vec2> CellCentre(engine::Scene& scene, engine::Vec2i cell);
engine::Result<engine::Vec2> BinCentre(engine::Scene& scene);

}  // namespace session
