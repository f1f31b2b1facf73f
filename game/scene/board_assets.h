#pragma once
// The merge board's assets: the cell template of the grid definition, the battery template
// with its level models, ten battery definitions, and the thrash bin in front of the board.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "game/merge/mergeable_so.h"

namespace engine {
class Scene;
}

namespace game {

// Keeps the battery definitions alive for the scene; the level manager lists pointers to them.
class BoardAssets : public engine::Component {
  public:
    std::vector<MergeableSO> aMergeables;

    void OnDestroy() override;
};

inline constexpr int kBoardMergeableDefinitions = 10;
inline constexpr engine::Vec3 kBoardThrashPosition{0, 0.1f, -2.6f};  // below the first row
inline constexpr engine::Color kBoardCellColor{0.34f, 0.39f, 0.5f, 1};
inline constexpr engine::Color kBoardCellRimColor{0.62f, 0.68f, 0.8f, 1};
// The battery's level: where it stands over the battery, and how large (a line is a tenth
// of it in world units).
inline constexpr engine::Vec3 kMergeableLabelAnchor{0, 0.75f, 0};
inline constexpr float kMergeableLabelFontSize = 11;

engine::Prefab MakeGridCellPrefab();
engine::Prefab MakeBoardBasePrefab();  // the dark slab under the cells
engine::Prefab MakeMergeablePrefab();
// The level models a battery wears, in level order (repeating past the end).
std::vector<engine::Prefab> MakeMergeableSkinPrefabs();

// Sets up the board's part of the game scene; needs the level manager and its spawner.
void AddBoardAssets(engine::Scene& scene);

}  // namespace game
