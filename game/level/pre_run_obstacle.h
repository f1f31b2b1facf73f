#pragma once
// One numbered block of the pre-run road. A battery of at least its level breaks it: the
// block fades to green, then reports itself destroyed and stops blocking. The battery that
// runs into it tells it so directly.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "game/core/physics_layers.h"

namespace engine {
class Collider;
class MeshRenderer;
class Rigidbody;
class TextLabel;
}  // namespace engine

namespace game {

class MergeableController;

class PreRunObstacle : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";
    static inline const std::string strLayerVFXDestroySplash = "VFX_Collectible_Destroy_Splash";
    static constexpr float kBreakFadeSeconds = 0.5f;

    engine::Rigidbody* rb = nullptr;
    engine::Collider* col = nullptr;  // switched off once broken
    engine::TextLabel* tmpLevelLabel = nullptr;
    int nPrimaryMatIndex = 0;
    std::vector<engine::MeshRenderer*> amrPrimary;  // coloured by level
    int nLevel = 1;
    bool bIsEnabled = false;
    int nLayerMergeable = PhysicsLayer::kMergeable;

    void OnEnable() override;

    void SetLevel(int n);
    void IncreaseLevel(int n);
    int GetLevel() const { return nLevel; }
    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool bEnable) { bIsEnabled = bEnable; }

    void OnLevelChanged(int) { UpdateIndicators(); }
    void UpdateIndicators();
    void UpdateLabel() { SetLevelLabel(nLevel); }
    void UpdateVisuals() { UpdateObjectColors(); }
    void SetLevelLabel(int n);
    void UpdateObjectColors();

    // A battery ran into this block (after the hub heard of it).
    void OnMergeableTriggered(const MergeableController& mergeable);

  private:
    void SetPrimaryColor(engine::Color c);
    engine::MaterialPropertyBlock mpb;
};

}  // namespace game
