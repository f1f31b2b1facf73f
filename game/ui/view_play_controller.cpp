#include "game/ui/view_play_controller.h"

#include <cmath>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_motor.h"
#include "game/core/game_pauser.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/merge/grid_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/money_display.h"
#include "game/ui/ui_text.h"
#include "game/ui/view_exit_confirm_controller.h"

namespace game {

namespace {

// The board of the level, absent until the merge stage has spawned it.
GridManager* Board() {
    LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    return spawner ? spawner->GetGridManager() : nullptr;
}

constexpr float kHandSlide = 220;  // canvas units each side of the help's middle

void SetActive(engine::Object* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void ViewPlayController::Awake() {
    link_.Bind(*this, view);
}

void ViewPlayController::OnDestroy() {
    link_.Unbind();
}

void ViewPlayController::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPrepareNewGame, this, &ViewPlayController::OnPrepareNewGame);
    Listen(gm.OnStartGame, this, &ViewPlayController::OnStartGame);
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnLevelProgressValueChanged, this, &ViewPlayController::OnLevelProgressValueChanged);
    Listen(hub.OnScoreValueUpdated, this, &ViewPlayController::OnScoreValueChanged);
    Listen(hub.OnFirstTouchOccured, this, &ViewPlayController::OnFirstTouchOccured);
    Listen(hub.OnStageChanged, this, &ViewPlayController::OnStageChanged);
    Listen(hub.OnMergeableAssignedToCell, this, &ViewPlayController::OnMergeableAssignedToCell);
    Listen(hub.OnMergeableMerged, this, &ViewPlayController::OnMergeableMerged);
    StorageEventsManager& events = StorageEventsManager::Get();
    Listen(events.OnStorageMoneyAmountChanged, this,
           &ViewPlayController::OnStorageMoneyAmountChanged);
    Listen(events.OnMergeableSpawnGoalSpawnedAmountChanged, this,
           &ViewPlayController::OnMergeableSpawnGoalSpawnedAmountChanged);
    Listen(events.OnMergeableSpawnGoalLevelChanged, this,
           &ViewPlayController::OnMergeableSpawnGoalLevelChanged);
    ToggleCTA(false, engine::Color::White(), "", 1, 1, 1.5f);
    // Nothing in this game fills these two bars.
    if (sliderLevelProgress) sliderLevelProgress->object().SetActive(false);
    if (sliderLaserGunPower) sliderLaserGunPower->object().SetActive(false);
}

// ---- Showing and hiding

void ViewPlayController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
    if (ReachedHidden(view, f)) OnHide();
}

void ViewPlayController::OnShow() {
    engine::Log("<color='green'>ViewPlayController OnShow</color>");
    AnalyticsManager::Get().ScreenVisit(screenName);
    ToggleMetaPanel(true);
    UpdateMetaPanel();
    ToggleSubMenusPanel(false);
    ShowMoney(textMoney, InventoryManager::Get().GetMoneyAmount());
}

void ViewPlayController::OnHide() {
    engine::Log("<color='yellow'>ViewPlayController OnHide</color>");
}

void ViewPlayController::ToggleMetaPanel(bool bShow) {
    if (trMetaPanelLevelStart) SetActive(&trMetaPanelLevelStart->object(), bShow);
}

void ViewPlayController::ToggleSubMenusPanel(bool bShow) {
    if (trSubMenusPanel) SetActive(&trSubMenusPanel->object(), bShow);
}

// ---- Buttons

// The pause view comes with the pause and covers this button; its RESUME brings the level back.
void ViewPlayController::OnButtonPauseClick() {
    GamePauser::Get().RequestPause();
}

// Leaving throws the level away, so the player is asked first.
void ViewPlayController::OnButtonExitClick() {
    if (auto* confirm = ViewExitConfirmController::Instance())
        confirm->Ask();
    else if (auto* gm = GameMotor::Instance())
        gm->ExitGame(true);
}

void ViewPlayController::OnButtonGOClick() {
    LevelManager& lm = LevelManager::Get();
    GridManager* board = Board();
    // Only a merge stage in play with something on the board can start the pre-run; any
    // other press would leave the level in a pre-run that never ends.
    if (lm.GetStage() != Stage::Merge || !GameMotor::Get().IsPlaying() || !board ||
        board->GetMergeablesCount() <= 0)
        return;
    lm.SetStage(Stage::PreRun);
    LevelManager::Hub().ButtonGOClicked();
    ToggleMetaPanel(false);
}

void ViewPlayController::OnSpawnMergeableClick() {
    LevelManager::Hub().ButtonSpawnMergeableClicked();
}

