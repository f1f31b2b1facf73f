// The first level's tutorial in the real game scene, played by touches: the stored step flags,
// the hints, GO's visibility and the hand pointer at each step, the money it grants, the levels
// it leaves alone, and level 1 played again in the same session.
#include "game/merge/tutorial_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"

namespace {

using boardtest::Float;
using boardtest::Int;
using boardtest::Str;
using game::TutorialController;

const std::vector<std::string> kKeys = {"Onboarding",      "DragToMove", "SpawnNew",
                                        "SpawnNewOneMore", "Merge",      "Go"};
constexpr const char* kBoardOfTwo =
    R"({"nRows":2,"nColumns":5,"listMergeableLevels":[3,0,0,0,0,0,1,0,0,0]})";

class TutorialTest : public boardtest::BoardFixture {
  protected:
    // The first game built and the camera over the board; a fresh player unless told.
    void Play(engine::StoreTable stored = {}) {
        eng.reset();  // tables of cases start a fresh game per row
        Boot(std::move(stored));
        Settle();
    }
    void Settle() {
        Frames(150);
        ASSERT_NE(lm().levelSpawner->gridManager, nullptr);
    }

    TutorialController& tutorial() { return *TutorialController::Instance(); }
    game::ViewPlayController& view() {
        return *game::UIManager::Instance()
                    ->viewPlay->object()
                    .GetComponent<game::ViewPlayController>();
    }
    engine::ui::RectTransform& hand() { return *view().recttrHandImage; }

    std::vector<int> Flags() {
        std::vector<int> v;
        for (const std::string& k : kKeys) v.push_back(store().GetInt(k, 0));
        return v;
    }
    bool GoShown() { return view().btnGO->object().activeSelf(); }
    bool HandShown() { return hand().object().activeSelf(); }
    bool HintShown() { return view().textCTA->object().activeSelf(); }
    std::string Hint() { return view().textCTA->text; }
    // Where the hand points: its pivot, in screen pixels.
    engine::Vec2 HandPoint() {
        engine::ui::Rect r = hand().ScreenRect();
        return {r.x + r.width * hand().pivot.x, r.y + r.height * hand().pivot.y};
    }
    engine::Vec2 CentreOf(engine::ui::Button* b) { return engine::ui::ScreenCenterOf(b->object()); }
    static constexpr engine::Vec2 kSpawnPoint = game::TutorialController::kSpawnPoint;
    static constexpr engine::Vec2 kGoPoint = game::TutorialController::kGoPoint;
    engine::Vec2 PointOf(engine::ui::Button* b, engine::Vec2 share) {
        const engine::ui::Rect r = engine::ui::ScreenRectOf(b->object());
        return {r.x + r.width * share.x, r.y + r.height * share.y};
    }
    // The fingertip is on the button, where a tap presses it.
    bool OnButton(engine::ui::Button* b) {
        return engine::ui::EventSystem::Of(eng->scene())->ButtonUnder(HandPoint()) == b;
    }
    // The hand's drawn rect crosses the block a text's lines fill.
    bool HandCovers(const engine::ui::Text& t) {
        std::vector<engine::ui::WidgetInfo> widgets;
        engine::ui::ListVisibleWidgets(eng->scene(), widgets);
        const engine::ui::Rect h = hand().ScreenRect();
        for (const engine::ui::WidgetInfo& w : widgets) {
            if (w.object != &t.object() || w.kind != engine::ui::WidgetKind::Text) continue;
            const engine::ui::Rect& b = w.textRect;
            return h.x < b.xMax() && b.x < h.xMax() && h.y < b.yMax() && b.y < h.yMax();
        }
        ADD_FAILURE() << "the text is not on screen";
        return true;
    }
    // Whether a is drawn after, so over, b.
    bool DrawnOver(const engine::Object& a, const engine::Object& b) {
        std::vector<engine::ui::DrawItem> items;
        engine::ui::CollectDrawList(eng->scene(), items);
        int ia = -1, ib = -1;
        for (size_t i = 0; i < items.size(); ++i) {
            if (&items[i].graphic->object() == &a) ia = static_cast<int>(i);
            if (&items[i].graphic->object() == &b) ib = static_cast<int>(i);
        }
        return ia >= 0 && ib >= 0 && ia > ib;
    }

