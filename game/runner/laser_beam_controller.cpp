/*
 * Casts a ray along the object's forward axis in the physics step, reports the struck object to
 * its laser target at a limited rate, and draws the beam from the same result later in the frame.
 * FixedUpdate leaves its answer in hit and bIsHitExists, which PlaceLine reads to choose between
 * ending at the surface and ending at full range. Separately, changes of power level run through
 * UpdateColors, which sets the particles' colour and the line's colour, width and glow. The
 * particle lists must be collected before that, since only listed systems are painted.
 */
#include "game/runner/laser_beam_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/bit_cast.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/random/random.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/store/store.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/storage/stored_int_range.h"
#include "game/ui/object_label_controller.h"
#include "game/util/drawn_frames.h"

namespace game {

namespace {

bool IsPlaying() {
    return GameMotor::Get().IsPlaying();
}

const LevelMetaDataSO& Meta() {
    return LevelManager::Get().levelMetaData;
}

// The power per colour step divides; one that cannot falls back to the record's own.
float UsableColorLevelPowerAmount(float A) {
    return std::isfinite(A) && A > 0 ? A : LevelMetaDataSO{}.fLaserBeamColorLevelUpdatePowerAmount;
}

// A float as its bits: equal bits, equal sums (a NaN or a signed zero included).
uint32_t Bits(float f) {
    return engine::BitCast<uint32_t>(f);
}

}  // namespace

void LaserBeamController::Awake() {
    bDrawn = FramesDrawn();
    // When nothing is drawn, the line is still placed every frame if listings are wanted;
    // otherwise PlaceLineNow does it on demand.
    bLineEachFrame = bDrawn || bLinesListed;
    Laser = object().GetComponent<engine::LineRenderer>();
    // PlaceLine writes points 0 and 1, so the line must have at least two.
    if (Laser && Laser->positionCount() < 2) Laser->SetPositionCount(2);
    CollectEffects();
}

void LaserBeamController::OnEnable() {
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnStageChanged, this, &LaserBeamController::OnStageChanged);
    Listen(hub.OnPlayerStoppedAtLevelEndLine, this,
           &LaserBeamController::OnPlayerStoppedAtLevelEndLine);
    Listen(hub.OnPowerLevelUpgraded, this, &LaserBeamController::OnPowerLevelUpgraded);
    Listen(hub.OnExtraPowerIncreased, this, &LaserBeamController::OnExtraPowerIncreased);
}

void LaserBeamController::CollectEffects() {
    // Both lists are emptied first because this runs in Awake and again in Start; without it each
    // system would be listed twice.
    Effects.clear();
    object().GetComponentsInChildren(Effects, true);
    Hit.clear();
    if (engine::Object* effect = HitEffect.Get()) effect->GetComponentsInChildren(Hit, true);
    // Sparks where it strikes are light, like the beam.
    for (engine::ParticleSystem* ps : Hit) ps->look.additive = true;
}

void LaserBeamController::Start() {
    // Again: a template sets its hit effect after the beam was created.
    CollectEffects();
    SetEnabled(false);
    // Must come after the second collection, so that systems found only now get the beam's colour
    // too.
    UpdateColors();
}

// --- Hub handlers ------------------------------------------------------------------------

void LaserBeamController::OnStageChanged(Stage stage) {
    if (stage != Stage::LevelRun) SetEnabled(false);
}

void LaserBeamController::OnPlayerStoppedAtLevelEndLine(LevelEndLineController* /*levelEndLine*/,
                                                        int /*nDamageLevel*/) {
    // Switches off the whole object, not just the beam, so neither the ray nor the line is updated
    // from here on.
    object().SetActive(false);
}

void LaserBeamController::OnPowerLevelUpgraded(int /*nNewLevel*/, float /*fCost*/) {
    UpdateColors();
}

void LaserBeamController::OnExtraPowerIncreased() {
    UpdateColors();
}

// --- State -------------------------------------------------------------------------------

void LaserBeamController::SetEnabled(bool bEnable) {
    // Turning the beam on only sets the flag; the particles start in PlaceLine once something is
    // hit. Turning it off stops them here, while the line itself shrinks to nothing at its next
    // placing.
    bIsEnabled = bEnable;
    if (bEnable) return;
    for (engine::ParticleSystem* ps : Hit)
        if (ps->isPlaying()) ps->Stop();
    for (engine::ParticleSystem* ps : Effects)
        if (ps->isPlaying()) ps->Stop();
}

