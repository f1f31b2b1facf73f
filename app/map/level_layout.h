#pragma once
// A level as the game builds it, for its map: the game scene on a store in memory set to that
// level, its content spawned, and where each thing a designer looks for stands on the road.
// No GL here: the map draws it, and tests read the places from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/store/store.h"
#include "game/scene/game_scene.h"

namespace engine {
class Engine;
}

namespace levelmap {

enum class MarkKind {
    Runner,
    Board,
    PreRunBlock,
    Gate,  // one option of a gate
    BonusBlock,
    Collectible,
    Obstacle,
    MovingObstacle,
    Platform,
    FinishGate,
    EndLine,
    EndBlock,
    Podium,
    BonusRoad,
};
const char* MarkKindName(MarkKind kind);  // "gate", "end-line", ...

struct Mark {
    MarkKind kind = MarkKind::Gate;
    engine::Vec3 at;      // world position
    engine::Color color;  // what its renderer is given
    std::string text;     // what it says (a gate option's amount and kind, a block's number)
    bool moving = false;  // sweeps sideways or runs along the road
    bool active = true;   // a bonus road is laid but closed until the run opens it
};

struct LevelLayout {
    int level = 0;
    float roadStartZ = 0;   // the main road's first point: 0 m on the scale
    float roadEndZ = 0;     // its last point
    engine::Vec3 min, max;  // what the marks span
    std::vector<Mark> marks;
};

// The game scene for one level, spawned and standing still.
class LevelWorld {
  public:
    ~LevelWorld();
    LevelWorld(const LevelWorld&) = delete;
    LevelWorld& operator=(const LevelWorld&) = delete;

    // Builds level `level` (1 or more). For a picture, it is built as a front end that draws
    // builds it, its gates folded flat and its bonus roads open so that a view from above
    // shows them; the marks are where they are then drawn. Fails when the level does not
    // finish spawning. `parts` is what the game scene is built with (a tuning, say), and
    // `stored` what the store in memory starts with (a player's board and upgrades, say);
    // the level and the first level's guidance are set over it.
    static engine::Result<std::unique_ptr<LevelWorld>> Build(int level, bool forPicture,
                                                             const game::GameSceneParts& parts = {},
                                                             engine::StoreTable stored = {});

    engine::Engine& engine() { return *eng_; }
    const LevelLayout& layout() const { return layout_; }

  private:
    LevelWorld() = default;
    std::unique_ptr<engine::Engine> eng_;
    LevelLayout layout_;
};

// The marks of the engine's scene as it stands (movers where they were last placed).
LevelLayout ReadLayout(engine::Engine& eng, int level);

}  // namespace levelmap
