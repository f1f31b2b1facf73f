#pragma once
// One block of a level-end line (or a bonus block on the run). Laser hits charge it; a full
// block melts flat, pops its money model, pays and lets the runner through. Touching a block
// that is not full stops the run at its line.
#include <string>

#include "engine/core/component.h"
#include "engine/event/event.h"
#include "engine/render/material.h"
#include "game/core/physics_layers.h"
#include "game/level/runner_contact.h"
#include "game/runner/laser_target.h"

namespace engine {
class BoxCollider;
class Collider;
class ElasticDeformer;
class MeltDeformer;
class MeshRenderer;
class Object;
class TextLabel;
class Transform;
class WaveDeformer;
}  // namespace engine

namespace game {

class LevelEndLineItemController : public RunnerContact, public LaserTarget {
  public:
    // What a template that builds the block already holds, so waking up needs no search.
    struct Parts {
        engine::TextLabel* label = nullptr;
        engine::MeltDeformer* melt = nullptr;
        engine::WaveDeformer* wave = nullptr;
        engine::ElasticDeformer* elastic = nullptr;
    };
    LevelEndLineItemController() = default;
    explicit LevelEndLineItemController(const Parts& parts)
        : tmpLabel(parts.label),
          meltDeformer(parts.melt),
          waveDeformer(parts.wave),
          elasticDeformer(parts.elastic) {}

    static inline const std::string strColor = "_Color";
    static inline const std::string strLayerVFXLevelEndItemSplash = "VFX_Level_End_Item_Splash";
    static inline const std::string strLayerVFXMoneySplash = "VFX_Money_Splash";
    static constexpr float kColliderWorldHeight = 5;  // the trigger stays this tall, squashed
    static constexpr float kHapticInterval = 0.1f;    // seconds between light pulses from hits

    engine::Event<LevelEndLineItemController*> OnPlayerHitLevelEndLineItem;

    bool bIsEnabled = false;
    bool bIsLevelRunItem = false;
    engine::TextLabel* tmpLabel = nullptr;         // else the first text among the children
    engine::MeltDeformer* meltDeformer = nullptr;  // else the first among the children
    engine::WaveDeformer* waveDeformer = nullptr;  // else the first among the children
    engine::ElasticDeformer* elasticDeformer = nullptr;
    engine::Transform* trPriceModel = nullptr;
    engine::MeshRenderer* mr = nullptr;  // else the object's own
    engine::Collider* mc = nullptr;      // the block's solid shape
    engine::BoxCollider* bc = nullptr;   // the trigger the runner meets; else the object's own
    engine::MaterialPropertyBlock mpb;
    float fCapacity = 2;
    float fFillAmount = 0;
    float fPainterHeightMin = 0;
    float fPainterHeightMax = 3.6f;
    float fLastHapticTime = 0;  // game seconds
    // The melt-down has run: a block pays once, whichever path filled it.
    bool bIsFulledHandled = false;

    void Awake() override;
    void OnEnable() override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool bEnable) { bIsEnabled = bEnable; }
    bool IsLevelRunItem() const { return bIsLevelRunItem; }
    void SetLevelRunItem(bool b) { bIsLevelRunItem = b; }
    float GetCapacity() const { return fCapacity; }
    void SetCapacity(float f) { fCapacity = f; }
    void IncreaseCapacity(float f) { fCapacity += f; }
    float GetFillAmount() const { return fFillAmount; }
    float GetFillPercent() const;
    bool IsFulled() const { return fCapacity <= fFillAmount; }
    void SetText(const std::string& str);
    void SetColor(engine::Color col);

    void SetFillAmount(float f);
    void IncreaseFillAmount(float f);
    void InjectPower();
    void UpdateIndicators(float f);

    void OnFirstTouchOccured();
    // Raises the hub's hit, then charges, while enabled.
    void OnLaserHit(LaserBeamController& laserBeam) override;
    int LaserLayer() const override { return PhysicsLayer::kLevelEndLineItem; }
    LaserHitClock LaserClock() const override { return LaserHitClock::LevelEndLineItemValue; }
    float LaserHitInterval(const LevelManager& lm) const override;

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    void OnFillAmountChanged(float f);
    void OnFulled();
    void PopPriceModel();
    void Pay();
};

}  // namespace game
