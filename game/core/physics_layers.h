#pragma once
// The game's physics layers, written once: every object's layer and every mask the game builds
// come from these numbers, and the scene names them all from the table below when it is
// composed (engine::Layers asserts on a number or a name given twice).
#include <array>
#include <string_view>

#include "engine/core/layers.h"

namespace game {

namespace PhysicsLayer {
inline constexpr int kDefault = engine::Layers::kDefault;
inline constexpr int kUI = 5;
inline constexpr int kUIJoystick = 6;
inline constexpr int kPlayer = 8;
inline constexpr int kGridCell = 9;
inline constexpr int kMergeable = 10;
inline constexpr int kMergeableThrash = 11;
inline constexpr int kPreRunObstacle = 12;
inline constexpr int kCollectible = 13;
inline constexpr int kObstacle = 14;
inline constexpr int kMeltable = 15;
inline constexpr int kFirstEffect = 16;  // the pooled effects', one each, in kEffectLayers order
inline constexpr int kLevelEndLineItem = 24;
inline constexpr int kCleaningArea = 25;
inline constexpr int kBullet = 26;
inline constexpr int kGate = 27;
inline constexpr int kArmyGate = 29;
inline constexpr int kPowerGate = 30;
inline constexpr int kBallista = 31;
}  // namespace PhysicsLayer

constexpr engine::LayerMask MaskOf(int layer) {
    return engine::LayerMask{1} << layer;
}

// Pooled effects are asked for by their layer's name.
inline constexpr std::array<std::string_view, 8> kEffectLayers = {
    "VFX_Player_Destroy_Splash",
    "VFX_Collectible_Destroy_Splash",
    "VFX_Money_Splash",
    "VFX_Merge",
    "VFX_Level_End_Item_Splash",
    "VFX_Electricity",
    "VFX_Moving_Obstacle_Destroy_Splash",
    "VFX_Bonus_Road_Destroy",
};
static_assert(PhysicsLayer::kFirstEffect + static_cast<int>(kEffectLayers.size()) <=
                  PhysicsLayer::kLevelEndLineItem,
              "the effect layers would run into the level-end line's");

struct NamedPhysicsLayer {
    int layer;
    std::string_view name;
};

// The layers besides the effects', in the order the scene names them.
inline constexpr std::array<NamedPhysicsLayer, 17> kNamedPhysicsLayers = {{
    {PhysicsLayer::kUI, "UI"},
    {PhysicsLayer::kUIJoystick, "UI-Joystick"},
    {PhysicsLayer::kPlayer, "Player"},
    {PhysicsLayer::kGridCell, "GridCell"},
    {PhysicsLayer::kMergeable, "Mergeable"},
    {PhysicsLayer::kMergeableThrash, "MergeableThrash"},
    {PhysicsLayer::kPreRunObstacle, "PreRunObstacle"},
    {PhysicsLayer::kCollectible, "Collectible"},
    {PhysicsLayer::kObstacle, "Obstacle"},
    {PhysicsLayer::kMeltable, "Meltable"},
    {PhysicsLayer::kCleaningArea, "CleaningArea"},
    {PhysicsLayer::kBullet, "Bullet"},
    {PhysicsLayer::kLevelEndLineItem, "LevelEndLineItem"},
    {PhysicsLayer::kGate, "Gate"},
    {PhysicsLayer::kArmyGate, "ArmyGate"},
    {PhysicsLayer::kPowerGate, "PowerGate"},
    {PhysicsLayer::kBallista, "Ballista"},
}};

// Names every layer above and the effects'; called when a scene of the game is composed.
void DefinePhysicsLayers();

// The layer of a pooled effect, -1 for a name that is none.
int EffectLayer(std::string_view name);

}  // namespace game
