#pragma once
// One option of a gate: an upgrade with a signed amount that the runner's lasers charge to
// full. A full option takes the positive or negative colour and can be run through for its
// effect; further hits raise its amount by one each.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "game/core/physics_layers.h"
#include "game/level/runner_contact.h"
#include "game/runner/laser_target.h"

namespace engine {
class MeshRenderer;
class Object;
class SpriteRenderer;
class TextLabel;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class GateController;
enum class GateOperationType : int {
    ExtraRange = 0,
    ExtraFireRate = 1,
    ExtraPower = 2,
    DoubleShot = 3,
    SpreadShot = 4,
};

class GateOptionController : public RunnerContact, public LaserTarget {
  public:
    static inline const std::string strColorMain = "_Color";
    static inline const std::string strPercent = "%";
    static inline const std::string strDissvolvePower = "_DissolvePower";
    static inline const std::string strPostfixExtraRange = "RANGE";
    static inline const std::string strPostfixExtraFireRate = "FIRE RATE";
    static inline const std::string strPostfixExtraPower = "LASER POWER";
    static inline const std::string strPostfixDoubleShot = "DOUBLE LASERS";
    static inline const std::string strPostfixSpreadShot = "SPREAD LASERS";
    static constexpr float kHapticInterval = 0.1f;     // seconds between light pulses from hits
    static constexpr float kFlashSeconds = 0.25f;      // each half of a hit's colour flash
    static constexpr float kFullSliderSeconds = 0.1f;  // the slider reaches a full charge fast
    static constexpr float kRustWhenFull = 0.25f;      // dissolve value of a full option
    static constexpr engine::Color kFrameColor{65.0f / 255, 65.0f / 255, 65.0f / 255, 1};

    float fDissvolveMin = 0.35f;
    float fDissvolveMax = 1;
    GateOperationType operationType = GateOperationType::ExtraRange;
    int nOperationCoefficient = 0;
    engine::MeshRenderer* meshRenderer = nullptr;  // the panel
    engine::MeshRenderer* meshRenderer_Header = nullptr;
    engine::MeshRenderer* meshRenderer_Frame = nullptr;
    engine::MeshRenderer* meshRenderer_FrameRustLayer = nullptr;  // reads "_DissolvePower"
    engine::TextLabel* textHeader = nullptr;
    engine::TextLabel* textCoefficient = nullptr;
    engine::SpriteRenderer* spriteRenderer = nullptr;  // the operation icon
    GateController* gate = nullptr;                    // among the parents, found on creation
    float fCapacity = 100;
    float fFillAmount = 0;
    engine::Object* goIndicatorsCanvas = nullptr;  // world-space canvas of the charge display
    engine::ui::Slider* sliderChargeLevel = nullptr;
    engine::ui::Text* textChargePercent = nullptr;
    engine::Object* goOnboardingText = nullptr;  // shown on the first level only
    float fLastHapticTime = -1;                  // game seconds; the first hit always pulses

    // The full-charge step has run. It runs once per option, whichever path filled it.
    bool bIsFulledHandled = false;
    bool bIsBuilding = false;  // an option built full was not charged by the player: no pulse
    // The panel colour SetMaterial chose last: a flash leaves from it and comes back to it, so
    // hits landing mid-flash never drift the colour.
    engine::Color colState = engine::Color::White();
    bool bIsPassed = false;  // the runner went through; the panel fades out

    void Awake() override;

    void SetOperationType(GateOperationType ot);
    GateOperationType GetOperationType() const { return operationType; }
    void SetCoefficient(int i);
    void IncreaseCoefficient(int n) { SetCoefficient(nOperationCoefficient + n); }
    int GetCoefficient() const { return nOperationCoefficient; }
    std::string GetOperatorPrefix(bool bFirst) const;

    void SetCapacity(float f);
    void IncreaseCapacity(float f);
    float GetCapacity() const { return fCapacity; }
    void SetFillAmount(float f, bool bTriggerEvents);
    void IncreaseFillAmount(float f, bool bTriggerEvents);
    float GetFillAmount() const { return fFillAmount; }
    float GetFillPercent() const;
    bool IsFulled() const { return fCapacity <= fFillAmount; }

    void InjectPower();
    void UpdateChargeLevelSlider(float fMin, float fMax, float fVal);
    void UpdateIndicators() { UpdateChargeLevelSlider(0, 1, GetFillPercent()); }
    void UpdateVisuals() { UpdateChargeLevelSlider(0, 1, GetFillPercent()); }
    void SetMaterial();
    void SetIcon();

    // The runner went through this (full) option.
    void OnPlayerHitGate();

    // Its gate was passed through this option: the option sinks away.
    void OnGateTriggered();
    // Raises the hub's hit, then charges and flashes.
    void OnLaserHit(LaserBeamController& laserBeam) override;
    int LaserLayer() const override { return PhysicsLayer::kGate; }
    LaserHitClock LaserClock() const override { return LaserHitClock::GateValue; }
    float LaserHitInterval(const LevelManager& lm) const override;

    // "_DissolvePower" of the rust layer for a charge fraction t (clamped to 0..1).
    float DissolveFor(float t) const;
    // The colour a hit flashes the panel to, from the panel's state colour.
    static engine::Color FlashColorOf(engine::Color c);

  protected:
    void OnRunnerContact(engine::Object& runnerPart) override;

  private:
    void OnFillAmountChanged(float f);
    void OnFulled();
    void SetRust(float t);
    void Flash();
    void SetPanelColor(engine::Color c);
    engine::Color PanelColor() const;
    void SetRendererColor(engine::MeshRenderer* mr, engine::Color c);

    engine::MaterialPropertyBlock mpb;
    engine::TweenHandle hSlider, hRust, hFlash;
};

// Starting charge fraction of an option on level nLevel, drawn from the shared generator.
// Levels from 8 on draw a band first; weak stored power or fire rate (below 10) narrows it.
float DrawStartingChargeFraction(int nLevel, int nPowerLevel, int nFireRateLevel);

}  // namespace game
