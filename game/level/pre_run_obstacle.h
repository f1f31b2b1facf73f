#pragma once
// One numbered block of the pre-run road. A battery of at least its level breaks it: the
// block fades to green, then reports itself destroyed and stops blocking.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"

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
    static inline const std::string strLayerMergeable = "Mergeable";
    static constexpr float kBreakFadeSeconds = 0.5f;

    engine::Rigidbody* rb = nullptr;
    engine::Collider* col = nullptr;  // switched off once broken
    engine::TextLabel* tmpLevelLabel = nullptr;
    int nPrimaryMatIndex = 0;
    std::vector<engine::MeshRenderer*> amrPrimary;  // coloured by level
    int nLevel = 1;
    bool bIsEnabled = false;
    int nLayerMergeable = -1;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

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

    void OnMergeableTriggeredPreRunObstacle(MergeableController* mergeable,
                                            PreRunObstacle* preRunObstacle);

  private:
    void Subscribe(bool on);
    void SetPrimaryColor(engine::Color c);
    engine::MaterialPropertyBlock mpb;
};

}  // namespace game
