#pragma once
// The finish view: shown alone when a game ends. A win panel or a lose panel, the money, the
// three late-game upgrades, and after a win the gun picture filling up toward the next laser
// gun. Its play button starts the next level after a win and the same one after a loss.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/event/event.h"
#include "game/core/stage.h"
#include "game/storage/upgrades.h"
#include "game/ui/meta_button_controller.h"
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
    // The upgrade buttons of this view's panel by kind (the others stay empty), and each
    // under its own name.
    std::array<UpgradeSlot, kUpgradeCount> aUpgradeSlots{};
    MetaButtonController*& btnCleanerWidth = aUpgradeSlots[Index(Upgrade::CleanerWidth)].button;
    engine::ui::Text*& textBtnCleanerWidthPrice =
        aUpgradeSlots[Index(Upgrade::CleanerWidth)].textPrice;
    engine::ui::Text*& textBtnCleanerWidthLevel =
        aUpgradeSlots[Index(Upgrade::CleanerWidth)].textLevel;
    MetaButtonController*& btnCleanerPower = aUpgradeSlots[Index(Upgrade::CleanerPower)].button;
    engine::ui::Text*& textBtnCleanerPowerPrice =
        aUpgradeSlots[Index(Upgrade::CleanerPower)].textPrice;
    engine::ui::Text*& textBtnCleanerPowerLevel =
        aUpgradeSlots[Index(Upgrade::CleanerPower)].textLevel;
    MetaButtonController*& btnIncome = aUpgradeSlots[Index(Upgrade::Income)].button;
    engine::ui::Text*& textBtnIncomePrice = aUpgradeSlots[Index(Upgrade::Income)].textPrice;
    engine::ui::Text*& textBtnIncomeLevel = aUpgradeSlots[Index(Upgrade::Income)].textLevel;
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
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();

    // Button handlers; the scene binds them to the buttons' clicks.
    void OnButtonPlayClick();
    void OnBtnUpgradeClick(Upgrade u);
    void OnBtnUpgradeIncomeClick() { OnBtnUpgradeClick(Upgrade::Income); }
    void OnBtnUpgradeCleanerWidthClick() { OnBtnUpgradeClick(Upgrade::CleanerWidth); }
    void OnBtnUpgradeCleanerPowerClick() { OnBtnUpgradeClick(Upgrade::CleanerPower); }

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
    void ShowResult(bool bWin);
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
