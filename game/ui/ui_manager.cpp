/*
 * Turns game and level events into view switches. OnEnable subscribes the handlers, and they act
 * through ShowSolo, ShowView and HideView, which settle whether a change is animated or snaps.
 * ShowSolo hides the other visible views before showing its own. One flag, bMainViewHolds, carries
 * state from event to event and decides whether the play view may replace the main view.
 */
#include "game/ui/ui_manager.h"

#include <vector>

#include "engine/core/object.h"
#include "engine/event/event.h"
#include "engine/ui/view.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"

namespace game {

namespace {

// A view whose animation is switched off snaps whatever the caller asked.
bool InstantShow(const engine::ui::View& view, ViewTransition transition) {
    return transition == ViewTransition::Instant || !view.showAnimation.enabled;
}
bool InstantHide(const engine::ui::View& view, ViewTransition transition) {
    return transition == ViewTransition::Instant || !view.hideAnimation.enabled;
}
}  // namespace

void UIManager::OnEnable() {
    // The view rules also run on a bare canvas with no game around them, so the game's
    // managers are optional here.
    if (auto* gm = GameMotor::Instance()) {
        Listen(gm->OnPrepareNewGame, this, &UIManager::OnPrepareNewGame);
        Listen(gm->OnReadyToRun, this, &UIManager::OnReadyToRun);
        Listen(gm->OnStartGame, this, &UIManager::OnStartGame);
        Listen(gm->OnFinishGame, this, &UIManager::OnFinishGame);
        Listen(gm->OnExitGame, this, &UIManager::OnExitGame);
    }
    auto* lm = LevelManager::Instance();
    // A level manager may exist without a controller; the hub's events are then not subscribed.
    if (lm && lm->controller) {
        LevelController& hub = *lm->controller;
        Listen(hub.OnLevelSpawned, this, &UIManager::OnLevelSpawned);
        Listen(hub.OnStageLoaded, this, &UIManager::OnStageLoaded);
        Listen(hub.OnStageChanged, this, &UIManager::OnStageChanged);
    }
}
void UIManager::ShowView(engine::ui::View* view, ViewTransition transition) {
    if (!view) return;
    view->Show(InstantShow(*view, transition));
}

void UIManager::HideView(engine::ui::View* view, ViewTransition transition) {
    // Only an active view is told to hide. ShowView has no such test and passes the request on for
    // an inactive view too.
    if (!view || !view->isActiveAndEnabled()) return;
    view->Hide(InstantHide(*view, transition));
}

void UIManager::HideVisibleViews(ViewTransition transition) {
    HideVisibleViewsExcept(nullptr, transition);
}

void UIManager::HideVisibleViewsExcept(engine::ui::View* viewToKeep, ViewTransition transition) {
    // Hiding a view takes it off the framework's list (and its callbacks may show or hide
    // others), so walk a list taken before the first hide.
    std::vector<engine::ui::View*> snapshot;
    engine::ui::View::VisibleViews(scene(), snapshot);
    for (engine::ui::View* view : snapshot)
        if (view != viewToKeep && view != viewSaveNotice)
            view->Hide(InstantHide(*view, transition));
}

void UIManager::ShowSolo(engine::ui::View* view, ViewTransition transition) {
    HideVisibleViewsExcept(view, transition);
    ShowView(view, transition);
}

void UIManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    // The loading view must come after ShowSolo, which would hide it if it were already visible.
    // While the main view holds, only the loading view is brought up.
    if (!bMainViewHolds) ShowSolo(viewPlay, ViewTransition::Animated);
    ShowView(viewLoading, ViewTransition::Animated);
}

void UIManager::OnStartGame() {
    // Acts once after an exit: the first start drops the flag and brings the play view that
    // OnPrepareNewGame held back.
    if (!bMainViewHolds) return;
    bMainViewHolds = false;
    ShowSolo(viewPlay, ViewTransition::Animated);
}

void UIManager::OnFinishGame(bool /*bWin*/) {
    bMainViewHolds = false;
    ShowSolo(viewFinish, ViewTransition::Animated);
}

void UIManager::OnExitGame() {
    // OnPrepareNewGame and OnStageChanged both test this flag; without it the next preparation
    // would replace the main view with the play view.
    bMainViewHolds = true;
    ShowSolo(viewMain, ViewTransition::Animated);
}

void UIManager::OnLevelSpawned() {
    HideView(viewLoading, ViewTransition::Animated);
}

void UIManager::OnStageLoaded() {
    HideView(viewLoading, ViewTransition::Animated);
}

void UIManager::OnStageChanged(Stage stage) {
    if (bMainViewHolds) return;
    // A change to another stage leaves the screen as it is.
    if (stage == Stage::Merge || stage == Stage::PreRun || stage == Stage::LevelRun)
        ShowSolo(viewPlay, ViewTransition::Animated);
}

}  // namespace game
