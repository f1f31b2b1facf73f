// The view manager: which full-screen views are on screen, alone or together, as a level is
// prepared, built, played, finished and left; and its show/hide rules on a bare canvas.
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "support/game_fixture.h"

namespace {

using engine::ui::View;
using engine::ui::VisibilityState;
using game::Stage;
using game::UIManager;
using game::ViewTransition;

constexpr float kDt = 1.0f / 60;

// The views on their way to or on screen, by object name, in creation order.
std::string Shown(engine::Scene& scene) {
    std::vector<View*> views;
    View::VisibleViews(scene, views);
    std::string s;
    for (View* v : views) s += (s.empty() ? "" : " ") + v->object().name;
    return s;
}

// ---------------------------------------------------------------------------------------------
// The rules, on a canvas with three views and no game around them.

class UIManagerRulesTest : public testing::Test {
  protected:
    UIManagerRulesTest() {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        engine::Object& canvas = scene().CreateObject("canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        a = MakeView("a", canvas);
        b = MakeView("b", canvas);
        c = MakeView("c", canvas);
        manager = scene().CreateObject("UIManager").AddComponent<UIManager>();
    }
    engine::Scene& scene() { return eng.scene(); }
    View* MakeView(const std::string& name, engine::Object& canvas) {
        engine::ui::ViewDef def;
        def.show.duration = 0.25f;
        def.hide.duration = 0.25f;
        def.startHidden = true;
        def.deactivateWhenHidden = false;
        return scene().CreateObject(name, &canvas.transform()).AddComponent<View>(def);
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) eng.Frame(kDt);
    }

    engine::Engine eng;
    View *a = nullptr, *b = nullptr, *c = nullptr;
    UIManager* manager = nullptr;
};

TEST_F(UIManagerRulesTest, AbsentViewsAreSkipped) {
    manager->ShowView(a, ViewTransition::Instant);
    manager->ShowView(nullptr, ViewTransition::Animated);
    manager->HideView(nullptr, ViewTransition::Instant);
    manager->ShowSolo(nullptr, ViewTransition::Instant);  // hides the others all the same
    EXPECT_EQ(Shown(scene()), "");
    manager->ShowView(a, ViewTransition::Animated);
    manager->HideVisibleViewsExcept(nullptr, ViewTransition::Instant);
    EXPECT_TRUE(a->IsHidden());
}

TEST_F(UIManagerRulesTest, HidingAnInactiveOrDisabledViewDoesNothing) {
    manager->ShowView(a, ViewTransition::Instant);
    manager->ShowView(b, ViewTransition::Instant);
    a->object().SetActive(false);
    b->SetEnabled(false);
    manager->HideView(a, ViewTransition::Instant);
    manager->HideView(b, ViewTransition::Instant);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(b->IsVisible());
}

TEST_F(UIManagerRulesTest, ShowSoloKeepsAVisibleViewAndHidesTheRest) {
    manager->ShowView(a, ViewTransition::Instant);
    manager->ShowView(b, ViewTransition::Instant);
    manager->ShowView(c, ViewTransition::Animated);  // still showing
    int progressCalls = 0;
    b->OnVisibilityProgress.Subscribe(this, [&](float) { ++progressCalls; });

    manager->ShowSolo(b, ViewTransition::Animated);
    EXPECT_TRUE(b->IsVisible());
    EXPECT_EQ(progressCalls, 0) << "an already visible view is not shown again";
    EXPECT_EQ(a->state(), VisibilityState::Hiding);
    EXPECT_EQ(c->state(), VisibilityState::Hiding);
    Seconds(0.25f);
    EXPECT_EQ(Shown(scene()), "b");
}

TEST_F(UIManagerRulesTest, AnimationsSwitchedOffSnapWhateverTheCallerAsks) {
    struct Row {
        bool showEnabled, hideEnabled;
        ViewTransition transition;
        VisibilityState afterShow, afterHide;
    };
    const Row rows[] = {
        {true, true, ViewTransition::Animated, VisibilityState::Showing, VisibilityState::Hiding},
        {true, true, ViewTransition::Instant, VisibilityState::Visible, VisibilityState::Hidden},
        {false, true, ViewTransition::Animated, VisibilityState::Visible, VisibilityState::Hiding},
        {true, false, ViewTransition::Animated, VisibilityState::Showing, VisibilityState::Hidden},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.showEnabled << r.hideEnabled
                                        << (r.transition == ViewTransition::Instant));
        a->Hide(true);
        a->showAnimation.enabled = r.showEnabled;
        a->hideAnimation.enabled = r.hideEnabled;
        manager->ShowView(a, r.transition);
        EXPECT_EQ(a->state(), r.afterShow);
        a->Show(true);
        manager->HideView(a, r.transition);
        EXPECT_EQ(a->state(), r.afterHide);
        // The list hide follows the same rule.
        a->Show(true);
        manager->HideVisibleViews(r.transition);
        EXPECT_EQ(a->state(), r.afterHide);
    }
}

// ---------------------------------------------------------------------------------------------
// Through a level of the real game scene.

class UIManagerLevelTest : public testsupport::GameFixture {
  protected:
    UIManager& ui() { return *UIManager::Instance(); }
    std::string Shown() { return ::Shown(eng->scene()); }
};

