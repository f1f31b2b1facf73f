/*
 * Charges a block from laser hits and melts it down once its fill reaches its capacity.
 * SetFillAmount and IncreaseFillAmount both end in OnFillAmountChanged, which runs the melt-down
 * before it redraws the block's shape. The melt-down tells the hub, opens the way, pops the money
 * model and pays, and bIsFulledHandled keeps it from running twice. Hits charge a block once it is
 * enabled, which the hub's first-touch event does; a runner contact with an enabled line block
 * that is not full is raised to whoever listens, such as its line.
 */
#include "game/level/level_end_line_item_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/deformers.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "engine/tween/tween.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
constexpr float kSquashedShare = 0.9f;   // of its height a full block loses
constexpr float kPriceModelRise = 3.5f;  // local height the money model pops up to
constexpr float kPriceModelRiseSeconds = 0.5f;
constexpr float kPriceModelVanishSeconds = 0.25f;
constexpr engine::Vec3 kMoneySplashOffset{0, 1, 0};
}  // namespace

void LevelEndLineItemController::Awake() {
    if (!tmpLabel) tmpLabel = object().GetComponentInChildren<engine::TextLabel>(true);
    if (!mr) mr = object().GetComponent<engine::MeshRenderer>();
    if (!bc) bc = object().GetComponent<engine::BoxCollider>();
    if (!meltDeformer) meltDeformer = object().GetComponentInChildren<engine::MeltDeformer>(true);
    if (!waveDeformer) waveDeformer = object().GetComponentInChildren<engine::WaveDeformer>(true);
    if (!elasticDeformer)
        elasticDeformer = object().GetComponentInChildren<engine::ElasticDeformer>(true);
}

void LevelEndLineItemController::OnEnable() {
    // The wave only runs on a melted block.
    if (waveDeformer) waveDeformer->update = false;
    Listen(LevelManager::Hub().OnFirstTouchOccured, this,
           &LevelEndLineItemController::OnFirstTouchOccured);
}

float LevelEndLineItemController::GetFillPercent() const {
    // Keeps a zero capacity out of the division: such a block reads 1 at a fill of 0, and 0 only
    // if its fill lies below its capacity.
    if (fCapacity <= 0) return IsFulled() ? 1.0f : 0.0f;
    return engine::Clamp01(fFillAmount / fCapacity);
}

void LevelEndLineItemController::SetText(const std::string& str) {
    if (tmpLabel) tmpLabel->SetText(str);
}

void LevelEndLineItemController::SetColor(engine::Color col) {
    if (!mr) return;
    mr->GetPropertyBlock(mpb);
    mpb.SetColor(strColor, col);
    mr->SetPropertyBlock(mpb);
}

// Stores the value without a cap. Lowering the fill of a melted block does not clear
// bIsFulledHandled, so filling it again neither melts nor pays a second time.
void LevelEndLineItemController::SetFillAmount(float f) {
    fFillAmount = f;
    OnFillAmountChanged(fFillAmount);
}

void LevelEndLineItemController::IncreaseFillAmount(float f) {
    // Capped so a full block holds exactly its capacity: 1.5 plus 1 with a capacity of 2 gives 2,
    // which IsFulled accepts.
    fFillAmount = std::min(fFillAmount + f, fCapacity);
    OnFillAmountChanged(fFillAmount);
}

void LevelEndLineItemController::InjectPower() {
    if (IsFulled()) return;
    IncreaseFillAmount(LevelManager::Get().CalculateCurrentFillAmount());
}

// SetCapacity does not come through here, so a new capacity shows at the next change of fill.
void LevelEndLineItemController::OnFillAmountChanged(float f) {
    if (f >= fCapacity && !bIsFulledHandled) OnFulled();
    UpdateIndicators(f);
}

void LevelEndLineItemController::UpdateIndicators(float f) {
    // A block without capacity counts as full from the start.
    float t = fCapacity > 0 ? f / fCapacity : (f >= fCapacity ? 1.0f : 0.0f);
    if (meltDeformer) meltDeformer->factor = engine::Clamp01(t);
    // Half full leaves a height of 0.55 and full about 0.1, so the division below never meets
    // zero. The trigger's local height grows as the block shrinks: 5 / 0.1 = 50, which the scale
    // brings back to 5.
    const float fScaleY = 1 - kSquashedShare * engine::Clamp01(t);
    transform().SetLocalScale({1, fScaleY, 1});
    if (bc) {
        engine::Vec3 size = bc->size;
        size.y = kColliderWorldHeight / fScaleY;
        bc->size = size;
    }
}

