#pragma once
// The sounds that answer the player: one effect for each moment of play, and a pulse for a
// merge. It only listens to the game's events and plays through the audio manager, so the
// sound setting silences it and the game never knows it is there; it has no per-frame work.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine::ui {
class Button;
}

namespace game {

class GateController;
class GateOptionController;
class LaserBeamController;
class LevelEndLineItemController;
class MeltableController;
class CollectibleController;
class MergeableController;
class MovingObstacleController;
class ObstacleController;
class PreRunObstacle;

enum class Cue : uint8_t {
    TapMain,
    TapStandard,
    Spawn,
    Merge,
    Bin,
    GateCharge,
    GateFull,
    GatePass,
    LaserHit,
    BlockBreak,
    Coin,
    RunnerHit,
    Win,
    Fail,
    Unlock,
};
constexpr size_t kCueCount = 15;

// The clip a cue plays. The clips of the moments that repeat in play have names short enough
// to live inside a string's own storage, so playing one allocates nothing.
std::string_view CueClipName(Cue cue);

class SoundCues : public engine::Component {
  public:
    // The least time between two of the same repeating cue: a laser reports a hit many times
    // a second, and a counter counts faster than a ding can ring.
    static constexpr float kGateChargeInterval = 0.12f;
    static constexpr float kLaserHitInterval = 0.1f;
    static constexpr float kCoinInterval = 0.07f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;  // every button of the views exists by now

    const engine::AudioClipPtr& Clip(Cue cue) const { return clips_[static_cast<size_t>(cue)]; }
    void Play(Cue cue);

  private:
    void ListenToPlay();
    void ListenToButtons();
    void PlayAtMost(Cue cue, float interval, float& last);

    void OnMainTap() { Play(Cue::TapMain); }
    void OnStandardTap() { Play(Cue::TapStandard); }
    void OnBought(MergeableController*) { Play(Cue::Spawn); }
    void OnMerged(MergeableController*);
    void OnThrashed(MergeableController*) { Play(Cue::Bin); }
    void OnGateCharged(GateOptionController*, LaserBeamController*);
    void OnGateFull(GateOptionController*) { Play(Cue::GateFull); }
    void OnGatePassed(GateController*, GateOptionController*) { Play(Cue::GatePass); }
    void OnMeltableHit(MeltableController*, LaserBeamController*) { OnLaserHit(); }
    void OnCollectibleHit(CollectibleController*, LaserBeamController*) { OnLaserHit(); }
    void OnEndLineItemHit(LevelEndLineItemController*, LaserBeamController*) { OnLaserHit(); }
    void OnLaserHit();
    void OnBlockBroken(PreRunObstacle*) { Play(Cue::BlockBreak); }
    void OnEndLineItemBroken(LevelEndLineItemController*) { Play(Cue::BlockBreak); }
    void OnMoneyChanged(double fAmount);
    void OnObstacleHit(ObstacleController*) { Play(Cue::RunnerHit); }
    void OnMovingObstacleHit(MovingObstacleController*) { Play(Cue::RunnerHit); }
    void OnWon() { Play(Cue::Win); }
    void OnFailed() { Play(Cue::Fail); }
    void OnUpgraded(int, float) { Play(Cue::Unlock); }
    void OnGunUnlocked(int) { Play(Cue::Unlock); }

    std::array<engine::AudioClipPtr, kCueCount> clips_;
    std::vector<engine::Handle<engine::ui::Button>> mainButtons_;
    std::vector<engine::Handle<engine::ui::Button>> standardButtons_;
    float lastGateCharge_ = -1e9f;
    float lastLaserHit_ = -1e9f;
    float lastCoin_ = -1e9f;
    double lastMoney_ = 0;
    bool buttonsFound_ = false;  // Start has gathered the buttons
};

}  // namespace game
