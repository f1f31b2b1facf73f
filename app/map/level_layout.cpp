/*
 * Builds one level in an engine of its own, waits until its content has spawned, and turns what
 * stands in the scene into a list of marks. Build prepares the store, loads the game scene and
 * steps frames until the spawn signal comes. It then places the movers, folds the gates for a
 * picture, and calls ReadLayout last, so the marks match what will be drawn. ReadLayout passes
 * live objects to Reader, then adds the road's ends, the bonus roads and the bounds. The roads
 * come from the LevelManager singleton, not from the engine passed in, so the two must belong
 * together.
 */
#include "app/map/level_layout.h"

#include <algorithm>
#include <limits>

#include "app/session/world_probe.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/event/connection.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/spline/spline.h"
#include "engine/spline/spline_positioner.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/collectible_controller.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_end_line_item_controller.h"
#include "game/level/level_end_podium_controller.h"
#include "game/level/moving_obstacle_controller.h"
#include "game/level/obstacle_controller.h"
#include "game/level/platform_trigger_controller.h"
#include "game/level/pre_run_obstacle.h"
#include "game/merge/grid_manager.h"
#include "game/runner/player_controller.h"
#include "game/scene/game_scene.h"

namespace levelmap {

namespace {

using engine::MeshRenderer;
using engine::Object;

// Spawning takes three frames after the scene starts; a level that needs far more is stuck.
constexpr int kMaxSpawnFrames = 600;

// White stands in when there is no mesh, so callers may pass null.
engine::Color ColorOf(const MeshRenderer* mr) {
    return mr ? mr->EffectiveColor(engine::Material::MainColorId(), 0) : engine::Color::White();
}

// Labels carry colour and size mark-up for the game's look; the map says the words.
std::string PlainText(const engine::TextLabel* label) {
    if (!label) return {};
    std::string out;
    bool inTag = false;
    // Everything from '<' to the next '>' is dropped and a line break becomes a space:
    // "<b>+5</b>", a break and "DMG" come out as "+5 DMG".
    for (char c : label->text) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            out += c == '\n' ? ' ' : c;
    }
    return out;
}

// Appends to a layout it does not own, which must outlive it.
class Reader {
  public:
    explicit Reader(LevelLayout& out) : out_(out) {}

    void Add(MarkKind kind, engine::Vec3 at, engine::Color color, std::string text = {},
             bool moving = false, bool active = true) {
        out_.marks.push_back(Mark{kind, at, color, std::move(text), moving, active});
    }
    // Takes place and colour from the first drawn mesh, as the object's own origin may lie away
    // from what is seen; with no drawn mesh it falls back to that origin and white.
    void Add(MarkKind kind, Object& o, std::string text = {}, bool moving = false) {
        const MeshRenderer* mr = session::FirstDrawnMesh(o);
        Add(kind, mr ? mr->transform().position() : o.transform().position(), ColorOf(mr),
            std::move(text), moving);
    }

