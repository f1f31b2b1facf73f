/*
 * Fills the finish view in two phases. During a run the money events add up the gains; the result
 * event then picks the win or lose panel and writes the earnings and gun progress, or the hint.
 * Once the view has fully appeared, OnShow refreshes the money and the upgrade buttons. The tally
 * opens when the stage becomes LevelRun and closes on a failed or completed level, so money that
 * arrives after the result is not counted as earned.
 */
#include "game/ui/view_finish_controller.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "engine/tween/tween.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/core/level_meta_data_so.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/money_display.h"
#include "game/ui/ui_text.h"

namespace game {

namespace {

void SetActive(engine::Object* o, bool active) {
    if (o) o->SetActive(active);
}
}  // namespace

void ViewFinishController::Awake() {
    link_.Bind(*this, view);
}

void ViewFinishController::OnDestroy() {
    link_.Unbind();
}

void ViewFinishController::OnEnable() {
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnLevelFailed, this, &ViewFinishController::OnLevelFailed);
    Listen(hub.OnLevelCompleted, this, &ViewFinishController::OnLevelCompleted);
    Listen(hub.OnLevelDraw, this, &ViewFinishController::OnLevelDraw);
    Listen(hub.OnStageChanged, this, &ViewFinishController::OnStageChanged);
    Listen(hub.OnLevelEndPodiumReached, this, &ViewFinishController::OnLevelEndPodiumReached);
    Listen(StorageEventsManager::Get().OnStorageMoneyAmountChanged, this,
           &ViewFinishController::OnStorageMoneyAmountChanged);
}

// ---- Showing

void ViewFinishController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
}

void ViewFinishController::OnShow() {
    // The id was set by ShowResult or OnLevelDraw, so the result event has to arrive before the
    // view is fully shown.
    AnalyticsManager::Get().ScreenVisit(screenName);
    if (trMetaPanelLevelFinish) SetActive(&trMetaPanelLevelFinish->object(), true);
    UpdateMetaPanel();
    ShowMoney(textMoney, InventoryManager::Get().GetMoneyAmount());
}

// ---- Buttons

void ViewFinishController::OnButtonPlayClick() {
    // The flag comes from the last ShowResult: true after a loss, false after a win.
    GameMotor::Get().StartGameInstantly(isRematch);
}

void ViewFinishController::OnBtnUpgradeClick(Upgrade u) {
    RequestUpgrade(u);
}

// ---- Meta panel

void ViewFinishController::UpdateMetaPanel() {
    const UpgradeButtonLook look{spMetaButtonActive, spMetaButtonDeactive, strMetaBtnLevelPrefix};
    // The slots cover each upgrade kind, but only the rows that belong to the finish panel are
    // drawn here.
    for (const UpgradeRow& row : kUpgrades)
        if (row.panel == UpgradePanel::Finish)
            ShowUpgrade(row.kind, aUpgradeSlots[Index(row.kind)], look);
    UpdateLoseHint();
}

// A loss points at the cheapest upgrade the player can afford now, or says to play again.
void ViewFinishController::UpdateLoseHint() {
    if (!textLoseHint) return;
    const MetaButtonController* best = nullptr;
    float fBest = 0;
    const LevelManager& lm = LevelManager::Get();
    const InventoryManager& inv = InventoryManager::Get();
    // The table's order breaks a tie: the first of equal prices is named.
    for (const UpgradeRow& row : kUpgrades) {
        const MetaButtonController* button = aUpgradeSlots[Index(row.kind)].button;
        // The hint names the upgrade by its button's title, so one without a button or title is
        // passed over however cheap it is.
        if (!button || !button->textTitle) continue;
        const float fPrice = lm.CalculateCostForUpgrade(row.kind, LevelManager::PriceOf::NextLevel);
        // With 150 in hand and prices of 200, 120 and 90 in table order, 200 is out of reach, 120
        // is taken first and 90 then replaces it.
        if (inv.HasEnoughMoney(fPrice) && (!best || fPrice < fBest)) {
            best = button;
            fBest = fPrice;
        }
    }
    textLoseHint->text =
        best ? FormatPattern(strLoseHintUpgrade, {best->textTitle->text}) : strLoseHintNoMoney;
}

