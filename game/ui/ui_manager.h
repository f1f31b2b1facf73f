#pragma once
// Decides which full-screen view is on screen through a level: the play view (with the
// loading view over it while the level is built), the finish view when the game ends, the
// main view on exit.
#include "engine/core/scene_singleton.h"
#include "game/core/stage.h"

namespace engine::ui {
class View;
}

namespace game {

// How a view comes or goes: through its animation, or at once.
enum class ViewTransition { Animated, Instant };

class UIManager : public engine::SceneSingleton<UIManager> {
  public:
    // Any of them may be absent; every operation skips an absent view.
    engine::ui::View* viewLoading = nullptr;
    engine::ui::View* viewMain = nullptr;
    engine::ui::View* viewPlay = nullptr;
    engine::ui::View* viewFinish = nullptr;
    engine::ui::View* viewSettings = nullptr;
    engine::ui::View* viewIdleArcade = nullptr;
    // Over the others and apart from them: switching views never hides it.
    engine::ui::View* viewSaveNotice = nullptr;

    void OnEnable() override;

    void ShowView(engine::ui::View* view, ViewTransition transition);
    void HideView(engine::ui::View* view, ViewTransition transition);
    void HideVisibleViews(ViewTransition transition);
    void HideVisibleViewsExcept(engine::ui::View* viewToKeep, ViewTransition transition);
    void ShowSolo(engine::ui::View* view, ViewTransition transition);

    // State machine handlers.
    void OnPrepareNewGame(bool bIsRematch);
    void OnReadyToRun() {}
    void OnStartGame();
    void OnFinishGame(bool bWin);
    void OnExitGame();
    // Hub handlers.
    void OnLevelSpawned();
    void OnStageLoaded();
    void OnStageChanged(Stage stage);

  private:
    // Set by an exit until the next game starts or finishes: the new game an exit prepares
    // waits behind the main view for its play button, so its preparation and stage change
    // leave the main view on screen.
    bool bMainViewHolds = false;
};

}  // namespace game