void LaserBeamController::SetInitialPowerLevel(int n) {
    nInitialPowerLevel = n;
    UpdateColors();
}

int LaserBeamController::GetAdditivePowerLevel() const {
    const int nCummulative = LevelManager::Get().GetCummulativePowerLevel();
    // The sum stops at the limits of int instead of wrapping round, so a huge level cannot turn
    // negative and fall back to the first colour.
    return SaturatingAdd(nCummulative, nInitialPowerLevel);
}

float LaserBeamController::CalculateRange() const {
    const LevelManager& lm = LevelManager::Get();
    const LevelMetaDataSO& m = lm.levelMetaData;
    // Everything the range is worked out from, as a key for the kept answer. The floats are
    // compared as bits because a NaN never equals itself and would force a new calculation on
    // every call.
    const RangeInputs now{
        engine::Prefs::Get().stamp(),
        lm.datas->nExtraRange,
        {Bits(m.fRangeMin), Bits(m.fRangeIncreasePerRangeLevel), Bits(m.fRangeMax)}};
    if (bRangeKnown && now == rangeInputs) return fRange;
    const int nLevel = lm.GetCummulativeRangeLevel();
    // With a minimum of 10, 2 per level and a maximum of 15, level 2 gives 14 and level 3 gives
    // 15, not 16. A NaN or a negative result becomes 0 below.
    const float f = std::min(
        m.fRangeMin + m.fRangeIncreasePerRangeLevel * static_cast<float>(nLevel), m.fRangeMax);
    // A ray needs a length it can be cast with.
    fRange = std::isfinite(f) && f > 0 ? f : 0.0f;
    rangeInputs = now;
    bRangeKnown = true;
    return fRange;
}

// --- Physics step: the ray and the hits ----------------------------------------------------

bool LaserBeamController::IntervalPassed(float& fLastHitTime, float fNow, float fInterval) {
    // A test with a side effect: success also restarts the clock, so call it only when the hit
    // will be delivered. With a last hit at 1.0 and an interval of 0.25, a call at 1.2 fails and
    // one at 1.25 passes and stores 1.25.
    if (fNow - fLastHitTime < fInterval) return false;
    fLastHitTime = fNow;
    return true;
}

void LaserBeamController::FixedUpdate() {
    if (!IsPlaying()) return;
    // The beam's texture repeats are only seen.
    if (Laser && bDrawn) {
        if (engine::Material* mat = Laser->material(0)) {
            // The repeats along the beam come from the length PlaceLine last measured, so they
            // trail the line by up to a frame.
            mat->SetTextureScale("_MainTex", {Length.x, Length.y});
            mat->SetTextureScale("_Noise", {Length.z, Length.w});
        }
    }
    // Leaving here keeps the previous hit result. For a disabled beam that does no harm, as
    // PlaceLine tests the enabled state before it looks at the hit.
    if (!bIsEnabled || !Laser || UpdateSaver) return;

    const engine::Transform& tr = transform();
    const engine::Ray ray{tr.position(), tr.forward()};
    bIsHitExists =
        engine::Physics::Raycast(scene(), ray, CalculateRange(), engine::Physics::kAllLayers, hit);
    if (bIsHitExists && hit.collider) {
        // Before the first touch the ray is still cast, so the beam ends on surfaces, but no
        // target is told of it.
        if (LevelManager::Get().datas->bIsFirstTouchOccured) ReportHit(*hit.collider);
    }

    // LaserSaver makes this happen once: if the line renderer is switched off later, it is not
    // switched on again here.
    if (!Laser->enabled() && !LaserSaver) {
        LaserSaver = true;
        Laser->SetEnabled(true);
    }
}

// Returns a reference so that IntervalPassed can write the new time back. Targets with the same
// clock share it: moving the beam from one to another of that kind does not allow an earlier hit.
float& LaserBeamController::LastHitTime(LaserHitClock clock) {
    switch (clock) {
        case LaserHitClock::Collectible:
            return fCollectibleLastHitTime;
        case LaserHitClock::GateValue:
            return fGateValueLastHitTime;
        case LaserHitClock::LevelEndLineItemValue:
            return fLevelEndLineItemValueLastHitTime;
        case LaserHitClock::Meltable:
        case LaserHitClock::kCount:
            break;
    }
    return fMeltableLastHitTime;
}