// ---- What the run earned

void ViewFinishController::OnStageChanged(Stage stage) {
    if (stage != Stage::LevelRun) return;
    bCounting_ = true;
    bPodiumReached_ = false;
    fEarned_ = 0;
    // The first change of the run is measured against the money held now, not against a value from
    // before it.
    fLastMoney_ = InventoryManager::Get().GetMoneyAmount();
}

void ViewFinishController::OnLevelEndPodiumReached() {
    bPodiumReached_ = true;
}

double ViewFinishController::EarnedAtPodium() const {
    if (!bPodiumReached_) return 0;
    // As the podium pays it: its sum times the income level (at least 1) and multiplier.
    const LevelMetaDataSO& meta = LevelManager::Get().levelMetaData;
    // A sum of 100, a multiplier of 1.5 and income level 2 give 300. If the tally holds only 250,
    // the result is 250, so the podium's share can't exceed what the run earned.
    return std::min(fEarned_,
                    static_cast<double>(
                        meta.fIncomeUpgradeLevelEarningMultiplier *
                        static_cast<float>(meta.nMoneyEarningForReachingToPodium) *
                        static_cast<float>(std::max(InventoryManager::Get().GetIncomeLevel(), 1))));
}

void ViewFinishController::ShowEarnings() {
    const double fPodium = EarnedAtPodium();
    const double fEndLine = std::max(0.0, fEarned_ - fPodium);
    SetText(textEarned,
            FormatPattern(strEarnedPattern, {LevelManager::GetPriceWithTags(fEarned_)}));
    // Earnings of 500 with a podium share of 300 read as 200 from the end line and 300 from the
    // podium. Without the podium the whole sum goes to the end line.
    std::string sources =
        FormatPattern(strEarnedFromEndLine, {LevelManager::GetPriceWithTags(fEndLine)});
    if (bPodiumReached_)
        sources +=
            "   " + FormatPattern(strEarnedFromPodium, {LevelManager::GetPriceWithTags(fPodium)});
    // A level won without a run (nothing earned) has no sources to name.
    SetText(textEarnedSources, fEarned_ > 0 ? sources : std::string());
}

// ---- Results

void ViewFinishController::ShowResult(bool bWin) {
    isRematch = !bWin;
    // The other result's panel goes off first, so one left from the previous game doesn't stay
    // beside the new one.
    SetActive(bWin ? losePanelScreen : winPanelScreen, false);
    SetActive(bWin ? winPanelScreen : losePanelScreen, true);
    screenName = bWin ? 5 : 4;
    if (trNewGunPanel) SetActive(&trNewGunPanel->object(), false);
}

void ViewFinishController::OnLevelFailed() {
    bCounting_ = false;
    ShowResult(false);
    // UpdateMetaPanel writes the hint again on show and on each money change, since a purchase
    // alters what the player can still afford.
    UpdateLoseHint();
}

void ViewFinishController::OnLevelCompleted() {
    bCounting_ = false;
    ShowResult(true);
    ShowEarnings();
    UpdateNewGunPanelInfos();
}

void ViewFinishController::OnLevelDraw() {
    screenName = 4;
}

void ViewFinishController::OnStorageMoneyAmountChanged(double f) {
    // Only rises count: from 100 to 130 adds 30, a fall to 90 adds nothing, and a rise to 95 then
    // adds 5. The last amount is therefore stored on each change, counted or not.
    if (bCounting_ && f > fLastMoney_) fEarned_ += f - fLastMoney_;
    fLastMoney_ = f;
    OnMoneyChanged(textMoney, trMoneyIcon, f);
    UpdateMetaPanel();
}

// ---- Gun progress

