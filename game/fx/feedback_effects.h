#pragma once
// The game answering the player: bursts, punches, popups, flying coins, a flash and a shake,
// confetti. It listens to the level hub and only draws: it never changes a rule, a log line,
// a stored value or what the physics can see, and draws no number from the game's generator.
// Everything it shows comes from pools made when it wakes, so a steady frame allocates nothing.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/fx/effect_looks.h"
#include "game/fx/fx_random.h"

namespace engine {
class Object;
class ParticleSystem;
class SpriteRenderer;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class GateController;
class GateOptionController;
class LaserBeamController;
class LevelEndLineItemController;
class MergeableController;
class MovingObstacleController;
class ObstacleController;
class PlayerController;

// What a gate option does, as its panel says it: "+2 FIRE RATE", "-3 RANGE", "DOUBLE LASERS".
void GatePopupText(const GateOptionController& option, std::string& out);

class FeedbackEffects : public engine::Component {
  public:
    static constexpr int kBursts = 24;
    static constexpr int kPopups = 3;
    static constexpr int kCoins = 24;
    static constexpr int kPunches = 4;
    static constexpr float kPopupSeconds = 1.3f;
    static constexpr float kCoinSeconds = 0.75f;
    static constexpr float kFlashSeconds = 0.35f;
    static constexpr float kShakeSeconds = 0.3f;
    static constexpr float kPunchSeconds = 0.3f;
    static constexpr float kSlowSeconds = 1.0f;  // the effects' own slow-down after a failure
    static constexpr float kSlowSpeed = 0.3f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    // What tests read: how many of each are showing now, and a popup's text.
    int ActiveBursts() const;
    int ActivePopups() const;
    int FlyingCoins() const;
    const engine::TextLabel* Popup(int i) const;
    const engine::TextLabel* LatestPopup() const {
        return Popup((nextPopup_ + kPopups - 1) % kPopups);
    }
    bool Flashing() const { return flashT_ < kFlashSeconds; }
    bool Shaking() const { return shakeT_ < kShakeSeconds; }
    float VisualSpeed() const { return slowT_ < kSlowSeconds ? kSlowSpeed : 1.0f; }

    // Hub handlers.
    void OnMergeableSpawned(MergeableController* mergeable);
    void OnMergeableMerged(MergeableController* mergeable);
    void OnLaserGateOptionHit(GateOptionController* option, LaserBeamController* laser);
    void OnGateOptionCapacityFulled(GateOptionController* option);
    void OnGateTriggered(GateController* gate, GateOptionController* option);
    void OnPlayerStartedMoving(PlayerController* player);
    void OnPlayerHitObstacle(ObstacleController* obstacle);
    void OnPlayerHitMovingObstacle(MovingObstacleController* obstacle);
    void OnLevelEndLineItemCapacityFulled(LevelEndLineItemController* item);
    void OnLevelEndPodiumReached();
    void OnLevelCompleted();
    void OnLevelFailed();
    void OnLevelSpawned();

  private:
    // The pools' objects are this object's children, made in Awake: they live as long as it.
    struct PopupSlot {
        engine::Object* object = nullptr;
        engine::TextLabel* label = nullptr;
        float t = kPopupSeconds;
        engine::Vec3 from;
    };
    struct Coin {
        engine::Object* object = nullptr;
        engine::SpriteRenderer* sprite = nullptr;
        float t = 0, delay = 0;
        bool flying = false;
        engine::Vec3 from;
        engine::Vec2 to;  // screen point of the money counter
    };
    struct Punch {
        engine::Handle<MergeableController> mergeable;
        engine::Vec3 base;
        float t = kPunchSeconds, strength = 0;
    };

    void Burst(engine::Vec3 at, const BurstLook& look);
    void Confetti(engine::Vec3 at);
    void PunchScale(MergeableController* mergeable, float strength);
    void Hit();
    void LaunchCoins(engine::Vec3 from, int count, float stagger);
    bool MoneyCounter(engine::Vec2& out) const;  // screen centre of the shown money icon
    void EndPunch(Punch& p);
    engine::Vec3 PlayerPosition() const;

    std::array<engine::ParticleSystem*, kBursts> bursts_{};
    int nextBurst_ = 0;
    std::array<PopupSlot, kPopups> popups_{};
    int nextPopup_ = 0;
    std::array<Coin, kCoins> coins_{};
    int nextCoin_ = 0;
    std::array<Punch, kPunches> punches_{};
    int nextPunch_ = 0;
    engine::Object* flash_ = nullptr;
    engine::SpriteRenderer* flashSprite_ = nullptr;
    float flashT_ = kFlashSeconds;
    float shakeT_ = kShakeSeconds;
    float slowT_ = kSlowSeconds;
    engine::Vec3 shakeBase_;
    engine::Handle<engine::Object> shaken_;  // the camera moved by the shake
    engine::Handle<PlayerController> player_;
    bool confettiShown_ = false;
    std::string text_;  // the popup text, built in place
    FxRandom rng_;
};

}  // namespace game
