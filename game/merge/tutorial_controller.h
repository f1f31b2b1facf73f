#pragma once
// The first level's guided merge stage: buy a battery, buy one more, merge them, press GO.
// Each step is a stored flag; each finished step shows the next hint on the play view and
// moves a hand pointer to what should be touched next. GO stays hidden until the merge.
//
// "Onboarding" says the tutorial is done: GO was pressed on level 1, or a later level was
// reached. A store that says so when the scene loads plays level 1 without it. Every further
// game of level 1 in the session (a rematch, a new game after an exit) replays it from the
// first step: keys and counts are reset while that level is prepared, so its board starts
// empty too.
//
// It subscribes when it starts, before any board exists, so it hears a spawn press before the
// board does: the hand is hidden first and the purchase that follows shows the next one.
#include <string>

#include "engine/core/math.h"
#include "engine/core/scene_singleton.h"
#include "engine/seq/sequence.h"

namespace engine {
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class MergeableController;
class ViewPlayController;

class TutorialController : public engine::SceneSingleton<TutorialController> {
  public:
    static inline const std::string strKeyOnboardingComplete = "Onboarding";
    static inline const std::string strKeyDragToMove = "DragToMove";
    static inline const std::string strKeySpawnNew = "SpawnNew";
    static inline const std::string strKeySpawnNewOneMore = "SpawnNewOneMore";
    static inline const std::string strKeyMerge = "Merge";
    static inline const std::string strKeyGo = "Go";

    static inline const std::string strHintSpawnNew = "SPAWN BATTERY";
    static inline const std::string strHintSpawnNewOneMore = "SPAWN ONE MORE BATTERY";
    static inline const std::string strHintMerge = "MERGE BATTERIES";
    static inline const std::string strHintGo = "LET'S GO!";

    static constexpr float kMinLevelOneMoney = 200;  // enough for the tutorial's two batteries
    static constexpr int kHandCycles = 4;            // a hand sequence ends by itself after these
    // A hint stays 4 s, pops in over 1 s and rises and fades over 1.5 s (real time).
    static constexpr float kHintShowSeconds = 4;
    static constexpr float kHintFadeInSeconds = 1;
    static constexpr float kHintFadeOutSeconds = 1.5f;

    // Where the hand's fingertip taps: the hand hangs below and right of it, so on spawn it
    // points at the battery and leaves the price and the upgrades under the button clear at
    // every scale of its press, and on GO it leaves the label clear.
    static constexpr engine::Vec2 kSpawnPoint{0.18f, 0.65f};
    static constexpr engine::Vec2 kGoPoint{0.3f, 0.2f};

    ViewPlayController* viewPlay = nullptr;            // set by the scene before the object wakes
    engine::ui::RectTransform* recttrBtnGO = nullptr;  // taken from the view on creation
    engine::ui::RectTransform* recttrBtnSpawnMergeable = nullptr;
    int nSpawnCount = 0;  // batteries spawned while the tutorial counts (merge results too)
    int nMergeCount = 0;
    engine::SequenceHandle crHandAnimation;

    void Awake() override;
    void Start() override;

    void Initialize();
    // Both stop any hand sequence first; with bEnable they start their own. Positions are
    // screen pixels from the bottom-left corner.
    void ToggleTapHandAnimation(engine::Vec3 v3Position, bool bEnable);
    void ToggleDragHandAnimation(engine::Vec3 v3StartPosScreen, engine::Vec3 v3FinishPoScreens,
                                 bool bEnable);

    // True while the steps react: on level 1 before GO was pressed.
    bool IsCounting() const;

    // State machine handlers.
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame();
    // Hub handlers.
    void OnMergeableSpawned(MergeableController* mergeable);
    void OnMergeableMerged(MergeableController* mergeableNew);
    void OnButtonSpawnMergeableClicked();
    void OnButtonGOClicked();
    // Player statistics handler.
    void OnTutorialPlayed(const std::string& strKey, bool bSet);

  private:
    void ResetStepKeys();
    void ShowHint(const std::string& strHint);
    void ToggleGOButton(bool bShow);
    void StopHandAnimation();
    void ShowHand(bool bShow);
    engine::ui::RectTransform* HandRect() const;  // the play view's hand; null without one
    // The hand's local position that puts its pivot on a screen point.
    engine::Vec3 HandLocalPositionAt(engine::Vec3 v3Screen) const;
    // A point of the button (shares of its rect from the bottom-left) in screen pixels.
    engine::Vec3 ButtonScreenPosition(const engine::ui::RectTransform* rect,
                                      engine::Vec2 share = {0.5f, 0.5f}) const;
    engine::Sequence TapHandAnimation(engine::Vec3 v3Position);
    engine::Sequence DragHandAnimation(engine::Vec3 v3Start, engine::Vec3 v3Finish);
};

}  // namespace game
