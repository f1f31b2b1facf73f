#include "game/audio/sound_cues.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/event/event.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/audio/haptics_helper.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/storage/upgrades.h"
#include "game/ui/view_finish_controller.h"

namespace game {

namespace {

using engine::Wire;

constexpr std::array<std::string_view, kCueCount> kCueClips = {
    "Sfx_Menu_Button_OnClick_Main_1",
    "Sfx_Menu_Button_OnClick_Standard_1",
    "Sfx_Spawn",
    "Sfx_Merge",
    "Sfx_Bin",
    "Sfx_GateCharge",
    "Sfx_GateFull",
    "Sfx_GatePass",
    "Sfx_LaserHit",
    "Sfx_BlockBreak",
    "Sfx_Coin",
    "Sfx_RunnerHit",
    "Sfx_Win",
    "Sfx_Fail",
    "Sfx_Unlock",
};

// The buttons that start or go on with play get the brighter click.
bool IsMainButton(const std::string& name) {
    return name == "play" || name == "go" || name == "level-run" || name == "resume";
}

LevelController* Hub() {
    auto* lm = LevelManager::Instance();
    return lm ? lm->controller : nullptr;
}

}  // namespace

std::string_view CueClipName(Cue cue) {
    return kCueClips[static_cast<size_t>(cue)];
}

void SoundCues::Awake() {
    for (size_t i = 0; i < kCueCount; ++i)
        clips_[i] = engine::MakeAudioClip(std::string(kCueClips[i]));
}

void SoundCues::OnEnable() {
    Subscribe(true);
    if (buttonsWired_) WireButtons(true);
}

void SoundCues::OnDisable() {
    Subscribe(false);
    if (buttonsWired_) WireButtons(false);
}

void SoundCues::Start() {
    for (const auto& o : scene().objects()) {
        auto* button = o->GetComponent<engine::ui::Button>();
        if (!button) continue;
        (IsMainButton(o->name) ? mainButtons_ : standardButtons_).emplace_back(button);
    }
    buttonsWired_ = true;
    if (isActiveAndEnabled()) WireButtons(true);
    if (auto* inv = InventoryManager::Instance()) lastMoney_ = inv->GetMoneyAmount();
}

void SoundCues::WireButtons(bool on) {
    for (const auto& h : mainButtons_)
        if (engine::ui::Button* b = h.Get()) Wire(on, b->onClick, this, &SoundCues::OnMainTap);
    for (const auto& h : standardButtons_)
        if (engine::ui::Button* b = h.Get()) Wire(on, b->onClick, this, &SoundCues::OnStandardTap);
}

void SoundCues::Subscribe(bool on) {
    if (LevelController* hub = Hub()) {
        LevelController& c = *hub;
        Wire(on, c.OnMergeableBought, this, &SoundCues::OnBought);
        Wire(on, c.OnMergeableMerged, this, &SoundCues::OnMerged);
        Wire(on, c.OnMergeableThrashed, this, &SoundCues::OnThrashed);
        Wire(on, c.OnLaserGateOptionHit, this, &SoundCues::OnGateCharged);
        Wire(on, c.OnGateOptionCapacityFulled, this, &SoundCues::OnGateFull);
        Wire(on, c.OnGateTriggered, this, &SoundCues::OnGatePassed);
        Wire(on, c.OnLaserMeltableHit, this, &SoundCues::OnMeltableHit);
        Wire(on, c.OnLaserCollectibleHit, this, &SoundCues::OnCollectibleHit);
        Wire(on, c.OnLaserLevelEndLineItemHit, this, &SoundCues::OnEndLineItemHit);
        Wire(on, c.OnPreRunObstacleBroken, this, &SoundCues::OnBlockBroken);
        Wire(on, c.OnLevelEndLineItemCapacityFulled, this, &SoundCues::OnEndLineItemBroken);
        Wire(on, c.OnPlayerHitObstacle, this, &SoundCues::OnObstacleHit);
        Wire(on, c.OnPlayerHitMovingObstacle, this, &SoundCues::OnMovingObstacleHit);
        Wire(on, c.OnLevelCompleted, this, &SoundCues::OnWon);
        Wire(on, c.OnLevelFailed, this, &SoundCues::OnFailed);
        for (const UpgradeRow& row : kUpgrades)
            Wire(on, c.OnLevelUpgraded(row.kind), this, &SoundCues::OnUpgraded);
    }
    if (auto* events = StorageEventsManager::Instance())
        Wire(on, events->OnStorageMoneyAmountChanged, this, &SoundCues::OnMoneyChanged);
    if (auto* finish = scene().FindObjectOfType<ViewFinishController>(true))
        Wire(on, finish->OnGunUnlockShown, this, &SoundCues::OnGunUnlocked);
}

void SoundCues::Play(Cue cue) {
    if (auto* am = AudioManager::Instance()) am->PlaySound(Clip(cue));
}

void SoundCues::PlayAtMost(Cue cue, float interval, float& last) {
    const float now = engine::Time::unscaledTime();
    if (now - last < interval) return;
    last = now;
    Play(cue);
}

void SoundCues::OnMerged(MergeableController*) {
    Play(Cue::Merge);
    HapticsHelper::MidLightPulse();
}

void SoundCues::OnGateCharged(GateOptionController*, LaserBeamController*) {
    PlayAtMost(Cue::GateCharge, kGateChargeInterval, lastGateCharge_);
}

void SoundCues::OnLaserHit() {
    PlayAtMost(Cue::LaserHit, kLaserHitInterval, lastLaserHit_);
}

// Money counted up or collected rings; money spent is silent.
void SoundCues::OnMoneyChanged(double fAmount) {
    const bool bGained = fAmount > lastMoney_;
    lastMoney_ = fAmount;
    if (bGained) PlayAtMost(Cue::Coin, kCoinInterval, lastCoin_);
}

}  // namespace game