    // The checks are independent, not a chain: an object with two of these components gets two
    // marks, and one that matches nothing gets none.
    void Visit(Object& o) {
        if (auto* g = o.GetComponent<game::GateOptionController>()) {
            std::string text = PlainText(g->textCoefficient);
            const std::string header = PlainText(g->textHeader);
            // The space goes in only between two words: "+5" and "DAMAGE" give "+5 DAMAGE", while
            // an empty amount gives just "DAMAGE".
            if (!header.empty()) text += (text.empty() ? "" : " ") + header;
            // An undrawn panel gives neither place nor colour: the place is then the object's
            // origin, the colour that of its first drawn mesh.
            const MeshRenderer* panel = session::DrawnMesh(g->meshRenderer);
            Add(MarkKind::Gate, panel ? panel->transform().position() : o.transform().position(),
                ColorOf(panel ? panel : session::FirstDrawnMesh(o)), text,
                g->gate && g->gate->IsMoving());
        }
        if (auto* b = o.GetComponent<game::PreRunObstacle>())
            Add(MarkKind::PreRunBlock, o, std::to_string(b->GetLevel()));
        if (auto* item = o.GetComponent<game::LevelEndLineItemController>()) {
            const MeshRenderer* mr =
                session::DrawnMesh(item->mr) ? item->mr : session::FirstDrawnMesh(o);
            Add(item->IsLevelRunItem() ? MarkKind::BonusBlock : MarkKind::EndBlock,
                mr ? mr->transform().position() : o.transform().position(), ColorOf(mr),
                PlainText(item->tmpLabel));
        }
        if (auto* line = o.GetComponent<game::LevelEndLineController>())
            Add(MarkKind::EndLine, o.transform().position(),
                ColorOf(session::DrawnMesh(line->mrPlatform)),
                std::to_string(line->GetDamageLevel()));
        if (o.GetComponent<game::LevelEndPodiumController>()) Add(MarkKind::Podium, o);
        if (o.GetComponent<game::CollectibleController>()) Add(MarkKind::Collectible, o);
        if (o.GetComponent<game::ObstacleController>()) Add(MarkKind::Obstacle, o);
        if (o.GetComponent<game::MovingObstacleController>())
            Add(MarkKind::MovingObstacle, o, {}, true);
        if (o.GetComponent<game::PlatformTriggerController>()) Add(MarkKind::Platform, o);
        // Found by name alone, so renaming that object in the scene would drop the finish mark.
        if (o.name == "LevelFinishGate") Add(MarkKind::FinishGate, o, "FINISH");
        if (o.GetComponent<game::GridManager>())
            Add(MarkKind::Board, o.transform().position(), engine::Color::White(), "board");
        if (auto* p = o.GetComponent<game::PlayerController>())
            Add(MarkKind::Runner, p->GetModelHolder() ? p->GetModelHolder()->object() : o);
    }

  private:
    LevelLayout& out_;
};

// Movers nothing has read yet wait unplaced; the map shows them where they stand.
void PlaceMovers(engine::Scene& scene) {
    // Has to run before ReadLayout, which takes positions as they stand and places nothing itself.
    for (const auto& o : scene.objects())
        if (auto* mover = o->GetComponent<engine::SplinePositioner>()) mover->PlaceNow();
}

// Seen from straight above, a gate's upright panel is a thin line; folded forward onto the road
// (its face up, its top toward the road's end) it shows its colour, icon and words. The
// closed bonus roads open, so the map shows where they run.
void LayFlatForAbove(engine::Scene& scene) {
    for (const auto& o : scene.objects()) {
        if (o->IsDestroyPending() || !o->GetComponent<game::GateController>()) continue;
        engine::Transform& t = o->transform();
        // Multiplied on the right, the turn is about the gate's own x axis, whichever way the gate
        // faces. It adds to the present rotation, so a second call on the same scene would tip the
        // gate another 90 degrees.
        t.SetRotation(t.rotation() * engine::Quat::Euler({90, 0, 0}));
    }
    for (engine::Spline* road : game::LevelManager::Get().ascBonusRoadSplines)
        if (road) road->object().SetActive(true);
}

}  // namespace

const char* MarkKindName(MarkKind kind) {
    // There is no default case, so a compiler that checks switches over enums can point out a kind
    // added without a name.
    switch (kind) {
        case MarkKind::Runner:
            return "runner";
        case MarkKind::Board:
            return "board";
        case MarkKind::PreRunBlock:
            return "pre-run-block";
        case MarkKind::Gate:
            return "gate";
        case MarkKind::BonusBlock:
            return "bonus-block";
        case MarkKind::Collectible:
            return "collectible";
        case MarkKind::Obstacle:
            return "obstacle";
        case MarkKind::MovingObstacle:
            return "moving-obstacle";
        case MarkKind::Platform:
            return "platform";
        case MarkKind::FinishGate:
            return "finish";
        case MarkKind::EndLine:
            return "end-line";
        case MarkKind::EndBlock:
            return "end-block";
        case MarkKind::Podium:
            return "podium";
        case MarkKind::BonusRoad:
            return "bonus-road";
    }
    return "?";
}