void LaserBeamController::ReportHit(engine::Collider& collider) {
    engine::Object& target = collider.object();
    // The target of the layer the object sits on: an object carries one per layer at most.
    // A switched-off target hears nothing.
    auto report = [&](LaserTarget& t, const engine::Component& component) {
        // Tested before the interval, so a switched-off target does not use up the shared clock
        // and delay the next live one.
        if (!component.isActiveAndEnabled()) return;
        if (IntervalPassed(LastHitTime(t.LaserClock()), engine::Time::time(),
                           t.LaserHitInterval(LevelManager::Get())))
            t.OnLaserHit(*this);
    };
    // Mostly the object's first target is the one: its remembered lookup spares the casts.
    LaserTarget* first = target.GetComponent<LaserTarget>();
    if (!first) return;
    if (first->LaserLayer() == target.layer) {
        // Its component is the one that is the same whole object: no cast across the bases.
        const void* whole = dynamic_cast<const void*>(first);
        for (const auto& component : target.components())
            if (dynamic_cast<const void*>(component.get()) == whole) {
                report(*first, *component);
                return;
            }
    }
    // Reached when the first target belongs to another layer: the search goes through the
    // components for one that matches the object's present layer, and stops there even if its
    // interval has not passed.
    for (const auto& component : target.components()) {
        auto* t = dynamic_cast<LaserTarget*>(component.get());
        if (!t || t->LaserLayer() != target.layer) continue;
        report(*t, *component);
        return;
    }
}

// --- Drawing -------------------------------------------------------------------------------

void LaserBeamController::LateUpdate() {
    if (!IsPlaying() || !Laser) return;
    // Headless the line is only read by the world listing, between frames: what it would
    // show is kept and the line placed when asked.
    lineShown_ = {bIsEnabled, bIsEnabled && !bIsHitExists ? CalculateRange() : 0.0f};
    if (!bLineEachFrame) {
        bLineDue_ = true;
        return;
    }
    PlaceLine();
}

void LaserBeamController::PlaceLineNow() {
    // Does nothing unless LateUpdate has left a placing undone, so repeated calls between frames
    // place the line once.
    if (!bLineDue_) return;
    bLineDue_ = false;
    PlaceLine();
}

void LaserBeamController::PlaceLine() {
    const engine::Transform& tr = transform();
    const engine::Vec3 origin = tr.position();
    Laser->SetPosition(0, origin);
    if (!lineShown_.bEnabled) {
        // Both ends on the origin give a line of no length, which hides the beam without disabling
        // its renderer.
        Laser->SetPosition(1, origin);
        Laser->endFlare = 0;
        return;
    }

    // The sparks at the aim point are only seen: headless they stay where they are.
    engine::Object* effect = bDrawn ? HitEffect.Get() : nullptr;
    engine::Vec3 end;
    if (bIsHitExists) {
        end = hit.point;
        Laser->SetPosition(1, end);
        if (effect) {
            engine::Transform& et = effect->transform();
            et.SetPosition(hit.point + hit.normal * HitOffset);
            if (useLaserRotation) {
                et.SetRotation(tr.rotation());
            } else {
                // Facing along the surface normal; standing on the aim point leaves it as it was.
                const engine::Vec3 look = hit.point + hit.normal - et.position();
                if (look.Length() > 1e-5f) et.SetRotation(LookRotation(look));
            }
        }
        if (bDrawn) {
            for (engine::ParticleSystem* ps : Effects)
                if (!ps->isPlaying()) ps->Play();
            for (engine::ParticleSystem* ps : Hit)
                if (!ps->isPlaying()) ps->Play();
        }
        Laser->endFlare = Laser->glow * kHitFlareOfGlow;
    } else {
        Laser->endFlare = 0;
        end = origin + tr.forward() * lineShown_.fRange;
        Laser->SetPosition(1, end);
        if (effect) effect->transform().SetPosition(end);
        if (bDrawn)
            for (engine::ParticleSystem* ps : Hit)
                if (ps->isPlaying()) ps->Stop();
    }

    const float d = engine::Vec3::Distance(origin, end);
    // Repeats grow with the length, so the pattern keeps its size instead of stretching: at 2 per
    // unit, a beam of 10 units gets 20. The y and w parts are left alone.
    Length.x = MainTextureLength * d;
    Length.z = NoiseTextureLength * d;
}