    // The four steps of level 1 as a player takes them: spawn, spawn, merge, GO.
    void Step(int i) {
        if (i < 2)
            Tap("spawn");
        else if (i == 2)
            DragCell(0, 1, 0, 0);
        else
            Tap("go");
    }
    void TakeSteps(int n) {
        for (int i = 0; i < n; ++i) Step(i);
    }
};

testing::AssertionResult Near(engine::Vec2 a, engine::Vec2 b, float tolerance) {
    if (std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ") is not within "
                                       << tolerance << " of (" << b.x << ", " << b.y << ")";
}

// ---- The steps ---------------------------------------------------------------------------

TEST_F(TutorialTest, EachStepStoresItsFlagAndShowsTheNextHintAndHand) {
    struct Row {
        const char* step;
        std::vector<int> flags;  // in kKeys order
        const char* hint;
        bool bGoShown;
        bool bHandShown;
    };
    const Row rows[] = {
        {"start", {0, 0, 0, 0, 0, 0}, "SPAWN BATTERY", false, true},
        {"first spawn", {0, 0, 1, 0, 0, 0}, "SPAWN ONE MORE BATTERY", false, true},
        {"second spawn", {0, 0, 1, 1, 0, 0}, "MERGE BATTERIES", false, true},
        {"first merge", {0, 0, 1, 1, 1, 0}, "LET'S GO!", true, true},
        {"GO", {1, 0, 1, 1, 1, 0}, "LET'S GO!", true, false},
    };
    Play({{"MoneyAmount", Float(0)}});
    for (size_t i = 0; i < std::size(rows); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE(r.step);
        if (i > 0) Step(static_cast<int>(i) - 1);
        EXPECT_EQ(Flags(), r.flags);
        EXPECT_EQ(Hint(), r.hint);
        EXPECT_TRUE(HintShown());
        EXPECT_EQ(GoShown(), r.bGoShown);
        EXPECT_EQ(HandShown(), r.bHandShown);
    }
    EXPECT_EQ(tutorial().nSpawnCount, 3) << "the merged battery counts as a spawn";
    EXPECT_EQ(tutorial().nMergeCount, 1);
}

// Each hint is white, pops in over 1 s, stays 4 s, then rises and fades over 1.5 s.
TEST_F(TutorialTest, AHintPopsInStaysFourSecondsAndFadesOut) {
    Play();
    Step(0);
    engine::ui::Text& text = *view().textCTA;
    engine::Transform& holder = view().recttrCTA->transform();
    EXPECT_EQ(text.text, "SPAWN ONE MORE BATTERY");
    Seconds(0.5f);
    EXPECT_GT(std::fabs(text.transform().localScale().x - 1), 0.02f) << "still popping in";
    Seconds(0.55f);
    EXPECT_NEAR(text.transform().localScale().x, 1, 1e-4f);
    EXPECT_EQ(text.color, engine::Color::White());
    Seconds(3.9f);  // 4.95 s: still on screen where it stood
    EXPECT_FLOAT_EQ(text.alpha(), 1);
    EXPECT_FLOAT_EQ(holder.localPosition().y, view().fCTAMinY);
    Seconds(0.75f);  // half the fade
    EXPECT_GT(text.alpha(), 0.05f);
    EXPECT_LT(text.alpha(), 0.95f);
    EXPECT_GT(holder.localPosition().y, view().fCTAMinY);
    Seconds(0.5f);  // 6.2 s: nearly faded
    EXPECT_GT(text.alpha(), 0);
    Seconds(0.35f);  // 6.55 s: gone
    EXPECT_FLOAT_EQ(text.alpha(), 0);
    EXPECT_EQ(text.transform().localScale().x, 0);
}

// The tap hand points at the spawn button, the drag hand runs from the first battery to the
// second, and the last tap hand points at GO, on any screen.
TEST_F(TutorialTest, TheHandPointsAtWhatToTouchNext) {
    struct Screen {
        int width, height;
    };
    for (Screen sc : {Screen{1080, 1920}, Screen{720, 1600}, Screen{1536, 2048}}) {
        SCOPED_TRACE(testing::Message() << sc.width << "x" << sc.height);
        eng.reset();
        Boot();
        eng->SetScreenSize(sc.width, sc.height);
        Settle();
        constexpr float kPixel = 0.5f;
        Step(0);
        EXPECT_TRUE(Near(HandPoint(), PointOf(view().btnSpawnMergeable, kSpawnPoint), kPixel));
        EXPECT_TRUE(DrawnOver(hand().object(), view().btnSpawnMergeable->object()));
        EXPECT_TRUE(OnButton(view().btnSpawnMergeable));
        // Neither the price nor the upgrades' texts under the button.
        std::vector<engine::ui::Text*> clear = {view().textBtnSpawnMergeablePriceLabel};
        for (game::MetaButtonController* m : {view().btnStartingLevel, view().btnShield})
            m->object().GetComponentsInChildren(clear);
        for (int f = 0; f < 60; ++f, Frames(1))  // through a whole press
            for (const engine::ui::Text* t : clear)
                ASSERT_FALSE(HandCovers(*t)) << f << " " << t->text;

        Step(1);  // the second battery: the drag hand starts on the first
        const engine::Vec2 from = ScreenOfCell(0, 0), to = ScreenOfCell(0, 1);
        EXPECT_TRUE(Near(HandPoint(), from, kPixel));
        Seconds(1);  // half a second's rest, then half the 1 s stroke
        const engine::Vec2 half = {(from.x + to.x) / 2, (from.y + to.y) / 2};
        const float kTwoFramesOfStroke = std::fabs(to.x - from.x) / 60 * 2;
        EXPECT_TRUE(Near(HandPoint(), half, kTwoFramesOfStroke));

        Step(2);
        EXPECT_TRUE(Near(HandPoint(), PointOf(view().btnGO, kGoPoint), kPixel));
        EXPECT_TRUE(DrawnOver(hand().object(), view().btnGO->object()));
        EXPECT_TRUE(OnButton(view().btnGO));
        for (int f = 0; f < 60; ++f, Frames(1))
            ASSERT_FALSE(
                HandCovers(*view().btnGO->object().GetComponentInChildren<engine::ui::Text>()))
                << f;
    }
}

// Every spawn press hides the hand before the board buys, so a step's new hand stays up and a
// press that reaches no step leaves the hand hidden.
TEST_F(TutorialTest, ASpawnPressHidesTheHandBeforeTheBoardBuys) {
    Play({{"MoneyAmount", Float(1000)}});
    Step(0);
    EXPECT_TRUE(HandShown()) << "the first spawn's step shows the hand again";
    Step(1);
    Step(2);
    ASSERT_TRUE(GoShown());
    ASSERT_TRUE(HandShown());
    Tap("spawn");  // a third purchase: no step
    EXPECT_FALSE(HandShown());
    EXPECT_EQ(board().GetBusyCellsCount(), 2);
}

// Four presses (up to 0.75, back to 0.5) and the hand goes, on real time: a stopped clock does
// not stop it.
TEST_F(TutorialTest, TheTapHandPressesFourTimesOnRealTimeThenHides) {
    for (float timeScale : {1.0f, 0.0f}) {
        SCOPED_TRACE(timeScale);
        Play();
        engine::Time::SetTimeScale(timeScale);
        tutorial().ToggleTapHandAnimation({300, 400, 0}, true);
        EXPECT_TRUE(Near(HandPoint(), {300, 400}, 0.5f));
        int presses = 0;
        bool bDown = false;
        float fMin = 1, fMax = 0;
        for (int frame = 0; frame < 234; ++frame) {  // 3.9 s
            Frames(1);
            ASSERT_TRUE(HandShown()) << frame;
            const float f = hand().transform().localScale().x;
            fMin = std::min(fMin, f);
            fMax = std::max(fMax, f);
            if (!bDown && f >= 0.745f) ++presses;
            if (f >= 0.745f) bDown = true;
            if (f <= 0.505f) bDown = false;
        }
        EXPECT_EQ(presses, 4);
        EXPECT_NEAR(fMax, 0.75f, 1e-4f);
        EXPECT_NEAR(fMin, 0.5f, 1e-4f);
        Seconds(0.2f);
        EXPECT_FALSE(HandShown());
        EXPECT_TRUE(Near(HandPoint(), {300, 400}, 0.5f)) << "a tap never moves the hand";
    }
}

// Four strokes from the start to the finish, each after half a second's rest, and it goes.
TEST_F(TutorialTest, TheDragHandStrokesFourTimesThenHides) {
    Play();
    tutorial().ToggleDragHandAnimation({100, 500, 0}, {700, 500, 0}, true);
    EXPECT_TRUE(Near(HandPoint(), {100, 500}, 0.5f));
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE(cycle);
        Seconds(0.25f);
        EXPECT_TRUE(Near(HandPoint(), {100, 500}, 0.5f)) << "still resting at the start";
        Seconds(0.75f);
        EXPECT_TRUE(Near(HandPoint(), {400, 500}, 11)) << "half way, one frame either side";
        Seconds(0.4f);
        EXPECT_GT(HandPoint().x, 640) << "near the finish";
        EXPECT_TRUE(HandShown());
        Seconds(0.1f);
    }
    Seconds(0.2f);
    EXPECT_FALSE(HandShown());
}

// ---- Money and the throw-away case ------------------------------------------------------

TEST_F(TutorialTest, LevelOneGrantsExactlyEnoughForTwoBatteries) {
    struct Row {
        float stored;
        int level;
        float atStart;
    };
    for (Row r : {Row{0, 1, 200}, Row{199.5f, 1, 200}, Row{200, 1, 200}, Row{1234, 1, 1234},
                  Row{50, 2, 50}}) {
        SCOPED_TRACE(testing::Message() << r.stored << " at level " << r.level);
        Play(AtLevel(r.level, {{"MoneyAmount", Float(r.stored)}}));
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), r.atStart);
    }
}

