/*
 * Composes the game scene in a fixed order: layers, state machine and stores, effect pool, input
 * helper, level manager with its holders and tuning, then the subsystem builders. The order is
 * part of the wiring, since later objects use earlier ones or are handed them here. EffectKind
 * describes one pooled effect, including the closure that builds an object of that kind.
 * GameSceneParts selects the optional pieces and the tuning.
 */
#include "game/scene/game_scene.h"

#include <array>
#include <string_view>

#include "engine/core/scene.h"
#include "engine/engine.h"
#include "game/audio/haptics_helper.h"
#include "game/audio/sound_cues.h"
#include "game/core/game_motor.h"
#include "game/core/level_manager.h"
#include "game/core/physics_layers.h"
#include "game/fx/effect_looks.h"
#include "game/fx/feedback_effects.h"
#include "game/merge/input_helper.h"
#include "game/scene/analytics_assets.h"
#include "game/scene/audio_assets.h"
#include "game/scene/board_assets.h"
#include "game/scene/end_line_assets.h"
#include "game/scene/gate_assets.h"
#include "game/scene/level_assets.h"
#include "game/scene/obstacle_assets.h"
#include "game/scene/runner_assets.h"
#include "game/scene/tutorial_assets.h"
#include "game/scene/ui_assets.h"
#include "game/storage/game_settings_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/tuning/apply_tuning.h"
#include "game/tuning/tuning.h"
#include "game/util/level_debugger.h"
#include "game/util/pooling_manager.h"
#include "game/util/timed_auto_destroy_pooled_object.h"

namespace game {

namespace {
// How many of each effect a busy moment needs at once (each lives 3 s): a full pre-run breaks
// up to 15 blocks a second.
int EffectCount(std::string_view layerName) {
    // 15 breaks a second, each visible for 3 s, make 45 alive at once; 48 leaves a little room.
    if (layerName == "VFX_Collectible_Destroy_Splash") return 48;
    if (layerName == "VFX_Electricity" || layerName == "VFX_Money_Splash") return 16;
    return 8;
}

// With feedback, each pooled effect also shows a burst when the pool lends it.
PoolObject EffectKind(std::string_view layerName, bool bLooks) {
    // Count and layer are looked up once per kind, here; the closure only uses the results.
    PoolObject kind;
    kind.strObjectGroup = "VFX";
    kind.strLayerName = std::string(layerName);
    kind.nCount = EffectCount(layerName);
    kind.bExpandableList = true;
    // Captured as a number, so the layers must already be defined when the kind is described.
    const int layer = EffectLayer(layerName);
    // The closure outlives this call, so it keeps its own string of the name; layerName is only a
    // view of someone else's characters.
    kind.goToBePooled.push_back(
        [layer, bLooks, name = kind.strLayerName](engine::Scene& s,
                                                  engine::Transform* parent) -> engine::Object& {
            engine::Object& o = s.CreateObject(name, parent);
            o.layer = layer;
            o.AddComponent<TimedAutoDestroyPooledObject>();
            if (bLooks) AddEffectLook(o, name);
            return o;
        });
    return kind;
}
}  // namespace

void DefineGameLayers() {
    DefinePhysicsLayers();
}

void BuildGameSceneWith(engine::Scene& scene, const GameSceneParts& parts) {
    // Comes first because EffectKind asks for layer numbers while the pool's list is being filled.
    DefineGameLayers();
    // Effects are only seen: where nothing draws they are left out, and headless runs pay
    // nothing for them.
    const bool bFeedback =
        parts.bFeedback && engine::Engine::HasCurrent() && engine::Engine::Current().drawn();
    // The state machine and the stores first: later objects subscribe to them when enabled.
    scene.CreateObject("GameMotor").AddComponent<GameMotor>();
    scene.CreateObject("StorageEventsManager").AddComponent<StorageEventsManager>();
    scene.CreateObject("InventoryManager").AddComponent<InventoryManager>();
    scene.CreateObject("PlayerStatsManager").AddComponent<PlayerStatsManager>();
    scene.CreateObject("GameSettingsManager").AddComponent<GameSettingsManager>();
    scene.CreateObject("HapticsHelper").AddComponent<HapticsHelper>();

    auto* pool = scene.CreateObject("PoolingManager").AddComponent<PoolingManager>();
    for (std::string_view layer : kEffectLayers)
        pool->listObjectsToPool.push_back(EffectKind(layer, bFeedback));

    auto* input = scene.CreateObject("InputHelper").AddComponent<InputHelper>();

    engine::Object& level = scene.CreateObject("LevelManager");
    auto* lm = level.AddComponent<LevelManager>();
    // The input helper is made before the level manager so that it can be handed over here.
    lm->inputHelper = input;
    lm->trLevelPlayerHolder = &scene.CreateObject("LevelPlayerHolder").transform();
    lm->trLevelPlatformHolder = &scene.CreateObject("LevelPlatformHolder").transform();
    lm->trLevelEnvironmentHolder = &scene.CreateObject("LevelEnvironmentHolder").transform();
    lm->trLevelDestructiblesHolder = &scene.CreateObject("LevelDestructiblesHolder").transform();
    lm->colGatePositive = {0.2f, 0.8f, 0.3f, 1};
    lm->colGateNegative = {0.9f, 0.25f, 0.2f, 1};
    lm->colGateDischarged = {0.55f, 0.55f, 0.6f, 1};
    // Default values, built on first use and shared by later builds; a null parts.tuning selects
    // them.
    static const Tuning kShipped;
    // Applied before the builders below run, so they work with a level manager that already has
    // its tuned values.
    ApplyTuning(*lm, parts.tuning ? *parts.tuning : kShipped);

    scene.CreateObject("LevelDebugger").AddComponent<LevelDebugger>();

    // Each subsystem adds its scene objects and assets here.
    BuildLevelAssets(scene);
    BuildUiAssets(scene);
    if (parts.bTutorial) BuildTutorialAssets(scene);
    AddBoardAssets(scene);
    // This builder and the gate builder write templates into the level manager's spawner and
    // return early without one, so the level manager has to be in place by now.
    BuildEndLineAssets(scene);
    BuildObstacleAssets(scene);
    BuildGateAssets(scene);
    BuildRunnerAssets(scene);
    BuildAudioAssets(scene);
    // Asks parts.bFeedback, not the narrower local flag: sound cues are created even where nothing
    // is drawn, while FeedbackEffects below also needs a drawn run.
    if (parts.bFeedback) scene.CreateObject("SoundCues").AddComponent<SoundCues>();
    BuildAnalyticsAssets(scene);
    if (bFeedback) scene.CreateObject("FeedbackEffects").AddComponent<FeedbackEffects>();
}

}  // namespace game