void ViewPlayController::OnBtnUpgradeClick(Upgrade u) {
    RequestUpgrade(u);
}

// ---- Meta panel

void ViewPlayController::UpdateMetaPanel() {
    UpdateSpawnButton();
    UpdateSpawnSlider();
    UpdateGOButton();
    const UpgradeButtonLook look{spMetaButtonActive, spMetaButtonDeactive, strMetaBtnLevelPrefix};
    for (const UpgradeRow& row : kUpgrades)
        if (row.panel == UpgradePanel::Play)
            ShowUpgrade(row.kind, aUpgradeSlots[Index(row.kind)], look);
}

void ViewPlayController::UpdateSpawnButton() {
    const LevelManager& lm = LevelManager::Get();
    const InventoryManager& inv = InventoryManager::Get();
    double fPrice = lm.CalculateCostForNextMergeableSpawn();
    SetText(textBtnSpawnMergeablePriceLabel,
            FormatPattern(strPricePattern, {engine::FormatDouble(fPrice)}));
    if (btnSpawnMergeable) btnSpawnMergeable->interactable = inv.HasEnoughMoney(fPrice);
    // The icon wears the colours of the battery the button buys.
    if (!lm.levelSpawner || lm.levelSpawner->aLevelThemes.empty()) return;
    const LevelTheme& theme = lm.levelSpawner->aLevelThemes.front();
    int g = inv.GetMergeableSpawnGoalLevel();
    if (spBtnMergeableIconPrimary)
        if (const engine::Color* c = LevelColor(theme.acolMergeablePrimaryColors, g))
            spBtnMergeableIconPrimary->color = *c;
    if (spBtnMergeableIconSecondary)
        if (const engine::Color* c = LevelColor(theme.acolMergeableSecondaryColors, g))
            spBtnMergeableIconSecondary->color = *c;
}

void ViewPlayController::UpdateSpawnSlider() {
    const InventoryManager& inv = InventoryManager::Get();
    int g = inv.GetMergeableSpawnGoalLevel();
    int s = inv.GetMergeableSpawnGoalSpawnedAmount();
    int goal = g * 50;
    SetText(textMergeableCounterLabel,
            FormatPattern(strSpawnCountPattern, {std::to_string(s), std::to_string(goal)}));
    // A goal of zero (a damaged store) shows an empty bar rather than dividing by it.
    if (sliderSpawnMergeable)
        sliderSpawnMergeable->SetValue(goal != 0 ? static_cast<float>(s) / static_cast<float>(goal)
                                                 : 0.0f);
}

void ViewPlayController::UpdateGOButton() {
    GridManager* board = Board();
    if (board && btnGO) btnGO->interactable = board->GetBusyCellsCount() > 0;
}

// ---- Event handlers

void ViewPlayController::UpdateLevelLabels() {
    if (textLevelFrom)
        textLevelFrom->text =
            strLevelPrefix + std::to_string(LevelManager::Get().datas->nLevelNumber);
}

void ViewPlayController::OnPrepareNewGame(bool /*bIsRematch*/) {
    UpdateLevelLabels();
}

void ViewPlayController::OnStartGame() {
    StartSequence(ShowControlsHelpers(false));
}

void ViewPlayController::OnLevelProgressValueChanged(float fMin, float fMax, float fVal) {
    if (!sliderLevelProgress) return;
    sliderLevelProgress->SetMinValue(fMin);
    sliderLevelProgress->SetMaxValue(fMax);
    // Truncated toward zero, as the bar counts whole steps; a value no int holds counts as 0.
    const int n = std::isfinite(fVal) && std::fabs(fVal) < 2.0e9f ? static_cast<int>(fVal) : 0;
    sliderLevelProgress->SetValue(static_cast<float>(n));
    SetText(textPercent, std::to_string(n) + strPercent);
}

void ViewPlayController::OnScoreValueChanged() {
    if (textScore) textScore->text = std::to_string(LevelManager::Get().datas->nScore);
}

void ViewPlayController::OnFirstTouchOccured() {
    ToggleMetaPanel(false);
    ToggleSubMenusPanel(false);
    ShowHoldAndSlide(false);
    StartSequence(ShowControlsHelpers(false));
}

// The run waits for its first touch: every run says how to play until then.
void ViewPlayController::OnStageChanged(Stage stage) {
    ShowHoldAndSlide(stage == Stage::LevelRun);
}

