/*
 * Turns game events into sounds: each handler picks a cue, the cue indexes a clip made in Awake,
 * and the audio manager plays it. Cues that repeat quickly go through PlayAtMost, which keeps a
 * time stamp for each. Game events are hooked up in OnEnable, but buttons only once Start has
 * gathered them.
 */
#include "game/audio/sound_cues.h"

#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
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

// The order must match the Cue enum, whose value is the index: Cue::Merge is 3 and gives the
// fourth name, Sfx_Merge. A missing entry would still compile and leave an empty name at the end.
// The names also appear in the table of sound_recipes.cpp.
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
    // The match is exact, so a renamed button falls back to the standard click.
    return name == "play" || name == "go" || name == "level-run" || name == "resume";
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
    ListenToPlay();
    // False on the first enable, before Start has run; on a later enable the gathered buttons are
    // hooked up again.
    if (buttonsFound_) ListenToButtons();
}

void SoundCues::Start() {
    for (const auto& o : scene().objects()) {
        auto* button = o->GetComponent<engine::ui::Button>();
        if (!button) continue;
        (IsMainButton(o->name) ? mainButtons_ : standardButtons_).emplace_back(button);
    }
    buttonsFound_ = true;
    if (isActiveAndEnabled()) ListenToButtons();
    // The starting balance is the baseline for OnMoneyChanged. With 100 stored, spending down to
    // 80 stays silent; measured against 0 it would ring.
    lastMoney_ = InventoryManager::Get().GetMoneyAmount();
}

void SoundCues::ListenToButtons() {
    for (const auto& h : mainButtons_)
        if (engine::ui::Button* b = h.Get()) Listen(b->onClick, this, &SoundCues::OnMainTap);
    for (const auto& h : standardButtons_)
        if (engine::ui::Button* b = h.Get()) Listen(b->onClick, this, &SoundCues::OnStandardTap);
}

void SoundCues::ListenToPlay() {
    LevelController& c = LevelManager::Hub();
    Listen(c.OnMergeableBought, this, &SoundCues::OnBought);
    Listen(c.OnMergeableMerged, this, &SoundCues::OnMerged);
    Listen(c.OnMergeableThrashed, this, &SoundCues::OnThrashed);
    Listen(c.OnLaserGateOptionHit, this, &SoundCues::OnGateCharged);
    Listen(c.OnGateOptionCapacityFulled, this, &SoundCues::OnGateFull);
    Listen(c.OnGateTriggered, this, &SoundCues::OnGatePassed);
    Listen(c.OnLaserMeltableHit, this, &SoundCues::OnMeltableHit);
    Listen(c.OnLaserCollectibleHit, this, &SoundCues::OnCollectibleHit);
    Listen(c.OnLaserLevelEndLineItemHit, this, &SoundCues::OnEndLineItemHit);
    Listen(c.OnPreRunObstacleBroken, this, &SoundCues::OnBlockBroken);
    Listen(c.OnLevelEndLineItemCapacityFulled, this, &SoundCues::OnEndLineItemBroken);
    Listen(c.OnPlayerHitObstacle, this, &SoundCues::OnObstacleHit);
    Listen(c.OnPlayerHitMovingObstacle, this, &SoundCues::OnMovingObstacleHit);
    Listen(c.OnLevelCompleted, this, &SoundCues::OnWon);
    Listen(c.OnLevelFailed, this, &SoundCues::OnFailed);
    // Each upgrade kind has its own event, so a row added to kUpgrades is heard without a change
    // here.
    for (const UpgradeRow& row : kUpgrades)
        Listen(c.OnLevelUpgraded(row.kind), this, &SoundCues::OnUpgraded);
    Listen(StorageEventsManager::Get().OnStorageMoneyAmountChanged, this,
           &SoundCues::OnMoneyChanged);
    // The finish view is built with the interface; a scene without it has no unlock to hear.
    if (auto* finish = scene().FindObjectOfType<ViewFinishController>(true))
        Listen(finish->OnGunUnlockShown, this, &SoundCues::OnGunUnlocked);
}

void SoundCues::Play(Cue cue) {
    AudioManager::Get().PlaySound(Clip(cue));
}

// The time stamp moves only when the cue plays, so steady hits cannot postpone the next sound.
// With an interval of 0.12, hits at 0, 0.05, 0.10 and 0.15 seconds play at 0 and 0.15.
void SoundCues::PlayAtMost(Cue cue, float interval, float& last) {
    const float now = engine::Time::unscaledTime();
    if (now - last < interval) return;
    last = now;
    Play(cue);
}

void SoundCues::OnMerged(MergeableController*) {
    Play(Cue::Merge);
    // The pulse does not pass through the audio manager, so it is felt even with sound off.
    HapticsHelper::MidLightPulse();
}

void SoundCues::OnGateCharged(GateOptionController*, LaserBeamController*) {
    PlayAtMost(Cue::GateCharge, kGateChargeInterval, lastGateCharge_);
}

void SoundCues::OnLaserHit() {
    // Blocks, collectibles and end-line items share this one time stamp, so hitting several at
    // once still gives a single zap per interval.
    PlayAtMost(Cue::LaserHit, kLaserHitInterval, lastLaserHit_);
}

// Money counted up or collected rings; money spent is silent.
void SoundCues::OnMoneyChanged(double fAmount) {
    const bool bGained = fAmount > lastMoney_;
    // Updated on losses and on throttled gains too, so each change is compared with the one just
    // before: 100, 60, 70 counts as a gain at 70.
    lastMoney_ = fAmount;
    if (bGained) PlayAtMost(Cue::Coin, kCoinInterval, lastCoin_);
}

}  // namespace game