LevelLayout ReadLayout(engine::Engine& eng, int level) {
    LevelLayout layout;
    layout.level = level;
    engine::Scene& scene = eng.scene();
    Reader reader(layout);
    // Objects switched off or about to be destroyed leave no mark; that is why closed bonus roads
    // need their own loop below.
    for (const auto& o : scene.objects())
        if (!o->IsDestroyPending() && o->activeInHierarchy()) reader.Visit(*o);

    game::LevelManager& lm = game::LevelManager::Get();
    // Without a spline or points both ends stay 0, and the distance scale then counts from world z
    // 0.
    if (lm.spline && lm.spline->PointCount() > 0) {
        layout.roadStartZ = lm.spline->GetPointPosition(0).z;
        layout.roadEndZ = lm.spline->GetPointPosition(lm.spline->PointCount() - 1).z;
    }
    // The bonus roads stay laid beside the main one, closed until a run opens them.
    for (engine::Spline* road : lm.ascBonusRoadSplines) {
        if (!road || road->PointCount() == 0) continue;
        const engine::Vec3 mid = road->EvaluatePosition(0.5);
        reader.Add(MarkKind::BonusRoad, mid, {0.95f, 0.75f, 0.2f, 1}, "bonus road", false,
                   road->object().activeInHierarchy());
    }

    // The bounds start inside out so that the first mark sets both ends: a lone mark at x = 3
    // gives min.x = max.x = 3.
    constexpr float kBig = std::numeric_limits<float>::max();
    layout.min = {kBig, kBig, kBig};
    layout.max = {-kBig, -kBig, -kBig};
    for (const Mark& m : layout.marks) {
        layout.min = {std::min(layout.min.x, m.at.x), std::min(layout.min.y, m.at.y),
                      std::min(layout.min.z, m.at.z)};
        layout.max = {std::max(layout.max.x, m.at.x), std::max(layout.max.y, m.at.y),
                      std::max(layout.max.z, m.at.z)};
    }
    // With no marks the bounds would stay inside out at the largest floats, and no frame could be
    // sized from them.
    if (layout.marks.empty()) layout.min = layout.max = {};
    return layout;
}

// Defined here because the header only forward-declares Engine, and destroying the unique_ptr
// needs the complete type.
LevelWorld::~LevelWorld() = default;

// Level 5 is reached by storing 4 as the highest finished level, over whatever `stored` held. The
// table is taken by value, so the caller's copy stays as it was and can serve the next Build. On
// failure the half-built world is destroyed with its engine.
engine::Result<std::unique_ptr<LevelWorld>> LevelWorld::Build(int level, bool forPicture,
                                                              const game::GameSceneParts& parts,
                                                              engine::StoreTable stored) {
    std::unique_ptr<LevelWorld> world(new LevelWorld());
    // A win noted but not yet finished would be finished first, and move the level on.
    for (const char* key :
         {"Stats_PendingWinLevel", "Stats_PendingWinScore", "Stats_PendingWinRunDuration"})
        stored.erase(key);
    // The level the next game prepares, past the first level's guidance.
    stored["Stats_MaxFinishedLevel"] = engine::StoreValue::Int(level - 1);
    stored["Onboarding"] = engine::StoreValue::Int(1);
    engine::EngineConfig config;
    config.store = engine::MakeMemoryBackend(std::move(stored));
    config.drawn = forPicture;
    world->eng_ = std::make_unique<engine::Engine>(std::move(config));
    engine::Engine& eng = *world->eng_;
    // The lambda keeps its own copy of `parts`, but the tuning inside is a pointer: what it points
    // at must still be there when the scene is built.
    eng.RegisterScene(game::kGameSceneName,
                      [parts](engine::Scene& scene) { game::BuildGameSceneWith(scene, parts); });
    eng.LoadScene(game::kGameSceneName);

    bool spawned = false;
    // Declared after `spawned`, so it goes first and the handler cannot outlive the flag it
    // writes.
    engine::ScopedConnection onSpawned;
    // At most 600 steps of 1/60 s, ten seconds of game time; the loop ends after the frame in
    // which the signal came.
    for (int frame = 0; frame < kMaxSpawnFrames && !spawned; ++frame) {
        // The scene or its manager may not be there yet, so this is tried before each frame until
        // the connection holds.
        if (!onSpawned.connected() && eng.HasScene() && game::LevelManager::Instance())
            onSpawned = game::LevelManager::Hub().OnLevelSpawned.Subscribe(
                &spawned, [&spawned] { spawned = true; });
        eng.Frame(1.0f / 60.0f);
    }
    if (!spawned)
        return engine::Fail("level " + std::to_string(level) + " did not finish spawning");
    PlaceMovers(eng.scene());
    if (forPicture) LayFlatForAbove(eng.scene());
    world->layout_ = ReadLayout(eng, level);
    return world;
}

}  // namespace levelmap
