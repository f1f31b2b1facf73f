#pragma once
// The finish view: shown alone when a game ends. A win panel or a lose panel, the money, the
// three late-game upgrades, and after a win the gun picture filling up toward the next laser
// gun. Its play button starts the next level after a win and the same one after a loss.
#include <string>

#include "engine/core/component.h"
#include "engine/event/event.h"
#include "game/core/stage.h"
#include "game/ui/view_link.h"

namespace engine {
class Object;
class Transform;
namespace ui {
class Image;
class Text;
class View;
}  // namespace ui
}  // namespace engine

namespace game {

class MetaButtonController;

class ViewFinishController : public engine::Component {
  public:
    static inline const std::string strMetaBtnLevelPrefix = "LV.";
    static inline const std::string strGunUnlockedPattern = "LV.{0} GUN UNLOCKED!";
    // The gun picture filled up and reads as unlocked, with the new gun's level.
    engine::Event<int> OnGunUnlockShown;
    static inline const std::string strGunUnlockPercentPattern = "NEXT GUN {0}%";
    static inline const std::string strEarnedPattern = "YOU EARNED {0}";
    static inline const std::string strEarnedFromEndLine = "END LINE {0}";
    static inline const std::string strEarnedFromPodium = "PODIUM {0}";
    static inline const std::string strLoseHintUpgrade = "UPGRADE {0} BELOW,\nTHEN PLAY AGAIN";
    static inline const std::string strLoseHintNoMoney = "NOT ENOUGH MONEY YET:\nPLAY AGAIN";

    // Interface objects are set by the scene before the view's object is first activated;
    // any of them may be absent.
    engine::ui::View* view = nullptr;
    int screenName = 0;  // analytics screen id: 4 after a loss, 5 after a win
    engine::Object* winPanelScreen = nullptr;
    engine::Object* losePanelScreen = nullptr;
    bool isRematch = false;  // the play button replays the level
    engine::ui::Text* textMoney = nullptr;
    engine::Transform* trMoneyIcon = nullptr;
    engine::Transform* trMetaPanelLevelFinish = nullptr;
    engine::Transform* trNewGunPanel = nullptr;
    MetaButtonController* btnCleanerWidth = nullptr;
    engine::ui::Text* textBtnCleanerWidthPrice = nullptr;
    engine::ui::Text* textBtnCleanerWidthLevel = nullptr;
    MetaButtonController* btnCleanerPower = nullptr;
    engine::ui::Text* textBtnCleanerPowerPrice = nullptr;
    engine::ui::Text* textBtnCleanerPowerLevel = nullptr;
    MetaButtonController* btnIncome = nullptr;
    engine::ui::Text* textBtnIncomePrice = nullptr;
    engine::ui::Text* textBtnIncomeLevel = nullptr;
    engine::ui::Text* textNewGunLabel = nullptr;
    engine::ui::Text* textEarned = nullptr;         // a win: what the run earned
    engine::ui::Text* textEarnedSources = nullptr;  // and where from
    engine::ui::Text* textLoseHint = nullptr;       // a loss: what helps now
    engine::ui::Image* imgGunFg = nullptr;          // filled 0..1 as the next gun comes closer
    engine::ui::Image* imgGunBgShine = nullptr;
    std::string spMetaButtonDeactive;  // face sprite of an upgrade the player cannot afford
    std::string spMetaButtonActive;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();

    // Button handlers; the scene binds them to the buttons' clicks.
    void OnButtonPlayClick();
    void OnBtnUpgradeIncomeClick();
    void OnBtnUpgradeCleanerWidthClick();
    void OnBtnUpgradeCleanerPowerClick();

    void UpdateMetaPanel();
    // The gun's progress for the level just completed; it moves 2 s after the call.
    void UpdateNewGunPanelInfos();

    // Hub handlers.
    void OnLevelFailed();
    void OnLevelCompleted();
    void OnLevelDraw();
    void OnStageChanged(Stage stage);
    void OnLevelEndPodiumReached();
    // Storage handlers.
    void OnStorageMoneyAmountChanged(double f);

    // What the run has earned so far, from the end line's blocks and the podium (the podium
    // pays its own fixed sum; the rest of a run's gains are the end line's).
    double EarnedThisRun() const { return fEarned_; }
    double EarnedAtPodium() const;

  private:
    void Subscribe(bool on);
    void ShowResult(bool bWin);
    void UpdateMetaButton(MetaButtonController* button, engine::ui::Text* textPrice,
                          engine::ui::Text* textLevel, double fPrice, int nLevel);
    void ShowEarnings();
    void UpdateLoseHint();

    // The run's tally, only shown: reset when a run starts, grown by each rise of the money.
    bool bCounting_ = false;
    bool bPodiumReached_ = false;
    double fEarned_ = 0;
    double fLastMoney_ = 0;

    ViewLink<ViewFinishController> link_;
};

}  // namespace game
