/*
 * Shows a block's level as a number and a colour, and runs its breaking. Each level change goes
 * through UpdateIndicators, which refreshes label and colour together. OnMergeableTriggered
 * compares levels, tells the hub the block is broken, shows a pooled splash and starts the fade;
 * when the fade ends, the hub hears that the block is destroyed and the collider goes off. Until
 * then the collider stays on, and bIsEnabled alone keeps a second hit out.
 */
#include "game/level/pre_run_obstacle.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/merge/mergeable_controller.h"
#include "game/util/pooling_manager.h"

namespace game {

void PreRunObstacle::OnEnable() {
    bIsEnabled = true;
}

void PreRunObstacle::SetLevel(int n) {
    nLevel = n;
    UpdateIndicators();
}

void PreRunObstacle::IncreaseLevel(int n) {
    nLevel += n;
    UpdateIndicators();
}

void PreRunObstacle::UpdateIndicators() {
    UpdateLabel();
    UpdateVisuals();
}

void PreRunObstacle::SetLevelLabel(int n) {
    if (tmpLevelLabel) tmpLevelLabel->SetText(std::to_string(n));
}

void PreRunObstacle::UpdateObjectColors() {
    const LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    if (!spawner || spawner->aLevelThemes.empty()) return;
    // Colours come from the first theme in the list; with no colour for the level, the block keeps
    // the one it has.
    const engine::Color* c =
        LevelColor(spawner->aLevelThemes.front().acolPreRunObstacleColors, nLevel);
    if (c) SetPrimaryColor(*c);
}

void PreRunObstacle::SetPrimaryColor(engine::Color c) {
    for (engine::MeshRenderer* mr : amrPrimary) {
        if (!mr) continue;
        mr->GetPropertyBlock(mpb, 0);
        // The current block is read before one colour is changed, so the renderer's other
        // overrides survive the write back.
        mpb.SetColor(strColorMain, c);
        mr->SetPropertyBlock(mpb, 0);
    }
}

void PreRunObstacle::OnMergeableTriggered(const MergeableController& mergeable) {
    // An equal level is enough: a block of 5 breaks for a battery of 5 and ignores one of 4.
    if (!isActiveAndEnabled() || !bIsEnabled || mergeable.nLevel < nLevel) return;
    // Cleared before the hub is told, so a contact arriving during the event or the fade can't
    // break it twice.
    bIsEnabled = false;
    LevelManager::Hub().PreRunObstacleBroken(this);

    if (engine::Object* vfx = PoolingManager::Get().GetPooledObject(strLayerVFXDestroySplash)) {
        vfx->transform().SetPosition(transform().position() + engine::Vec3{0, 0.5f, 0});
        vfx->SetActive(true);
    }

    // Towards opaque green from the material's own colour; the block's transform owns the
    // tween, so a block cleared mid-fade takes it along.
    scene()
        .tweens()
        .Value(0, 1, kBreakFadeSeconds,
               [this](float t) {
                   if (amrPrimary.empty() || !amrPrimary.front()) return;
                   // The start colour is read from the shared material, which the fade never
                   // writes, so it stays fixed: white at t = 0.5 gives (0.5, 1, 0.5).
                   const auto& mat = amrPrimary.front()->sharedMaterial();
                   engine::Color c0 = mat ? mat->color() : engine::Color::Clear();
                   SetPrimaryColor(engine::Color::Lerp(c0, engine::Color{0, 1, 0, 1}, t));
               })
        .SetLink(&transform())
        .OnComplete([this] {
            LevelManager::Hub().PreRunObstacleDestroyed(this);
            if (col) col->SetEnabled(false);
        });
}

}  // namespace game
