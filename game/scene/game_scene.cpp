#include "game/scene/game_scene.h"

#include <array>
#include <string_view>

#include "engine/core/layers.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "game/audio/haptics_helper.h"
#include "game/audio/sound_cues.h"
#include "game/core/game_motor.h"
#include "game/core/level_manager.h"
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
#include "game/util/level_debugger.h"
#include "game/util/pooling_manager.h"
#include "game/util/timed_auto_destroy_pooled_object.h"

namespace game {

namespace {
constexpr std::array<std::string_view, 8> kEffectLayers = {
    "VFX_Player_Destroy_Splash",
    "VFX_Collectible_Destroy_Splash",
    "VFX_Money_Splash",
    "VFX_Merge",
    "VFX_Level_End_Item_Splash",
    "VFX_Electricity",
    "VFX_Moving_Obstacle_Destroy_Splash",
    "VFX_Bonus_Road_Destroy",
};
constexpr int kFirstEffectLayer = 16;

// How many of each effect a busy moment needs at once (each lives 3 s): a full pre-run breaks
// up to 15 blocks a second.
int EffectCount(std::string_view layerName) {
    if (layerName == "VFX_Collectible_Destroy_Splash") return 48;
    if (layerName == "VFX_Electricity" || layerName == "VFX_Money_Splash") return 16;
    return 8;
}

// With feedback, each pooled effect also shows a burst when the pool lends it.
PoolObject EffectKind(std::string_view layerName, bool bLooks) {
    PoolObject kind;
    kind.strObjectGroup = "VFX";
    kind.strLayerName = std::string(layerName);
    kind.nCount = EffectCount(layerName);
    kind.bExpandableList = true;
    int layer = engine::Layers::NameToLayer(layerName);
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
    engine::Layers::Define(5, "UI");
    engine::Layers::Define(6, "UI-Joystick");
    engine::Layers::Define(8, "Player");
    engine::Layers::Define(9, "GridCell");
    engine::Layers::Define(10, "Mergeable");
    engine::Layers::Define(11, "MergeableThrash");
    engine::Layers::Define(12, "PreRunObstacle");
    engine::Layers::Define(13, "Collectible");
    engine::Layers::Define(14, "Obstacle");
    engine::Layers::Define(15, "Meltable");
    engine::Layers::Define(25, "CleaningArea");
    engine::Layers::Define(26, "Bullet");
    engine::Layers::Define(24, "LevelEndLineItem");
    engine::Layers::Define(27, "Gate");
    engine::Layers::Define(29, "ArmyGate");
    engine::Layers::Define(30, "PowerGate");
    engine::Layers::Define(31, "Ballista");
    for (size_t i = 0; i < kEffectLayers.size(); ++i)
        engine::Layers::Define(kFirstEffectLayer + static_cast<int>(i), kEffectLayers[i]);
}

void BuildGameSceneWith(engine::Scene& scene, const GameSceneParts& parts) {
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
    lm->inputHelper = input;
    lm->trLevelPlayerHolder = &scene.CreateObject("LevelPlayerHolder").transform();
    lm->trLevelPlatformHolder = &scene.CreateObject("LevelPlatformHolder").transform();
    lm->trLevelEnvironmentHolder = &scene.CreateObject("LevelEnvironmentHolder").transform();
    lm->trLevelDestructiblesHolder = &scene.CreateObject("LevelDestructiblesHolder").transform();
    lm->colGatePositive = {0.2f, 0.8f, 0.3f, 1};
    lm->colGateNegative = {0.9f, 0.25f, 0.2f, 1};
    lm->colGateDischarged = {0.55f, 0.55f, 0.6f, 1};

    scene.CreateObject("LevelDebugger").AddComponent<LevelDebugger>();

    // Each subsystem adds its scene objects and assets here.
    BuildLevelAssets(scene);
    BuildUiAssets(scene);
    if (parts.bTutorial) BuildTutorialAssets(scene);
    AddBoardAssets(scene);
    BuildEndLineAssets(scene);
    BuildObstacleAssets(scene);
    BuildGateAssets(scene);
    BuildRunnerAssets(scene);
    BuildAudioAssets(scene);
    if (parts.bFeedback) scene.CreateObject("SoundCues").AddComponent<SoundCues>();
    BuildAnalyticsAssets(scene);
    if (bFeedback) scene.CreateObject("FeedbackEffects").AddComponent<FeedbackEffects>();
}

}  // namespace game
