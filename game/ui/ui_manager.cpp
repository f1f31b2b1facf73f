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
bool InstantShow(const engine::ui::View& view, bool bInstantAction) {
    return bInstantAction || !view.showAnimation.enabled;
}
bool InstantHide(const engine::ui::View& view, bool bInstantAction) {
    return bInstantAction || !view.hideAnimation.enabled;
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
    if (lm && lm->controller) {
        LevelController& hub = *lm->controller;
        Listen(hub.OnLevelSpawned, this, &UIManager::OnLevelSpawned);
        Listen(hub.OnStageLoaded, this, &UIManager::OnStageLoaded);
        Listen(hub.OnStageChanged, this, &UIManager::OnStageChanged);
    }
}
void UIManager::ShowView(engine::ui::View* view, bool bInstantAction) {
    if (!view) return;
    view->Show(InstantShow(*view, bInstantAction));
}

void UIManager::HideView(engine::ui::View* view, bool bInstantAction) {
    if (!view || !view->isActiveAndEnabled()) return;
    view->Hide(InstantHide(*view, bInstantAction));
}

void UIManager::HideVisibleViews(bool bInstantAction) {
    HideVisibleViewsExcept(nullptr, bInstantAction);
}

void UIManager::HideVisibleViewsExcept(engine::ui::View* viewToKeep, bool bInstantAction) {
    // Hiding a view takes it off the framework's list (and its callbacks may show or hide
    // others), so walk a list taken before the first hide.
    std::vector<engine::ui::View*> snapshot;
    engine::ui::View::VisibleViews(scene(), snapshot);
    for (engine::ui::View* view : snapshot)
        if (view != viewToKeep && view != viewSaveNotice)
            view->Hide(InstantHide(*view, bInstantAction));
}

void UIManager::ShowSolo(engine::ui::View* view, bool bInstantAction) {
    HideVisibleViewsExcept(view, bInstantAction);
    ShowView(view, bInstantAction);
}

void UIManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    if (!bMainViewHolds) ShowSolo(viewPlay, false);
    ShowView(viewLoading, false);
}

void UIManager::OnStartGame() {
    if (!bMainViewHolds) return;
    bMainViewHolds = false;
    ShowSolo(viewPlay, false);
}

void UIManager::OnFinishGame(bool /*bWin*/) {
    bMainViewHolds = false;
    ShowSolo(viewFinish, false);
}

void UIManager::OnExitGame() {
    bMainViewHolds = true;
    ShowSolo(viewMain, false);
}

void UIManager::OnLevelSpawned() {
    HideView(viewLoading, false);
}

void UIManager::OnStageLoaded() {
    HideView(viewLoading, false);
}

void UIManager::OnStageChanged(Stage stage) {
    if (bMainViewHolds) return;
    if (stage == Stage::Merge || stage == Stage::PreRun || stage == Stage::LevelRun)
        ShowSolo(viewPlay, false);
}

}  // namespace game