// A first battery thrown away leaves one battery at the second purchase: no merge hint, no
// drag hand; the next guidance comes with the first merge.
TEST_F(TutorialTest, ABatteryThrownAwayBeforeTheSecondPurchaseSkipsTheMergeHint) {
    Play({{"MoneyAmount", Float(0)}});
    TakeSteps(1);
    DragToBin(0, 0);
    ASSERT_EQ(board().GetBusyCellsCount(), 0);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 200) << "level 1 refunds the whole price";
    Tap("spawn");
    EXPECT_EQ(store().GetInt("SpawnNewOneMore"), 1);
    EXPECT_EQ(Hint(), "SPAWN ONE MORE BATTERY");
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(GoShown());
    Tap("spawn");
    EXPECT_EQ(Hint(), "SPAWN ONE MORE BATTERY") << "a third spawn is no step";
    DragCell(0, 1, 0, 0);
    EXPECT_EQ(store().GetInt("Merge"), 1);
    EXPECT_EQ(Hint(), "LET'S GO!");
    EXPECT_TRUE(GoShown());
    EXPECT_TRUE(HandShown());
}

// ---- Levels without it --------------------------------------------------------------------

// From level 2 on GO is there at once, no hint or hand shows, and nothing counts; a player who
// got there without finishing the tutorial has it marked done.
TEST_F(TutorialTest, LaterLevelsShowGOAndCountNothing) {
    struct Row {
        int level;
        int storedOnboarding;  // -1: not stored
    };
    for (Row r : {Row{2, -1}, Row{2, 0}, Row{3, 1}, Row{5, 1}}) {
        SCOPED_TRACE(testing::Message()
                     << "level " << r.level << ", onboarding " << r.storedOnboarding);
        engine::StoreTable stored = {{"MoneyAmount", Float(1000)}};
        if (r.storedOnboarding >= 0) stored["Onboarding"] = Int(r.storedOnboarding);
        Play(AtLevel(r.level, stored));
        EXPECT_EQ(store().GetInt("Onboarding"), 1);
        EXPECT_TRUE(GoShown());
        EXPECT_FALSE(HintShown());
        EXPECT_FALSE(HandShown());
        Tap("spawn");
        Tap("spawn");
        DragCell(0, 1, 0, 0);
        EXPECT_EQ(Flags(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
        EXPECT_FALSE(HintShown());
        EXPECT_FALSE(HandShown());
    }
}

// Finishing level 1 through the tutorial: level 2 keeps the board of GO and shows no tutorial.
TEST_F(TutorialTest, OnceDoneItIsNotShownAgainOnTheNextLevel) {
    Play();
    TakeSteps(4);
    const std::string saved = store().GetString("SavedGrid");
    hub().CompleteLevel();
    Seconds(2);
    ASSERT_EQ(motor().GetState(), game::GameState::FINISHED);
    motor().StartGameInstantly(false);
    Settle();
    ASSERT_EQ(datas().nLevelNumber, 2);
    EXPECT_EQ(store().GetInt("Onboarding"), 1);
    EXPECT_EQ(store().GetString("SavedGrid"), saved);
    EXPECT_EQ(board().GetBusyCellsCount(), 1) << "the merged battery came back";
    EXPECT_TRUE(GoShown());
    EXPECT_FALSE(HandShown());
    Tap("spawn");
    EXPECT_EQ(store().GetInt("SpawnNew"), 1) << "unchanged since level 1";
    EXPECT_FALSE(HandShown());
}

// A store that already says the tutorial is done (a returning player's, or a test's) plays
// level 1 as any other level: its board comes back and its money stays.
// A player who pressed GO on level 1 and comes back to it later plays the tutorial again, from
// an empty board.
TEST_F(TutorialTest, AStoreWithTheTutorialDoneReplaysItOnLevelOne) {
    Play({{"Onboarding", Int(1)}, {"MoneyAmount", Float(50)}, {"SavedGrid", Str(kBoardOfTwo)}});
    EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(board().GetBusyCellsCount(), 0);
    EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 200);
    EXPECT_FALSE(GoShown());
    EXPECT_EQ(Hint(), "SPAWN BATTERY");
    EXPECT_TRUE(HandShown());
}

// ---- Controls help ------------------------------------------------------------------------

// Every run, tutorial or not, says how to play while it waits for its first touch, with a
// sliding hand, and says nothing more once the finger is down.
TEST_F(TutorialTest, EveryRunShowsHoldAndSlideUntilItsFirstTouch) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        Play(AtLevel(level, {}));
        EXPECT_FALSE(view().goControlsHelpers->activeSelf()) << "not over the merge stage";
        hub().ChangeStage(game::Stage::LevelRun);
        Frames(1);
        ASSERT_TRUE(view().goControlsHelpers->activeSelf());
        auto* label = view().goControlsHelpers->GetComponentInChildren<engine::ui::Text>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text, "HOLD & SLIDE");
        const float x0 = view().trControlsHelpersHand->localPosition().x;
        Seconds(0.5f);
        EXPECT_NE(view().trControlsHelpersHand->localPosition().x, x0) << "the hand slides";
        Seconds(5);
        EXPECT_TRUE(view().goControlsHelpers->activeSelf()) << "it waits for the player";
        hub().FirstTouchOccured();
        Frames(1);
        EXPECT_FALSE(view().goControlsHelpers->activeSelf());
        Seconds(3.1f);
        EXPECT_FALSE(view().goControlsHelpers->activeSelf());
    }
}