void ViewPlayController::ShowHoldAndSlide(bool bShow) {
    if (!goControlsHelpers) return;
    if (trControlsHelpersHand) {
        engine::TweenManager& tweens = scene().tweens();
        tweens.Kill(trControlsHelpersHand);
        trControlsHelpersHand->SetLocalPosition({-kHandSlide, 0, 0});
        if (bShow)
            tweens.LocalMoveX(*trControlsHelpersHand, kHandSlide, 0.9f)
                .SetEase(engine::Ease::InOutQuad)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetTarget(trControlsHelpersHand)
                .SetRealTime();
    }
    goControlsHelpers->SetActive(bShow);
}

void ViewPlayController::OnMergeableAssignedToCell(MergeableController* /*mergeable*/,
                                                   GridCellController* /*gridCell*/) {
    UpdateGOButton();
}

void ViewPlayController::OnMergeableMerged(MergeableController* /*mergeableNew*/) {
    UpdateGOButton();
}

void ViewPlayController::OnStorageMoneyAmountChanged(double f) {
    OnMoneyChanged(textMoney, trMoneyIcon, f);
    UpdateMetaPanel();
}

void ViewPlayController::OnMergeableSpawnGoalSpawnedAmountChanged(int /*n*/) {
    UpdateMetaPanel();
}

void ViewPlayController::OnMergeableSpawnGoalLevelChanged(int /*n*/) {
    UpdateMetaPanel();
}

// ---- Controls help and the call-to-action

engine::Sequence ViewPlayController::ShowControlsHelpers(bool bShow) {
    if (!goControlsHelpers) co_return;
    if (bShow) {
        goControlsHelpers->SetActive(true);
        co_await engine::WaitSeconds{3};
    }
    goControlsHelpers->SetActive(false);
}

void ViewPlayController::ToggleCTA(bool bShow, engine::Color col, const std::string& str,
                                   float fShowDuration, float fFadeInDuration,
                                   float fFadeOutDuration) {
    engine::ui::Text* text = textCTA;
    if (!text) return;
    text->text = str;
    if (!bShow) {
        text->object().SetActive(false);
        return;
    }
    auto& tweens = scene().tweens();
    engine::Transform* holder = recttrCTA ? &recttrCTA->transform() : nullptr;
    // A hint still on screen is cut short: its holder finishes where it was going, and its
    // text stops without the steps that would move the holder back.
    if (holder) tweens.Complete(holder, true);
    text->object().SetActive(true);
    engine::Transform& trText = text->transform();
    tweens.Complete(text, false);
    tweens.Complete(&trText, false);

    // The tint leaves the alpha to the fade, so the two never fight. Every tween of the text
    // is linked to its transform, so they all end if the text goes.
    tweens
        .ColorTo(
            text, [text] { return text->color; },
            [text](engine::Color c) {
                text->color = {c.r, c.g, c.b, text->color.a};
            },
            col, 0.15f)
        .From(engine::Color::White())
        .SetLink(&trText)
        .SetRealTime();
    tweens
        .Fade(
            text, [text] { return text->alpha(); }, [text](float a) { text->SetAlpha(a); }, 1,
            0.15f)
        .From(0.0f)
        .SetLink(&trText)
        .SetRealTime();
    // The steps after the pop-in hold handles: the holder may be gone by then.
    engine::Handle<engine::ui::Text> hText(text);
    engine::Handle<engine::Transform> hHolder(holder);
    const float fMinY = fCTAMinY, fMaxY = fCTAMaxY;
    tweens.Scale(trText, 1.0f, fFadeInDuration)
        .From(0.0f)
        .SetEase(engine::Ease::OutBack)
        .SetRealTime()
        .OnComplete([hText, hHolder, fMinY, fMaxY, fShowDuration, fFadeOutDuration] {
            engine::ui::Text* t = hText.Get();
            if (!t) return;
            auto& tw = engine::Tweens();
            if (engine::Transform* h = hHolder.Get()) {
                tw.Complete(h);
                h->SetLocalPosition({0, fMinY, 0});
                tw.LocalMove(*h, {0, fMaxY, 0}, fFadeOutDuration)
                    .SetDelay(fShowDuration)
                    .SetEase(engine::Ease::OutFlash)
                    .SetRealTime();
            }
            tw.Fade(
                  t, [t] { return t->alpha(); }, [t](float a) { t->SetAlpha(a); }, 0,
                  fFadeOutDuration)
                .From(1.0f)
                .SetDelay(fShowDuration)
                .SetLink(&t->transform())
                .SetRealTime()
                .OnComplete([hText, hHolder, fMinY] {
                    if (engine::ui::Text* done = hText.Get())
                        done->transform().SetLocalScale(engine::Vec3::Zero());
                    if (engine::Transform* h = hHolder.Get())
                        engine::Tweens().LocalMove(*h, {0, fMinY, 0}, 0.1f).SetRealTime();
                });
        });
}

}  // namespace game