TEST_F(UIManagerLevelTest, SceneViewsAreTheSixAndAllStartHidden) {
    Boot();
    ASSERT_NE(UIManager::Instance(), nullptr);
    const std::vector<std::pair<View*, std::string>> views = {
        {ui().viewLoading, "loading"},   {ui().viewMain, "main"},
        {ui().viewPlay, "play"},         {ui().viewFinish, "finish"},
        {ui().viewSettings, "settings"}, {ui().viewIdleArcade, "idle-arcade"},
    };
    for (const auto& [view, name] : views) {
        ASSERT_NE(view, nullptr) << name;
        EXPECT_EQ(view->object().name, name);
        EXPECT_TRUE(view->IsHidden()) << name;
    }
}

TEST_F(UIManagerLevelTest, PreparingShowsPlayUnderLoadingAndTheBuildTakesLoadingAway) {
    Boot();
    Frames(1);  // the first level is prepared and started
    EXPECT_EQ(Shown(), "play loading");
    EXPECT_TRUE(ui().viewLoading->IsVisible()) << "the loading view snaps on";
    Frames(1);  // the merge stage has loaded
    EXPECT_EQ(ui().viewLoading->state(), VisibilityState::Hiding);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play");
    EXPECT_TRUE(ui().viewPlay->IsVisible());
}

TEST_F(UIManagerLevelTest, LevelBuiltAloneAlsoTakesLoadingAway) {
    Boot();
    Seconds(1);
    ui().ShowView(ui().viewLoading, ViewTransition::Instant);
    hub().LevelSpawned();
    EXPECT_EQ(ui().viewLoading->state(), VisibilityState::Hiding);
}

TEST_F(UIManagerLevelTest, EveryRunStageKeepsPlayAloneAndNoneChangesNothing) {
    Boot();
    Seconds(1);
    for (Stage s : {Stage::Merge, Stage::PreRun, Stage::LevelRun}) {
        SCOPED_TRACE(std::string(game::ToString(s)));
        ui().ShowView(ui().viewSettings, ViewTransition::Instant);
        ui().ShowView(ui().viewLoading, ViewTransition::Instant);
        hub().ChangeStage(s);
        Seconds(0.5f);
        EXPECT_EQ(Shown(), "play");
    }
    ui().ShowView(ui().viewSettings, ViewTransition::Instant);
    hub().ChangeStage(Stage::None);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play settings");
}

TEST_F(UIManagerLevelTest, FinishShowsFinishAloneForAWinAndALoss) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        eng.reset();
        Boot();
        Seconds(1);
        motor().FinishGame(win);
        Seconds(0.5f);
        EXPECT_EQ(Shown(), "finish");
        // The next game brings the play view back under the loading view.
        motor().StartGameInstantly(!win);
        EXPECT_EQ(Shown(), "play loading");
        Seconds(1);
        EXPECT_EQ(Shown(), "play");
    }
}

TEST_F(UIManagerLevelTest, ExitShowsMainAlone) {
    Boot();
    Seconds(1);
    motor().ExitGame(false);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "main");
}

// Leaving prepares the next game behind the menu: its build may show the loading view over
// the menu, but neither the preparation nor its stage change brings the play view back, and
// the menu's play starts that game with the play view alone.
TEST_F(UIManagerLevelTest, ExitKeepsMainOnScreenUntilItsPlayStartsTheGame) {
    Boot();
    Seconds(1);
    motor().ExitGame(true);
    EXPECT_EQ(Shown(), "main loading");
    Frames(2);  // the merge stage has loaded
    EXPECT_EQ(motor().GetState(), game::GameState::READY_TO_RUN);
    Seconds(1);
    EXPECT_EQ(Shown(), "main");
    EXPECT_TRUE(ui().viewMain->IsVisible());
    hub().ChangeStage(Stage::Merge);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "main") << "a stage change before the start leaves the menu";

    motor().StartGame();
    EXPECT_EQ(motor().GetState(), game::GameState::PLAYING);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play");
    // From then on a level runs as always.
    hub().ChangeStage(Stage::PreRun);
    ui().ShowView(ui().viewSettings, ViewTransition::Instant);
    hub().ChangeStage(Stage::LevelRun);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play");
    motor().FinishGame(false);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "finish");
    motor().StartGameInstantly(true);
    EXPECT_EQ(Shown(), "play loading");
}

// A game that ends while the menu holds (a developer key, say) shows the finish view, and
// the next game from there shows the play view under the loading view as usual.
TEST_F(UIManagerLevelTest, AFinishAfterAnExitShowsTheNextGameAsUsual) {
    Boot();
    Seconds(1);
    motor().ExitGame(true);
    Seconds(1);
    motor().FinishGame(false);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "finish");
    motor().StartGameInstantly(true);
    EXPECT_EQ(Shown(), "play loading");
    Seconds(1);
    EXPECT_EQ(Shown(), "play");
}

TEST_F(UIManagerLevelTest, DisabledManagerLeavesTheViewsAlone) {
    Boot();
    Seconds(1);
    ui().SetEnabled(false);
    motor().FinishGame(true);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play");
    ui().SetEnabled(true);
    motor().ExitGame(false);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "main");
}

}  // namespace
