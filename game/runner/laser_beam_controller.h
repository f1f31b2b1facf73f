#pragma once
// One laser gun of a sub-character: a two-point beam from the gun forward to whatever it
// meets, up to the current range. Each physics step it casts a ray and hands a hit to the
// LaserTarget on the collider it met, at most once per hit interval for each kind of target.
// What a hit does is the target's business; the beam's own power only picks its colour and
// width.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/render/mat4.h"
#include "game/core/stage.h"
#include "game/runner/laser_target.h"

namespace engine {
class LineRenderer;
class Object;
class ParticleSystem;
}  // namespace engine

namespace game {

class LevelEndLineController;

class LaserBeamController : public engine::Component {
  public:
    engine::Handle<engine::Object> HitEffect;  // stands where the beam ends
    float HitOffset = 0;                       // off the hit surface along its normal
    bool useLaserRotation = false;          // the hit effect turns with the beam, not the surface
    engine::LineRenderer* Laser = nullptr;  // on this object, two points
    float MainTextureLength = 1;            // texture repeats per world unit of beam
    float NoiseTextureLength = 1;
    engine::Vec4 Length{1, 1, 1, 1};                 // x main repeat, z noise repeat
    bool LaserSaver = false;                         // the line has been switched on
    bool UpdateSaver = false;                        // while set no ray is cast
    bool bIsEnabled = false;                         // firing
    std::vector<engine::ParticleSystem*> Effects;    // on the beam and below it
    std::vector<engine::ParticleSystem*> Hit;        // on the hit effect and below it
    std::vector<engine::ParticleSystem*> apsSparks;  // coloured paler
    int nInitialPowerLevel = 0;                      // from the batteries of the gun's column
    float fMeltableLastHitTime = 0;  // game seconds of the last reported hit per kind
    float fCollectibleLastHitTime = 0;
    float fGateValueLastHitTime = 0;
    float fLevelEndLineItemValueLastHitTime = 0;
    engine::RaycastHit hit;
    bool bIsHitExists = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void SetEnabled(bool bEnable);
    bool IsEnabled() const { return bIsEnabled; }
    int GetInitialPowerLevel() const { return nInitialPowerLevel; }
    void SetInitialPowerLevel(int n);
    int GetAdditivePowerLevel() const;
    float CalculateRange() const;

    // Headless, the line is placed every frame only when a script lists the world between
    // frames (taken at Awake); otherwise the world listing asks for it with PlaceLineNow.
    static inline bool bLinesListed = false;
    // Puts the line where the last frame left it, if a headless frame left it unplaced: the
    // world listing asks before it reads the line.
    void PlaceLineNow();

    void UpdateColors();
    void SetColors(engine::Color col);
    void UpdateLaserBeamLineRenderer(engine::Color col, int nCummulativePowerLevel);

    // The beam's width multiplier at a power level, with A power per colour step.
    static float WidthMultiplier(int nPowerLevel, float fColorLevelPowerAmount);
    // How many beam widths its glow spreads across at a power level: it grows with the beam.
    static float GlowWidths(int nPowerLevel, float fColorLevelPowerAmount);
    static constexpr float kHitFlareOfGlow = 2.0f;  // the flare where it strikes, to its glow

    // Hub handlers.
    void OnStageChanged(Stage stage);
    void OnPlayerStoppedAtLevelEndLine(LevelEndLineController* levelEndLine, int nDamageLevel);
    void OnPowerLevelUpgraded(int nNewLevel, float fCost);
    void OnExtraPowerIncreased();

  private:
    void CollectEffects();
    void ReportHit(engine::Collider& collider);
    // True when the hit interval has passed since `fLastHitTime`; then it becomes now.
    static bool IntervalPassed(float& fLastHitTime, float fNow, float fInterval);
    float& LastHitTime(LaserHitClock clock);
    float ColorLevelPowerAmount() const;

    bool bDrawn = false;          // a front end draws the frames (taken at Awake)
    bool bLineEachFrame = false;  // drawn or listed: placed in every frame's LateUpdate

    // What the last frame's line shows: firing, and the range it reaches when it meets nothing.
    struct LineShown {
        bool bEnabled = false;
        float fRange = 0;
    };
    LineShown lineShown_;
    bool bLineDue_ = false;  // a headless frame left the line for PlaceLineNow
    void PlaceLine();

    // CalculateRange's answer and what it was worked out from: the range is read twice a
    // frame and changes only with the store, the extra range or the level's tuning.
    struct RangeInputs {
        uint64_t nStoreStamp = 0;
        int nExtraRange = 0;
        std::array<uint32_t, 3> aMetaBits{};  // min, increase per level, max, bit for bit
        bool operator==(const RangeInputs&) const = default;
    };
    mutable RangeInputs rangeInputs;
    mutable float fRange = 0;
    mutable bool bRangeKnown = false;
};

}  // namespace game
