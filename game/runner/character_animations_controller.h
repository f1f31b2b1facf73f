#pragma once
// Drives a character's animator by named triggers. Keys asked for during a frame are applied
// once, after every other step of that frame, so only the last one of a frame fires.
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Animator;
}

namespace game {

class PlayerController;

class CharacterAnimationsController : public engine::Component {
  public:
    static inline const std::string strAnimIdle = "Idle";
    static inline const std::string strAnimRunningIdle = "Running_Idle";
    static inline const std::string strAnimIdleFalling = "Idle-Falling";
    static inline const std::string strAnimRun = "Run";
    static inline const std::string strAnimRunCrawl = "RunCrawl";
    static inline const std::string strAnimRunHop = "RunHop";
    static inline const std::string strAnimLand = "Land";
    static inline const std::string strAnimHappy = "Happy";
    static inline const std::string strAnimSad = "Sad";
    static inline const std::string strAnimAttack = "Attack";
    static inline const std::string strAnimStumble = "Stumble";
    static inline const std::string strAnimGetHit = "GetHit";
    static inline const std::string strAnimDie = "Die";
    static inline const std::string strEmpty = "";

    engine::Animator* animator = nullptr;  // the first one below, found when enabled
    bool bIsInitialized = false;
    float fWalkingSpeed = 1;  // not used
    std::string strCurrentAnimKey;
    bool bIsAnimUpdated = true;  // nothing pending

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    virtual void Init(PlayerController* player);
    virtual void OnLevelCompleted();
    virtual void OnLevelFailed();

    void TriggerAnimation(std::string_view strAnimKey);
    void SetInitialized(bool b);
    bool IsInitialized() const { return bIsInitialized; }

  private:
    void ApplyAnimation();
};

class PlayerAnimationsController : public CharacterAnimationsController {
  public:
    PlayerController* player = nullptr;

    void OnEnable() override;
    void OnDisable() override;
    void Init(PlayerController* player_) override;
    void OnLevelCompleted() override;
    void OnLevelFailed() override;
    void OnFirstTouchOccured();
};

}  // namespace game
