#pragma once
// Where a player's finger goes on screen: buttons, board cells and the bin, and what a
// player sees written out. Used by scripts and bots.
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Scene;
}

namespace cli {


// The centre of the visible button of that name; error names the visible ones when none is.
std::optional<engine::Vec2> ButtonCentre(engine::Scene& scene, const std::string& name, std::string& error);
// The screen point of a board cell (row, column) and of the bin, through the game camera.
std::optional<engine::Vec2> CellCentre(engine::Scene& scene, engine::Vec2i cell, std::string& error);
std::optional<engine::Vec2> BinCentre(engine::Scene& scene, std::string& error);

}  // namespace cli
