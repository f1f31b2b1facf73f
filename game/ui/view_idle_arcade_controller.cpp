/*
 * Keeps the idle-arcade view's money current: OnShow writes the amount once the view is fully
 * shown, and storage events update it on each change. The link bound in Awake carries the view's
 * progress here until OnDestroy closes it.
 */
#include "game/ui/view_idle_arcade_controller.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "game/analytics/analytics_manager.h"
#include "game/core/level_manager.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"
#include "game/ui/money_display.h"

namespace game {

void ViewIdleArcadeController::Awake() {
    link_.Bind(*this, view);
}

void ViewIdleArcadeController::OnDestroy() {
    link_.Unbind();
}

void ViewIdleArcadeController::OnEnable() {
    Listen(StorageEventsManager::Get().OnStorageMoneyAmountChanged, this,
           &ViewIdleArcadeController::OnStorageMoneyAmountChanged);
}

void ViewIdleArcadeController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
}

void ViewIdleArcadeController::OnShow() {
    AnalyticsManager::Get().ScreenVisit(screenName);
    if (trMetaPanel) trMetaPanel->object().SetActive(true);
    ShowMoney(textMoney, InventoryManager::Get().GetMoneyAmount());
}

void ViewIdleArcadeController::OnButtonLevelRunClick() {
    // UIManager answers a change to LevelRun by showing the play view alone, so this handler
    // doesn't hide its own view.
    LevelManager::Get().SetStage(Stage::LevelRun);
}

void ViewIdleArcadeController::OnStorageMoneyAmountChanged(double f) {
    OnMoneyChanged(textMoney, trMoneyIcon, f);
}

}  // namespace game
