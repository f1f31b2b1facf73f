// Pausing a level in the real game scene: what pauses it (the II button, focus loss, the
// platform's pause) and what does not (the same outside play), the pause view over the frozen
// level and its buttons, and the exit question from the X and from the pause view. Buttons are
// pressed by touches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/view.h"
#include "game/storage/game_settings_manager.h"
#include "game/ui/ui_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using engine::ui::View;
using game::GameState;
using game::UIManager;

constexpr const char* kPauseGame = "<color='cyan'>GameMotor.PauseGame</color>";
constexpr const char* kResumeGame = "<color='cyan'>GameMotor.ResumeGame</color>";
constexpr const char* kExitGame = "<color='cyan'>GameMotor.ExitGame</color>";
constexpr const char* kPauseShow = "<color='green'>ViewPauseController OnShow</color>";
constexpr const char* kPauseHide = "<color='yellow'>ViewPauseController OnHide</color>";
constexpr const char* kAskShow = "<color='green'>ViewExitConfirmController OnShow</color>";

class PauseTest : public testsupport::GameFixture {
  protected:
    // Level 1 on screen, its merge stage in play.
    void Ready() {
        sceneParts.bTutorial = false;
        Boot({{"MoneyAmount", StoreValue::Float(1000)}, {"Onboarding", StoreValue::Int(1)}});
        Seconds(1);
        ASSERT_EQ(motor().GetState(), GameState::PLAYING);
        log.Clear();
    }
    UIManager& ui() { return UIManager::Get(); }
    // The views on their way to or on screen, by object name, in creation order.
    std::string Shown() {
        std::vector<View*> views;
        View::VisibleViews(eng->scene(), views);
        std::string s;
        for (View* v : views) s += (s.empty() ? "" : " ") + v->object().name;
        return s;
    }
    float Scale() { return engine::Time::timeScale(); }
};