// ---- Level 1 again in the same session ----------------------------------------------------

// However level 1 comes round again, every step replays from an empty board and GO comes back
// with the merge.
TEST_F(TutorialTest, LevelOnePlayedAgainReplaysEveryStepAndGOComesBack) {
    struct Case {
        const char* name;
        engine::StoreTable stored;
        int steps;                    // taken before leaving the level
        std::function<void()> leave;  // ends the game and starts the next
    };
    const std::function<void()> failAndRematch = [this] {
        hub().FailLevel();
        Frames(2);
        ASSERT_EQ(motor().GetState(), game::GameState::FINISHED);
        motor().StartGameInstantly(true);
    };
    const std::function<void()> exitAndPlay = [this] {
        Tap("exit");
        Tap("exit-confirm");
        Frames(30);
        motor().StartGame();
    };
    const Case cases[] = {
        {"failed after GO, then a rematch", {}, 4, failAndRematch},
        {"an exit after the merge, then play", {}, 3, exitAndPlay},
        {"an exit after one spawn, then play", {}, 1, exitAndPlay},
        {"failed in the merge stage, then a rematch", {}, 3, failAndRematch},
        {"a rematch of a level 1 begun with the tutorial done",
         {{"Onboarding", Int(1)}, {"SavedGrid", Str(kBoardOfTwo)}},
         0,
         failAndRematch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(c.stored);
        TakeSteps(c.steps);
        c.leave();
        Settle();
        ASSERT_EQ(datas().nLevelNumber, 1);
        EXPECT_EQ(Flags(), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(tutorial().nSpawnCount, 0);
        EXPECT_EQ(tutorial().nMergeCount, 0);
        EXPECT_EQ(board().GetBusyCellsCount(), 0) << "a new player's empty board";
        EXPECT_EQ(store().GetString("SavedGrid"), "");
        EXPECT_GE(inventory().GetMoneyAmount(), 200);
        EXPECT_FALSE(GoShown());
        EXPECT_EQ(Hint(), "SPAWN BATTERY");
        EXPECT_TRUE(HandShown());

        TakeSteps(2);
        EXPECT_EQ(Hint(), "MERGE BATTERIES");
        EXPECT_FALSE(GoShown());
        DragCell(0, 1, 0, 0);
        EXPECT_TRUE(GoShown()) << "GO is back";
        EXPECT_EQ(Hint(), "LET'S GO!");
        Tap("go");
        EXPECT_EQ(store().GetInt("Onboarding"), 1);
        EXPECT_EQ(lm().stage, game::Stage::PreRun);
    }
}

}  // namespace