void LevelEndLineItemController::OnFulled() {
    // Set before the hub is told, so a listener that changes the fill cannot start a second
    // melt-down.
    bIsFulledHandled = true;
    LevelManager::Hub().LevelEndLineItemCapacityFulled(this);
    HapticsHelper::ShortStrongPulse();

    // Both shapes go: the solid one would still block the runner, and the trigger would still
    // report contacts.
    if (mc) mc->SetEnabled(false);
    if (bc) bc->SetEnabled(false);
    if (waveDeformer) waveDeformer->update = true;

    PopPriceModel();
    HapticsHelper::ShortStrongPulse();
    Pay();
}

void LevelEndLineItemController::PopPriceModel() {
    if (!trPriceModel) return;
    engine::TweenManager& tweens = scene().tweens();
    // Ends a tween still running on the model, so that two do not move it at once.
    tweens.Complete(trPriceModel, true);
    // The model may outlive this block (it leaves it at the first touch), so the steps hold
    // the model, not the block.
    engine::Handle<engine::Object> model(&trPriceModel->object());
    // Rises for 0.5 s, then shrinks to nothing in 0.25 s and is switched off. Each callback asks
    // the handle again, as the model may be gone by then.
    tweens.LocalMoveY(*trPriceModel, kPriceModelRise, kPriceModelRiseSeconds).OnComplete([model] {
        engine::Object* go = model.Get();
        if (!go) return;
        // With no splash to be had from the pool, the model still vanishes. The splash is placed
        // before it is activated, so it does not show at its old spot.
        if (engine::Object* vfx = PoolingManager::Get().GetPooledObject(strLayerVFXMoneySplash)) {
            vfx->transform().SetPosition(go->transform().position() + kMoneySplashOffset);
            vfx->SetActive(true);
        }
        engine::TweenManager& t = go->scene().tweens();
        t.Complete(&go->transform(), true);
        t.Scale(go->transform(), engine::Vec3::Zero(), kPriceModelVanishSeconds)
            .OnComplete([model] {
                if (engine::Object* o = model.Get()) o->SetActive(false);
            });
    });
}

void LevelEndLineItemController::Pay() {
    const LevelMetaDataSO& meta = LevelManager::Get().levelMetaData;
    InventoryManager& inv = InventoryManager::Get();
    // A stored income level below 1 earns like level 1.
    const int nIncomeLevel = std::max(1, inv.GetIncomeLevel());
    // The product of three factors: a multiplier of 0.5, 10 money per item and income level 3
    // would pay 15.
    inv.IncreaseMoneyAmount(meta.fIncomeUpgradeLevelEarningMultiplier *
                            static_cast<float>(meta.nMoneyEarningPerLevelEndItem) *
                            static_cast<float>(nIncomeLevel));
}

void LevelEndLineItemController::OnFirstTouchOccured() {
    bIsEnabled = true;
    // Off the block, so the money model no longer squashes with it.
    engine::Transform* holder = LevelManager::Get().trLevelDestructiblesHolder;
    if (trPriceModel && holder) trPriceModel->SetParent(holder, true);
}

float LevelEndLineItemController::LaserHitInterval(const LevelManager& lm) const {
    return lm.CalculateLevelEndLineItemValueHitInterval();
}

void LevelEndLineItemController::OnLaserHit(LaserBeamController& laserBeam) {
    LevelManager::Hub().LaserLevelEndLineItemHit(this, &laserBeam);
    // The hub has already heard of the hit at this point, even for a block not yet enabled; such a
    // block takes no charge.
    if (!bIsEnabled) return;
    InjectPower();
    // Past this point there are only haptics, so blocks go on charging after the podium is
    // reached, without pulses.
    if (LevelManager::Get().bIsPodiumReached) return;
    const float now = engine::Time::time();
    // The time is kept per block: after a pulse at 3.0 s this block gives its next one from 3.1 s
    // on, whatever the other blocks do.
    if (now - fLastHapticTime >= kHapticInterval) {
        fLastHapticTime = now;
        HapticsHelper::ShortLightPulse();
    }
}

void LevelEndLineItemController::OnRunnerContact(engine::Object& /*runnerPart*/) {
    if (!GameMotor::Get().IsPlaying()) return;
    // Bonus blocks on the run never stop the runner, and neither does a full block, even if a
    // contact still arrives.
    if (!bIsEnabled || bIsLevelRunItem || IsFulled()) return;
    OnPlayerHitLevelEndLineItem.Raise(this);
}

}  // namespace game