// --- Colours -------------------------------------------------------------------------------

float LaserBeamController::ColorLevelPowerAmount() const {
    const float A = Meta().fLaserBeamColorLevelUpdatePowerAmount;
    const float usable = UsableColorLevelPowerAmount(A);
    // This also holds for a NaN, which differs from everything, so each replaced value is logged.
    if (usable != A)
        engine::Log(
            "<color='orange'>LaserBeamController</color>: "
            "fLaserBeamColorLevelUpdatePowerAmount = " +
            engine::FormatFloat(A) + " cannot be used; using " + engine::FormatFloat(usable));
    return usable;
}

float LaserBeamController::WidthMultiplier(int nPowerLevel, float fColorLevelPowerAmount) {
    const float A = UsableColorLevelPowerAmount(fColorLevelPowerAmount);
    // Grows from a quarter to full width over 20 colour steps and then stays. With 5 power per
    // step, level 50 is halfway to 100 and gives 0.25 + 0.75 * 0.5 = 0.625; a negative level gives
    // 0.25.
    return 0.25f + 0.75f * engine::Clamp01(static_cast<float>(nPowerLevel) / (20 * A));
}

float LaserBeamController::GlowWidths(int nPowerLevel, float fColorLevelPowerAmount) {
    // Undoes the width formula to get back the 0 to 1 progress, so glow and width reach their
    // limits at the same level. A width of 0.625 gives 0.5 and a glow of 3.75. A change to the
    // constants above must be made here too.
    const float t = (WidthMultiplier(nPowerLevel, fColorLevelPowerAmount) - 0.25f) / 0.75f;
    return 3 + 1.5f * t;
}

void LaserBeamController::UpdateColors() {
    const int P = GetAdditivePowerLevel();
    const float A = ColorLevelPowerAmount();

    engine::Color col = engine::Color::White();
    const LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    if (spawner && !spawner->aLevelThemes.empty()) {
        const std::vector<Color32>& table = spawner->aLevelThemes.front().acolLaserColors;
        if (!table.empty()) {
            const int nCount = static_cast<int>(table.size());
            // Compared before any cast: a huge quotient must not overflow the index.
            const double q = std::trunc(static_cast<double>(P) / static_cast<double>(A));
            int index = q < 0 ? 0 : static_cast<int>(std::min(q, static_cast<double>(nCount)));
            // Past the end of the table the colour is drawn at random from it. With 6 colours and
            // 5 power per step, level 12 takes index 2, while level 30 and above draw anew on each
            // update, so the colour may change even if the level has not.
            if (index >= nCount) index = engine::Random::Range(0, nCount);
            col = table[static_cast<size_t>(index)].ToColor();
        }
    }
    SetColors(col);
    UpdateLaserBeamLineRenderer(col, P);
}

void LaserBeamController::SetColors(engine::Color col) {
    for (engine::ParticleSystem* ps : Effects) ps->main.startColor = col;
    for (engine::ParticleSystem* ps : Hit) ps->main.startColor = col;
    engine::Hsv hsv = engine::RgbToHsv(col);
    // Less saturation at the same hue and brightness makes the sparks paler than the beam; white
    // has no saturation and stays white.
    hsv.s *= 0.7f;
    const engine::Color pale = engine::HsvToRgb(hsv);
    for (engine::ParticleSystem* ps : apsSparks)
        if (ps) ps->main.startColor = pale;
}

void LaserBeamController::UpdateLaserBeamLineRenderer(engine::Color col,
                                                      int nCummulativePowerLevel) {
    if (!Laser) return;
    // The same colour and full opacity at both ends, so the beam does not fade along its length.
    Laser->style.colorGradient.SetKeys({{col, 0}, {col, 1}}, {{1, 0}, {1, 1}});
    // The raw setting is enough here: WidthMultiplier replaces an unusable one itself, and
    // ColorLevelPowerAmount would log it a second time in the same update.
    const float A = Meta().fLaserBeamColorLevelUpdatePowerAmount;
    Laser->style.widthMultiplier = WidthMultiplier(nCummulativePowerLevel, A);
    Laser->glow = GlowWidths(nCummulativePowerLevel, A);
}

}  // namespace game
