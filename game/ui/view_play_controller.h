#pragma once
// The play view: on screen through all three stages of a level. In the merge stage it shows
// the money, the level, and the meta panel with the battery-spawn button (price, counter and
// a bar toward the next battery level), GO and the upgrade buttons. Its buttons never change
// the game themselves: they raise requests through the hub or call the state machine, and the
// view refreshes itself from the storage change events.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/seq/sequence.h"
#include "game/core/stage.h"
#include "game/storage/upgrades.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/view_link.h"

namespace engine {
class Object;
class Transform;
namespace ui {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
class View;
}  // namespace ui
}  // namespace engine

namespace game {

class GridCellController;
class MergeableController;

class ViewPlayController : public engine::Component {
  public:
    static inline const std::string strLevelPrefix = "LEVEL ";
    static inline const std::string strMetaBtnLevelPrefix = "LV.";
    static inline const std::string strPercent = "%";
    static inline const std::string strPricePattern = "${0}";
    static inline const std::string strSpawnCountPattern = "{0} / {1}";

    // Interface objects are set by the scene before the view's object is first activated;
    // any of them may be absent.
    engine::ui::View* view = nullptr;
    int screenName = 0;  // analytics screen id sent when shown; 0 means none
    engine::ui::Slider* sliderLevelProgress = nullptr;
    engine::ui::Text* textLevelFrom = nullptr;
    engine::ui::Text* textLevelTo = nullptr;
    engine::ui::Text* textPercent = nullptr;
    engine::ui::Slider* sliderLaserGunPower = nullptr;
    engine::ui::Text* textLaserGunLevel = nullptr;
    engine::ui::Text* textScore = nullptr;
    engine::Object* goControlsHelpers = nullptr;
    engine::Transform* trControlsHelpersHand = nullptr;    // slides while the help is up
    engine::ui::RectTransform* recttrHandImage = nullptr;  // animated by the tutorial
    engine::ui::Text* textMoney = nullptr;
    engine::Transform* trMoneyIcon = nullptr;
    engine::Transform* trMetaPanelLevelStart = nullptr;
    // The upgrade buttons of this view's panel by kind (the others stay empty), and the
    // first two under their own names.
    std::array<UpgradeSlot, kUpgradeCount> aUpgradeSlots{};
    MetaButtonController*& btnStartingLevel = aUpgradeSlots[Index(Upgrade::StartingLevel)].button;
    engine::ui::Text*& textBtnStartingLevelPrice =
        aUpgradeSlots[Index(Upgrade::StartingLevel)].textPrice;
    engine::ui::Text*& textBtnStartingLevelLevel =
        aUpgradeSlots[Index(Upgrade::StartingLevel)].textLevel;
    MetaButtonController*& btnShield = aUpgradeSlots[Index(Upgrade::Shield)].button;
    engine::ui::Text*& textBtnShieldPrice = aUpgradeSlots[Index(Upgrade::Shield)].textPrice;
    engine::ui::Text*& textBtnShieldLevel = aUpgradeSlots[Index(Upgrade::Shield)].textLevel;
    engine::ui::Button* btnGO = nullptr;
    engine::ui::Slider* sliderSpawnMergeable = nullptr;
    engine::ui::Button* btnSpawnMergeable = nullptr;
    engine::ui::Text* textBtnSpawnMergeablePriceLabel = nullptr;
    engine::ui::Image* spBtnMergeableIcon = nullptr;
    engine::ui::Image* spBtnMergeableIconPrimary = nullptr;
    engine::ui::Image* spBtnMergeableIconSecondary = nullptr;
    engine::ui::Text* textMergeableCounterLabel = nullptr;
    std::string spMetaButtonDeactive;  // face sprite of an upgrade the player cannot afford
    std::string spMetaButtonActive;
    engine::ui::Text* textCTA = nullptr;
    engine::ui::RectTransform* recttrCTA = nullptr;
    // Canvas units over the screen's middle: the hint holder's local y at rest, just under the
    // money and level plate and above the board, and at the end of its short rise.
    float fCTAMinY = 560;
    float fCTAMaxY = 600;
    engine::Transform* trSubMenusPanel = nullptr;
    engine::ui::Button* btnRunYourStore = nullptr;
    MetaButtonController*& btnRange = aUpgradeSlots[Index(Upgrade::Range)].button;
    MetaButtonController*& btnPower = aUpgradeSlots[Index(Upgrade::Power)].button;
    MetaButtonController*& btnFireRate = aUpgradeSlots[Index(Upgrade::FireRate)].button;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    // Called by the view with its visibility progress, 0 hidden .. 1 shown.
    void OnVisibilityChanged(float f);
    void OnShow();
    void OnHide();

    // Button handlers; the scene binds them to the buttons' clicks.
    void OnButtonPauseClick();
    void OnButtonExitClick();
    void OnButtonRunYourStoreClick() {}
    void OnButtonGOClick();
    void OnSpawnMergeableClick();
    void OnBtnUpgradeClick(Upgrade u);
    void OnBtnUpgradeStartingLevelClick() { OnBtnUpgradeClick(Upgrade::StartingLevel); }
    void OnBtnUpgradeShieldClick() { OnBtnUpgradeClick(Upgrade::Shield); }
    void OnBtnUpgradeRangeClick() { OnBtnUpgradeClick(Upgrade::Range); }
    void OnBtnUpgradePowerClick() { OnBtnUpgradeClick(Upgrade::Power); }
    void OnBtnUpgradeFireRateClick() { OnBtnUpgradeClick(Upgrade::FireRate); }

    // Shows the controls help for 3 s of game time, or hides it at once; run by the caller.
    engine::Sequence ShowControlsHelpers(bool bShow);
    // A hint that pops in, stays fShowDuration seconds, then rises and fades (real time).
    void ToggleCTA(bool bShow, engine::Color col, const std::string& str, float fShowDuration,
                   float fFadeInDuration, float fFadeOutDuration);
    void UpdateLevelLabels();
    void UpdateMetaPanel();

    // State machine handlers.
    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame();
    // Hub handlers.
    void OnLevelProgressValueChanged(float fMin, float fMax, float fVal);
    void OnScoreValueChanged();
    void OnFirstTouchOccured();
    void OnStageChanged(Stage stage);
    void ShowHoldAndSlide(bool bShow);
    void OnMergeableAssignedToCell(MergeableController* mergeable, GridCellController* gridCell);
    void OnMergeableMerged(MergeableController* mergeableNew);
    // Storage handlers.
    void OnStorageMoneyAmountChanged(double f);
    void OnMergeableSpawnGoalSpawnedAmountChanged(int n);
    void OnMergeableSpawnGoalLevelChanged(int n);

  private:
    void UpdateSpawnButton();
    void UpdateSpawnSlider();
    void UpdateGOButton();
    void ToggleMetaPanel(bool bShow);
    void ToggleSubMenusPanel(bool bShow);

    ViewLink<ViewPlayController> link_;
};

}  // namespace game