// Each way in pauses at once (the button at the end of its click's frame), shows the view
// and stops the level's clock; coming back leaves all of it until RESUME.
TEST_F(PauseTest, EachWayInPausesUnderThePauseViewUntilResume) {
    struct Way {
        const char* name;
        std::function<void()> pause, comeBack;  // no way back: only RESUME
    };
    const Way ways[] = {
        {"the II button", [this] { Tap("pause"); }, {}},
        {"focus loss", [this] { eng->SetFocus(false); }, [this] { eng->SetFocus(true); }},
        {"the platform's pause", [this] { eng->SetPaused(true); },
         [this] { eng->SetPaused(false); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        Ready();
        w.pause();
        EXPECT_EQ(motor().GetState(), GameState::PAUSED);
        EXPECT_EQ(log.Count(kPauseGame), 1u);
        EXPECT_EQ(Scale(), 0);
        const double gameTime = eng->time().time;
        Seconds(2);
        if (w.comeBack) w.comeBack();
        Seconds(2);
        EXPECT_EQ(eng->time().time, gameTime) << "no game time passes";
        EXPECT_EQ(motor().GetState(), GameState::PAUSED) << "coming back does not resume";
        EXPECT_EQ(Shown(), "play pause");
        EXPECT_EQ(log.Count(kPauseShow), 1u);
        EXPECT_EQ(log.Count(kPauseGame), 1u);
        Tap("resume");
        EXPECT_EQ(motor().GetState(), GameState::PLAYING);
        EXPECT_EQ(Scale(), 1);
        Seconds(0.5f);
        EXPECT_EQ(Shown(), "play");
        EXPECT_EQ(log.Count(kPauseHide), 1u);
        EXPECT_GT(eng->time().time, gameTime);
    }
}

// Outside play there is nothing to hold: the notices are only logged, as before.
TEST_F(PauseTest, FocusLossAndPlatformPauseOutsidePlayPauseNothing) {
    struct Case {
        const char* name;
        std::function<void()> leave;
        GameState state;
    };
    const Case cases[] = {
        {"the main view after an exit", [this] { motor().ExitGame(true); },
         GameState::READY_TO_RUN},
        {"the finish view", [this] { hub().FailLevel(); }, GameState::FINISHED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ready();
        c.leave();
        Seconds(1);
        ASSERT_EQ(motor().GetState(), c.state);
        log.Clear();
        eng->SetFocus(false);
        eng->SetPaused(true);
        Seconds(1);
        EXPECT_EQ(motor().GetState(), c.state);
        EXPECT_FALSE(log.Has(kPauseGame));
        EXPECT_FALSE(log.Has(kPauseShow));
        EXPECT_EQ(Scale(), 1);
    }
}

// Hears, in every Update after the interface's, whether the level is in play.
class PlayingProbe : public engine::Component {
  public:
    void Update() override {
        heard.push_back(game::GameMotor::Get().IsPlaying() && engine::Time::deltaTime() > 0);
    }
    std::vector<bool> heard;
};

// The II button's click frame plays whole, for everything that updates after the button too:
// the pause comes at the frame's end, and the frames after pass no time.
TEST_F(PauseTest, TheButtonPausesAtTheEndOfItsFrame) {
    Ready();
    auto* probe = eng->scene().CreateObject("probe").AddComponent<PlayingProbe>();
    Frames(1);
    engine::ui::Button* b = Button("pause");
    ASSERT_NE(b, nullptr);
    eng->input().TouchDown(0, engine::ui::ScreenCenterOf(b->object()));
    eng->input().TouchUp(0);
    probe->heard.clear();
    Frames(3);  // down, up (the click), and one paused
    EXPECT_EQ(probe->heard, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(motor().GetState(), GameState::PAUSED);
}

// The settings open over the pause view and close back to it; the game stays paused.
TEST_F(PauseTest, SettingsOpenOverThePauseViewAndCloseBackToIt) {
    Ready();
    Tap("pause");
    Seconds(0.5f);
    auto& gs = game::GameSettingsManager::Get();
    const int music = gs.GetMusicIsEnabled();
    Tap("pause-settings");
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play pause settings");
    Tap("music");
    EXPECT_NE(gs.GetMusicIsEnabled(), music) << "the switches answer while paused";
    Tap("close");
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play pause");
    EXPECT_EQ(motor().GetState(), GameState::PAUSED);
    EXPECT_NE(Button("resume"), nullptr);
}

struct ExitCase {
    const char* name;
    bool fromPauseView;
    bool focusLostWhileAsked;
    const char* answer;
    GameState after;
    const char* shownAfter;
};

// X pauses the level under the question; the pause view's exit asks over itself. Cancel goes
// back where the player was; a focus loss while asked makes that the pause view.
TEST_F(PauseTest, ExitAsksFirstAndCancelGoesBackWhereThePlayerWas) {
    const ExitCase cases[] = {
        {"X, cancel", false, false, "exit-cancel", GameState::PLAYING, "play"},
        {"X, focus lost, cancel", false, true, "exit-cancel", GameState::PAUSED, "play pause"},
        {"pause view, cancel", true, false, "exit-cancel", GameState::PAUSED, "play pause"},
        {"X, confirm", false, false, "exit-confirm", GameState::READY_TO_RUN, "main"},
        {"pause view, confirm", true, false, "exit-confirm", GameState::READY_TO_RUN, "main"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ready();
        if (c.fromPauseView) {
            Tap("pause");
            Seconds(0.5f);
            Tap("pause-exit");
        } else {
            Tap("exit");
        }
        EXPECT_EQ(motor().GetState(), GameState::PAUSED) << "held still under the question";
        EXPECT_EQ(Scale(), 0);
        Seconds(0.5f);
        EXPECT_EQ(Shown(), "play exit-confirm") << "the question stands alone";
        EXPECT_EQ(log.Count(kAskShow), 1u);
        EXPECT_FALSE(log.Has(kExitGame));
        if (c.focusLostWhileAsked) {
            eng->SetFocus(false);
            eng->SetFocus(true);
        }
        Tap(c.answer);
        Seconds(0.5f);
        EXPECT_EQ(motor().GetState(), c.after);
        EXPECT_EQ(Shown(), c.shownAfter);
        EXPECT_EQ(Scale(), c.after == GameState::PAUSED ? 0 : 1);
        EXPECT_EQ(log.Has(kResumeGame), c.after == GameState::PLAYING);
        if (c.after == GameState::READY_TO_RUN) {
            // What X did before it asked: the exit, then the next game prepared behind the menu.
            const size_t exit = log.Find(kExitGame);
            ASSERT_NE(exit, std::string::npos);
            EXPECT_EQ(log.lines[exit + 1], "<color='white'>GameMotor.SetState</color>: NONE");
            EXPECT_LT(exit, log.Find("<color='cyan'>GameMotor.PrepareNewGame</color>"));
        } else {
            EXPECT_FALSE(log.Has(kExitGame));
        }
    }
}

// Outside a level the X has nothing to lose: it leaves at once, as it always did.
TEST_F(PauseTest, ExitOutsidePlayLeavesWithoutAsking) {
    Ready();
    motor().SetState(GameState::FINISHED_WAITING_USER_ACTION);
    Tap("exit");
    EXPECT_TRUE(log.Has(kExitGame));
    EXPECT_FALSE(log.Has(kAskShow));
    EXPECT_FALSE(log.Has(kPauseGame));
    EXPECT_EQ(motor().GetState(), GameState::READY_TO_RUN);
}

// A level that ends while paused (the debug keys still work) takes the freeze with it.
TEST_F(PauseTest, AFinishWhilePausedGivesTheClockBack) {
    Ready();
    Tap("pause");
    ASSERT_EQ(Scale(), 0);
    hub().FailLevel();
    Frames(1);
    EXPECT_EQ(motor().GetState(), GameState::FINISHED);
    EXPECT_EQ(Scale(), 1);
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "finish");
}

}  // namespace