void ViewFinishController::UpdateNewGunPanelInfos() {
    if (!imgGunFg || !textNewGunLabel) return;
    const LevelManager* lm = &LevelManager::Get();
    const int L = lm->datas->nLevelNumber;  // the level just completed; it advances later
    const int N = lm->levelMetaData.nUnlockNewGunPerLevelCount;
    if (N <= 0) return;  // the level manager falls back to its default before any level

    if (imgGunBgShine) SetActive(&imgGunBgShine->object(), false);
    // With N = 5, level 7 gives G = 2 and S = 2, so the gun fills from 20 to 40 percent. Level 10
    // gives G = 3 and S = 0, which becomes 5 below: it fills from 80 to 100 percent and counts as
    // unlocked.
    const int G = L / N + 1;
    int S = L % N;
    if (S <= 0) S += N;  // a cycle's last level is its step N, not 0
    const bool bUnlocked = S == N;

    if (lm->levelSpawner && !lm->levelSpawner->aLevelThemes.empty()) {
        // The gun being filled: the one just unlocked, or the next one.
        const int nColor = bUnlocked ? G - 1 : G;
        // The colour index holds through a cycle: with N = 5, levels 6 to 9 have G = 2, and level
        // 10 has G = 3 less one, so nColor is 2 for all five. Where no colour is found, the
        // picture keeps the one it has.
        const auto& colors = lm->levelSpawner->aLevelThemes.front().acolLaserGunColors;
        if (const engine::Color* c = LevelColor(colors, nColor + 1)) imgGunFg->color = *c;
    }

    auto& tweens = scene().tweens();
    // A run still waiting from an earlier win would overwrite this one.
    tweens.Kill(imgGunFg);
    // The percentage tween below has this controller as its target, so it is ended here, apart
    // from the fill.
    tweens.Kill(this);

    const float p = 100.0f / static_cast<float>(N);
    const float fFrom = p * static_cast<float>(S - 1);
    const float fTo = p * static_cast<float>(S);
    // Set at once because the tween waits two seconds before it moves; until then the picture
    // would keep its earlier fill.
    imgGunFg->SetFillAmount(fFrom / 100);
    // This level's own label from the moment the view shows: never the one an earlier win
    // left (its "GUN UNLOCKED!" over an empty gun).
    tweens.Complete(&textNewGunLabel->transform());
    textNewGunLabel->text =
        FormatPattern(strGunUnlockPercentPattern, {std::to_string(std::lround(fFrom))});
    // The callbacks run later, when the objects may be gone, so they hold handles and test each
    // Get() instead of keeping raw pointers.
    engine::Handle<engine::ui::Image> hGun(imgGunFg);
    tweens
        .Fill(
            imgGunFg,
            [hGun] {
                const engine::ui::Image* img = hGun.Get();
                return img ? img->fillAmount() : 0.0f;
            },
            [hGun](float v) {
                if (engine::ui::Image* img = hGun.Get()) img->SetFillAmount(v);
            },
            fTo / 100, 1)
        .SetDelay(2)
        .SetEase(engine::Ease::OutFlash)
        .SetLink(&imgGunFg->transform());

    engine::Handle<engine::ui::Text> hLabel(textNewGunLabel);
    engine::Handle<engine::ui::Image> hShine(imgGunBgShine);
    engine::Handle<ViewFinishController> hSelf(this);
    // Delay and duration match the fill's, so the number and the picture start and end together.
    tweens
        .Value(fFrom, fTo, 1,
               [hLabel](float v) {
                   if (engine::ui::Text* t = hLabel.Get())
                       t->text = FormatPattern(strGunUnlockPercentPattern,
                                               {std::to_string(std::lround(v))});
               })
        .SetDelay(2)
        .SetTarget(this)
        .SetLink(&textNewGunLabel->transform())
        .OnComplete([hSelf, hLabel, hShine, bUnlocked, G] {
            // Only a cycle's last level goes on from here. With N = 5, level 9 stops at "NEXT GUN
            // 80%", while level 10 has its text replaced by "LV.3 GUN UNLOCKED!".
            if (!bUnlocked) return;
            if (ViewFinishController* self = hSelf.Get()) self->OnGunUnlockShown.Raise(G);
            if (engine::ui::Image* shine = hShine.Get()) shine->object().SetActive(true);
            engine::ui::Text* t = hLabel.Get();
            if (!t) return;
            auto& tw = engine::Tweens();
            // A punch still running is completed first, so the new one starts from a settled scale
            // and not from one caught in mid-swing.
            tw.Complete(&t->transform());
            tw.PunchScale(t->transform(), {0.1f, 0.1f, 0.1f}, 1, 10, 1);
            t->text = FormatPattern(strGunUnlockedPattern, {std::to_string(G)});
        });
}

}  // namespace game
