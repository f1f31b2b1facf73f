/*
 * Runs one option of a gate: charge and amount are the state, and panel colour, rust, slider and
 * labels are redrawn from them. A laser hit goes from OnLaserHit to InjectPower, which adds charge
 * until the option is full and raises the amount after that; reaching full runs OnFulled once. A
 * runner's contact with a full option goes to the gate, which closes, tells the hub and calls back
 * OnGateTriggered. Store a new charge or amount before redrawing, because the visual steps read
 * the fields, not arguments.
 */
#include "game/level/gate_option_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/random/random.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/ui/widgets.h"
#include "game/audio/haptics_helper.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_percent_text.h"
#include "game/level/level_spawner.h"
#include "game/storage/inventory_manager.h"

namespace game {

namespace {
// Fill over capacity in 0..1; a capacity of zero or less is full as soon as the fill reaches it.
float Ratio(float fFill, float fCapacity) {
    // The negated test also sends a NaN capacity here, which gives 0 and keeps NaN out of the
    // slider and the rust.
    if (!(fCapacity > 0)) return fFill >= fCapacity ? 1.0f : 0.0f;
    return engine::Clamp01(fFill / fCapacity);
}

}  // namespace

float DrawStartingChargeFraction(int nLevel, int nPowerLevel, int nFireRateLevel) {
    float lo = 0.70f, hi = 0.85f;  // level 5, and levels below 1
    switch (nLevel) {
        case 1:
            lo = 0.77f, hi = 0.95f;
            break;
        case 2:
            lo = 0.75f, hi = 0.90f;
            break;
        case 3:
            lo = 0.75f, hi = 0.85f;
            break;
        case 4:
            lo = 0.75f, hi = 0.80f;
            break;
        case 6:
            lo = 0.70f, hi = 0.80f;
            break;
        case 7:
            lo = 0.70f, hi = 0.75f;
            break;
        default:
            break;
    }
    // Five percent of draws fall in each of the first three bands and the rest in the last. A draw
    // of 0.12 gives 0.50..0.80, but with a power level of 9 it ends as 0.75..0.85. The band is
    // drawn even when it is then replaced, so these levels always take two numbers from the
    // generator and lower ones take one.
    if (nLevel >= 8) {
        float r = engine::Random::value();
        if (r <= 0.05f)
            lo = 0.25f, hi = 0.65f;
        else if (r <= 0.10f)
            lo = 0.40f, hi = 0.87f;
        else if (r <= 0.15f)
            lo = 0.50f, hi = 0.80f;
        else
            lo = 0.65f, hi = 0.80f;
        // Deep discharges only once the player can afford to charge them.
        if (nPowerLevel < 10 || nFireRateLevel < 10) lo = 0.75f, hi = 0.85f;
    }
    return engine::Random::Range(lo, hi);
}

void GateOptionController::Awake() {
    // Starts at the option's own object and stops at the nearest gate. With none found, gate stays
    // null and OnRunnerContact ignores the runner.
    for (engine::Transform* t = &transform(); t && !gate; t = t->parent())
        gate = t->object().GetComponent<GateController>();

    const int nLevel = LevelManager::Get().datas->nLevelNumber;
    const InventoryManager& inv = InventoryManager::Get();
    const int nPower = inv.GetPowerLevel(), nFireRate = inv.GetFireRateLevel();

    // Default limits, used when the level has no spawner to supply its own table.
    static const LevelContentTable kShipped;
    const LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    const LevelContentTable& c = spawner ? spawner->levelContent : kShipped;
    bIsBuilding = true;
    // The capacity comes before the charge, which is a fraction of it: 0.8 of a capacity of 100
    // starts at 80.
    SetCapacity(static_cast<float>(
        engine::Random::RangeInclusive(c.nGateOptionCapacityMin, c.nGateOptionCapacityMax)));
    fFillAmount = DrawStartingChargeFraction(nLevel, nPower, nFireRate) * fCapacity;
    OnFillAmountChanged(fFillAmount);
    // About half of the options start full.
    if (engine::Random::value() >= c.fGateOptionStartsFullFrom) {
        // SetCapacity alone never runs OnFulled, so the charge is set again with events on to take
        // the full-charge step.
        SetCapacity(1);
        SetFillAmount(1, true);
    }
    bIsBuilding = false;
    if (goOnboardingText) goOnboardingText->SetActive(nLevel < 2);
    // The rust is set directly, as only a hit animates it. SetMaterial is still needed for an
    // option that is not full, which OnFulled has not coloured.
    SetRust(GetFillPercent());
    SetMaterial();
}

// Operation and amount

void GateOptionController::SetOperationType(GateOperationType ot) {
    // Only the icon is placed here. The header, and whether icon or amount shows, follow from
    // SetCoefficient, so call that after changing the type.
    operationType = ot;
    SetIcon();
}

std::string GateOptionController::GetOperatorPrefix(bool /*bFirst*/) const {
    // Zero takes the minus, just as SetMaterial gives a full option with amount zero the negative
    // colour.
    return nOperationCoefficient > 0 ? "+" : "-";
}

void GateOptionController::SetCoefficient(int i) {
    nOperationCoefficient = i;
    std::string strHeader;
    switch (operationType) {
        case GateOperationType::ExtraRange:
        case GateOperationType::ExtraFireRate:
        case GateOperationType::ExtraPower:
            strHeader = operationType == GateOperationType::ExtraRange ? strPostfixExtraRange
                        : operationType == GateOperationType::ExtraFireRate
                            ? strPostfixExtraFireRate
                            : strPostfixExtraPower;
            // The amount takes the icon's place.
            if (spriteRenderer) spriteRenderer->object().SetActive(false);
            if (textCoefficient) {
                engine::Transform& tr = textCoefficient->transform();
                tr.object().SetActive(true);
                tr.SetLocalPosition({0, 1.75f, tr.localPosition().z});
                tr.SetLocalScale({1.5f, 1.5f, 1.5f});
            }
            break;
        case GateOperationType::DoubleShot:
        case GateOperationType::SpreadShot:
            strHeader = operationType == GateOperationType::DoubleShot ? strPostfixDoubleShot
                                                                       : strPostfixSpreadShot;
            if (textCoefficient) textCoefficient->object().SetActive(false);
            if (spriteRenderer) spriteRenderer->object().SetActive(true);
            break;
    }
    if (textHeader) textHeader->SetText(strHeader);
    // Negative numbers bring their own sign: 3 reads "+3", 0 reads "0" and -2 reads "-2".
    if (textCoefficient)
        textCoefficient->SetText(i <= 0 ? std::to_string(i) : "+" + std::to_string(i));
    // The sign may have changed: a full option going from 0 to 1 turns from the negative to the
    // positive colour.
    SetMaterial();
}

void GateOptionController::SetIcon() {
    if (!spriteRenderer) return;
    if (operationType != GateOperationType::DoubleShot &&
        operationType != GateOperationType::SpreadShot)
        return;
    engine::Transform& tr = spriteRenderer->transform();
    engine::Vec3 p = tr.localPosition();
    tr.SetLocalPosition({0, p.y, p.z});
}

// Charge

float GateOptionController::GetFillPercent() const {
    return Ratio(fFillAmount, fCapacity);
}

void GateOptionController::SetCapacity(float f) {
    fCapacity = f;
    // Moves the slider only. A capacity lowered to the charge or below makes IsFulled true at
    // once, but OnFulled waits for a charge change with events on.
    UpdateChargeLevelSlider(0, 1, Ratio(fFillAmount, f));
}

void GateOptionController::IncreaseCapacity(float f) {
    SetCapacity(fCapacity + f);
}

void GateOptionController::SetFillAmount(float f, bool bTriggerEvents) {
    // Not clamped to the capacity, unlike IncreaseFillAmount. Without events neither the slider
    // nor OnFulled follows.
    fFillAmount = f;
    if (bTriggerEvents) OnFillAmountChanged(f);
}

void GateOptionController::IncreaseFillAmount(float f, bool bTriggerEvents) {
    if (IsFulled()) return;
    fFillAmount = std::min(fFillAmount + f, fCapacity);
    if (bTriggerEvents) OnFillAmountChanged(fFillAmount);
}

void GateOptionController::OnFillAmountChanged(float f) {
    if (f >= fCapacity) OnFulled();
    UpdateChargeLevelSlider(0, 1, GetFillPercent());
}

void GateOptionController::OnFulled() {
    if (bIsFulledHandled) return;
    // Set before the hub is told, so a listener that changes the charge cannot start this step
    // again.
    bIsFulledHandled = true;
    LevelManager::Hub().GateOptionCapacityFulled(this);
    SetCoefficient(nOperationCoefficient);  // the panel turns positive or negative
    if (goIndicatorsCanvas) {
        engine::Transform& tr = goIndicatorsCanvas->transform();
        auto& tweens = scene().tweens();
        tweens.Complete(&tr);
        // The slider reaches full within 0.1 s, so the full charge is seen before the canvas
        // starts shrinking at 0.75 s.
        tweens.Scale(tr, 0.0f, 0.5f).SetDelay(0.75f).SetEase(engine::Ease::InOutBack);
    }
    if (!bIsBuilding) HapticsHelper::ShortStrongPulse();
}

void GateOptionController::UpdateChargeLevelSlider(float fMin, float fMax, float fVal) {
    if (!sliderChargeLevel) return;
    // Gliding for one hit interval keeps the slider moving from hit to hit under steady fire.
    float fDuration = LevelManager::Get().CalculateGateValueHitInterval();
    if (fVal >= 1) fDuration = std::min(fDuration, kFullSliderSeconds);
    auto& tweens = scene().tweens();
    tweens.Kill(hSlider);  // the newest goal wins
    // Starts from the value on show, so a new goal in mid-glide causes no jump.
    hSlider = tweens
                  .Value(sliderChargeLevel->value(), fVal, fDuration,
                         [this, fMin, fMax](float x) {
                             sliderChargeLevel->SetMinValue(fMin);
                             sliderChargeLevel->SetMaxValue(fMax);
                             sliderChargeLevel->SetValue(x);
                             if (textChargePercent) textChargePercent->text = GatePercentText(x);
                         })
                  .SetLink(&transform());
}

void GateOptionController::InjectPower() {
    const LevelManager& lm = LevelManager::Get();
    const float a = lm.CalculateCurrentFillAmount();
    const float d = lm.CalculateGateValueHitInterval();
    // The hit that fills the option does not raise its amount: at 95 of 100 a hit worth 10 stops
    // at 100, and the next one adds 1 to the amount.
    if (IsFulled()) {
        SetCoefficient(nOperationCoefficient + 1);
    } else {
        fFillAmount = std::min(fFillAmount + a, fCapacity);
        OnFillAmountChanged(fFillAmount);
    }
    auto& tweens = scene().tweens();
    tweens.Kill(hRust);
    // The rust runs one hit ahead. With the charge now 50 of 100 and hits worth 10, it moves from
    // 0.5 to 0.6, which is where the next hit starts it.
    hRust = tweens
                .Value(Ratio(fFillAmount, fCapacity), Ratio(fFillAmount + a, fCapacity), d,
                       [this](float t) { SetRust(t); })
                .SetLink(&transform());
}

float GateOptionController::DissolveFor(float t) const {
    t = engine::Clamp01(t);
    // With the default bounds an empty option gives 1 and a half charge 0.675. Just short of full
    // it nears 0.35, then drops to 0.25 at full.
    float v = fDissvolveMax + (fDissvolveMin - fDissvolveMax) * t;
    // At a full charge v is the lower bound itself, whatever the rounding says.
    return t < 1 && v > fDissvolveMin ? v : kRustWhenFull;
}

void GateOptionController::SetRust(float t) {
    if (!meshRenderer_FrameRustLayer) return;
    // One block serves all the renderers, so it is loaded from this one first; otherwise values
    // left from another would be written here.
    meshRenderer_FrameRustLayer->GetPropertyBlock(mpb);
    mpb.SetFloat(strDissvolvePower, DissolveFor(t));
    meshRenderer_FrameRustLayer->SetPropertyBlock(mpb);
}

// Looks

void GateOptionController::SetRendererColor(engine::MeshRenderer* mr, engine::Color c) {
    if (!mr) return;
    mr->GetPropertyBlock(mpb);
    mpb.SetColor(strColorMain, c);
    mr->SetPropertyBlock(mpb);
}

void GateOptionController::SetPanelColor(engine::Color c) {
    SetRendererColor(meshRenderer, c);
}

engine::Color GateOptionController::PanelColor() const {
    if (!meshRenderer) return colState;
    return meshRenderer->EffectiveColor(engine::PropertyToId(strColorMain), 0);
}

void GateOptionController::SetMaterial() {
    const LevelManager& lm = LevelManager::Get();
    engine::Color c = lm.colGateDischarged;
    if (IsFulled()) c = nOperationCoefficient > 0 ? lm.colGatePositive : lm.colGateNegative;
    engine::Hsv hsv = engine::RgbToHsv(c);
    // The header takes the panel's hue at three quarters of its brightness.
    hsv.v *= 0.75f;
    colState = c;
    // A flash in flight would end on the colour it left from; the new state takes over now.
    scene().tweens().Kill(hFlash);
    hFlash = {};
    SetPanelColor(c);
    SetRendererColor(meshRenderer_Header, engine::HsvToRgb(hsv, true));
    SetRendererColor(meshRenderer_Frame, kFrameColor);
}

engine::Color GateOptionController::FlashColorOf(engine::Color c) {
    engine::Hsv hsv = engine::RgbToHsv(c);
    // Black has no saturation to lower and would not change, so it flashes to half brightness.
    // Other colours go paler: a saturation of 0.8 becomes 0.2.
    if (c == engine::Color::Black()) return engine::HsvToRgb({hsv.h, hsv.s, 0.5f}, true);
    return engine::HsvToRgb({hsv.h, hsv.s * 0.25f, hsv.v}, true);
}

void GateOptionController::Flash() {
    // After the pass OnGateTriggered fades the panel, and a flash would fight over the same
    // colour.
    if (!meshRenderer || bIsPassed) return;
    auto& tweens = scene().tweens();
    tweens.Kill(hFlash);
    auto get = [this] { return PanelColor(); };
    auto set = [this](engine::Color c) { SetPanelColor(c); };
    hFlash = tweens.ColorTo(meshRenderer, get, set, FlashColorOf(colState), kFlashSeconds)
                 .From(colState)
                 .SetLink(&transform())
                 .OnComplete([this, get, set] {
                     // The way back replaces the handle, so killing hFlash stops whichever half is
                     // running.
                     hFlash = scene()
                                  .tweens()
                                  .ColorTo(meshRenderer, get, set, colState, kFlashSeconds)
                                  .SetLink(&transform());
                 });
}

// Laser hits and the runner

float GateOptionController::LaserHitInterval(const LevelManager& lm) const {
    // The same interval times the slider and the rust, so both arrive as the next hit is due.
    return lm.CalculateGateValueHitInterval();
}

void GateOptionController::OnLaserHit(LaserBeamController& laserBeam) {
    LevelManager::Hub().LaserGateOptionHit(this, &laserBeam);
    InjectPower();

    auto& tweens = scene().tweens();
    // Finishes the previous punch first, so quick hits do not add up to a lasting change of scale.
    tweens.Complete(&transform(), true);
    tweens.PunchScale(transform(), {0.01f, 0.01f, 0.01f}, 0.25f, 10, 1);
    // Comes after InjectPower, whose SetMaterial call may change colState and kills a running
    // flash.
    Flash();

    const float now = engine::Time::time();
    // Pulses in between are dropped, not queued: of hits at 0, 0.04, 0.08 and 0.12 s only the
    // first and last are felt.
    if (now - fLastHapticTime >= kHapticInterval) {
        fLastHapticTime = now;
        HapticsHelper::ShortLightPulse();
    }
}

void GateOptionController::OnRunnerContact(engine::Object& /*runnerPart*/) {
    // An option short of full has no effect when run through. Once one is taken the gate is
    // disabled, so contacts by the runner's other parts end here.
    if (!gate || !gate->IsEnabled() || !IsFulled()) return;
    OnPlayerHitGate();
}

void GateOptionController::OnPlayerHitGate() {
    HapticsHelper::ShortStrongPulse();
    // When this returns, the gate is closed, the hub has been told and OnGateTriggered has started
    // its tweens on this same transform, before the Complete below.
    if (gate) gate->OnPlayerHitGate(this);
    auto& tweens = scene().tweens();
    tweens.Complete(&transform(), true);
    tweens.ScaleY(transform(), 1.25f, 0.5f).SetEase(engine::Ease::InOutBack);
}

void GateOptionController::OnGateTriggered() {
    // Set before the flash is killed, so hits that still land cannot start another.
    bIsPassed = true;
    auto& tweens = scene().tweens();
    tweens.Kill(hFlash);
    hFlash = {};
    engine::Transform& tr = transform();
    tweens.ScaleY(tr, 1.25f, 0.5f).SetEase(engine::Ease::OutSine).OnComplete([this] {
        scene().tweens().LocalMoveY(transform(), -25.0f, 0.5f).SetEase(engine::Ease::InBack);
    });
    // This fade's handle is not kept in hFlash, so a later SetMaterial does not stop it.
    if (meshRenderer)
        tweens
            .ColorTo(
                meshRenderer, [this] { return PanelColor(); },
                [this](engine::Color c) { SetPanelColor(c); }, {1, 1, 1, 0.8f}, 0.5f)
            .SetLink(&transform());
}

}  // namespace game
