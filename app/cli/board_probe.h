#pragma once
// Where a player's finger goes on the board: its cells and the bin. Used by scripts and bots.
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace cli {

// The screen point of a board cell (row, column) and of the bin, through the game camera.
std::optional<engine::Vec2> CellCentre(engine::Scene& scene, engine::Vec2i cell,
                                       std::string& error);
std::optional<engine::Vec2> BinCentre(engine::Scene& scene, std::string& error);

}  // namespace cli
