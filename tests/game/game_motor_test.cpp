/*
 * Checks the game's state machine: which calls each state accepts, which events an accepted call
 * raises, and what is logged in what order. The fixture opens a scene holding a single GameMotor
 * and subscribes a recorder to its events, which turns each one into a short string. A test puts
 * the machine into a state by writing gameState directly, makes a call, then compares the
 * resulting state with the recorded events and log lines. State changes are recorded beside the
 * other events but filtered out where only the calls' own events matter. The last tests cover
 * calls that chain or nest, where one operation runs inside another.
 */
#include "game/core/game_motor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/engine.h"
#include "support/log_capture.h"

namespace {

using game::GameMotor;
using game::GameState;

// Its recorder subscribes in the constructor, so it stands ahead of any handler a test adds later,
// and the nested-call test relies on that order.
class GameMotorTest : public testing::Test {
  protected:
    GameMotorTest() {
        eng.RegisterScene("motor", [](engine::Scene& s) {
            s.CreateObject("GameMotor").AddComponent<GameMotor>();
        });
        eng.LoadScene("motor");
        // The instance is taken after the scene has loaded, because the scene's builder is what
        // creates the GameMotor.
        gm = GameMotor::Instance();
        // Record every event the machine raises, in order.
        gm->OnStateChange.Subscribe(this, [this](GameState a, GameState b) {
            events.push_back("StateChange " + std::string(game::ToString(a)) + "->" +
                             std::string(game::ToString(b)));
        });
        gm->OnPrepareNewGame.Subscribe(
            this, [this](bool r) { events.push_back(r ? "Prepare(rematch)" : "Prepare"); });
        gm->OnReadyToRun.Subscribe(this, [this] { events.push_back("ReadyToRun"); });
        gm->OnStartGame.Subscribe(this, [this] { events.push_back("Start"); });
        gm->OnPauseGame.Subscribe(this, [this] { events.push_back("Pause"); });
        gm->OnResumeGame.Subscribe(this, [this] { events.push_back("Resume"); });
        gm->OnReviveGame.Subscribe(this, [this] { events.push_back("Revive"); });
        gm->OnFinishGameWaitUserAction.Subscribe(
            this, [this](bool w) { events.push_back(w ? "Wait(win)" : "Wait"); });
        gm->OnFinishGame.Subscribe(
            this, [this](bool w) { events.push_back(w ? "Finish(win)" : "Finish"); });
        gm->OnExitGame.Subscribe(this, [this] { events.push_back("Exit"); });
    }
    // Drops the state changes and keeps the rest in order. Searching backwards from position 0 can
    // only match at the very start, so rfind serves as a prefix test.
    std::vector<std::string> Transitions() {
        std::vector<std::string> out;
        for (auto& e : events)
            if (e.rfind("StateChange", 0) != 0) out.push_back(e);
        return out;
    }

    // Declared before the engine, so the capture is already running when the constructor creates
    // the GameMotor and outlives the engine at the end. The first test needs this to show that
    // creation logs nothing.
    testsupport::LogCapture log;
    engine::Engine eng;
    GameMotor* gm = nullptr;
    std::vector<std::string> events;
};

TEST_F(GameMotorTest, CreationAsksForSixtyFramesAndNoSleep) {
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(engine::Application::sleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(gm->GetState(), GameState::NONE);
    EXPECT_TRUE(log.lines.empty());
}

// One row of the guard table: put the machine in `from`, run `op`, then expect the log line, the
// state `to` and the events in `raised`, which is empty for a refused call.
struct GuardCase {
    const char* name;
    GameState from;
    std::function<void(GameMotor&)> op;
    const char* logLine;
    GameState to;  // equal to `from` when refused
    std::vector<std::string> raised;
};

TEST_F(GameMotorTest, EveryOperationLogsThenChecksItsGuard) {
    // Accepted and refused calls stand side by side for each operation. The last row shows a
    // chain: ExitGame(true) while playing raises Exit, then prepares a new game, which raises
    // Prepare and ReadyToRun, so the machine ends in READY_TO_RUN instead of NONE.
    const GuardCase cases[] = {
        {"start from ready",
         GameState::READY_TO_RUN,
         [](GameMotor& m) { m.StartGame(); },
         "<color='cyan'>GameMotor.StartGame</color>",
         GameState::PLAYING,
         {"Start"}},
        {"start from finished",
         GameState::FINISHED,
         [](GameMotor& m) { m.StartGame(); },
         "<color='cyan'>GameMotor.StartGame</color>",
         GameState::FINISHED,
         {}},
        {"start from none",
         GameState::NONE,
         [](GameMotor& m) { m.StartGame(); },
         "<color='cyan'>GameMotor.StartGame</color>",
         GameState::NONE,
         {}},
        {"prepare",
         GameState::FINISHED,
         [](GameMotor& m) { m.PrepareNewGame(true); },
         "<color='cyan'>GameMotor.PrepareNewGame</color>",
         GameState::READY_TO_RUN,
         {"Prepare(rematch)", "ReadyToRun"}},
        {"prepare when ready",
         GameState::READY_TO_RUN,
         [](GameMotor& m) { m.PrepareNewGame(false); },
         "<color='cyan'>GameMotor.PrepareNewGame</color>",
         GameState::READY_TO_RUN,
         {}},
        {"pause playing",
         GameState::PLAYING,
         [](GameMotor& m) { m.PauseGame(); },
         "<color='cyan'>GameMotor.PauseGame</color>",
         GameState::PAUSED,
         {"Pause"}},
        {"pause tutorial",
         GameState::PLAYING_TUTORIAL,
         [](GameMotor& m) { m.PauseGame(); },
         "<color='cyan'>GameMotor.PauseGame</color>",
         GameState::PAUSED,
         {"Pause"}},
        {"pause paused",
         GameState::PAUSED,
         [](GameMotor& m) { m.PauseGame(); },
         "<color='cyan'>GameMotor.PauseGame</color>",
         GameState::PAUSED,
         {}},
        {"pause finished",
         GameState::FINISHED,
         [](GameMotor& m) { m.PauseGame(); },
         "<color='cyan'>GameMotor.PauseGame</color>",
         GameState::FINISHED,
         {}},
        {"pause ready",
         GameState::READY_TO_RUN,
         [](GameMotor& m) { m.PauseGame(); },
         "<color='cyan'>GameMotor.PauseGame</color>",
         GameState::READY_TO_RUN,
         {}},
        {"resume paused",
         GameState::PAUSED,
         [](GameMotor& m) { m.ResumeGame(); },
         "<color='cyan'>GameMotor.ResumeGame</color>",
         GameState::PLAYING,
         {"Resume"}},
        {"resume playing",
         GameState::PLAYING,
         [](GameMotor& m) { m.ResumeGame(); },
         "<color='cyan'>GameMotor.ResumeGame</color>",
         GameState::PLAYING,
         {}},
        {"revive waiting",
         GameState::FINISHED_WAITING_USER_ACTION,
         [](GameMotor& m) { m.ReviveGame(); },
         "<color='cyan'>GameMotor.ReviveGame</color>",
         GameState::PLAYING,
         {"Revive"}},
        {"revive finished",
         GameState::FINISHED,
         [](GameMotor& m) { m.ReviveGame(); },
         "<color='cyan'>GameMotor.ReviveGame</color>",
         GameState::FINISHED,
         {}},
        {"wait from playing",
         GameState::PLAYING,
         [](GameMotor& m) { m.FinishGameWaitUserAction(true); },
         "<color='cyan'>GameMotor.FinishGameWaitUserAction</color>",
         GameState::FINISHED_WAITING_USER_ACTION,
         {"Wait(win)"}},
        {"wait twice",
         GameState::FINISHED_WAITING_USER_ACTION,
         [](GameMotor& m) { m.FinishGameWaitUserAction(false); },
         "<color='cyan'>GameMotor.FinishGameWaitUserAction</color>",
         GameState::FINISHED_WAITING_USER_ACTION,
         {}},
        {"finish from paused",
         GameState::PAUSED,
         [](GameMotor& m) { m.FinishGame(false); },
         "<color='cyan'>GameMotor.FinishGame</color>",
         GameState::FINISHED,
         {"Finish"}},
        {"finish from ready",
         GameState::READY_TO_RUN,
         [](GameMotor& m) { m.FinishGame(true); },
         "<color='cyan'>GameMotor.FinishGame</color>",
         GameState::FINISHED,
         {"Finish(win)"}},
        {"finish after wait",
         GameState::FINISHED_WAITING_USER_ACTION,
         [](GameMotor& m) { m.FinishGame(false); },
         "<color='cyan'>GameMotor.FinishGame</color>",
         GameState::FINISHED,
         {"Finish"}},
        {"finish twice",
         GameState::FINISHED,
         [](GameMotor& m) { m.FinishGame(true); },
         "<color='cyan'>GameMotor.FinishGame</color>",
         GameState::FINISHED,
         {}},
        {"exit without new game",
         GameState::PAUSED,
         [](GameMotor& m) { m.ExitGame(false); },
         "<color='cyan'>GameMotor.ExitGame</color>",
         GameState::NONE,
         {"Exit"}},
        {"exit with new game",
         GameState::PLAYING,
         [](GameMotor& m) { m.ExitGame(true); },
         "<color='cyan'>GameMotor.ExitGame</color>",
         GameState::READY_TO_RUN,
         {"Exit", "Prepare", "ReadyToRun"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written straight to the field because SetState would raise an event and write a log line
        // of its own. Clearing both records afterwards also removes what the previous row left.
        gm->gameState = c.from;
        events.clear();
        log.Clear();
        c.op(*gm);
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(log.lines.empty());
        // The line comes first even for a refused call, so an operation logs before it looks at
        // its guard.
        EXPECT_EQ(log.lines.front(), c.logLine);
        EXPECT_EQ(gm->GetState(), c.to);
        EXPECT_EQ(Transitions(), c.raised);
        // An accepted call adds a SetState line for each state it passes through, so the count of
        // one holds only for refusals.
        if (c.raised.empty()) {
            EXPECT_EQ(log.lines.size(), 1u) << "a refused call writes only its own line";
        }
    }
}

TEST_F(GameMotorTest, IsPlayingOnlyInTheTwoPlayingStates) {
    // Goes through raw numbers, not names, which pins the two playing states to 4 and 5: inserting
    // a state before them in the enum breaks this test.
    for (int s = 0; s <= 12; ++s) {
        gm->gameState = static_cast<GameState>(s);
        EXPECT_EQ(gm->IsPlaying(), s == 4 || s == 5) << s;
    }
}

// SetState does not compare the new state with the old one, so a listener can be told of a change
// from PAUSED to PAUSED and must cope with it.
TEST_F(GameMotorTest, SetStateToTheSameStateStillRaises) {
    gm->gameState = GameState::PAUSED;
    gm->SetState(GameState::PAUSED);
    EXPECT_EQ(events, (std::vector<std::string>{"StateChange PAUSED->PAUSED"}));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"<color='white'>GameMotor.SetState</color>: PAUSED"}));
}

// From FINISHED the instant start is a preparation followed by a start. Each half logs its own
// name, then passes through a transient state before its final one, which makes seven lines in
// all.
TEST_F(GameMotorTest, InstantStartFromFinishedWritesItsLinesInOrder) {
    gm->gameState = GameState::FINISHED;
    gm->StartGameInstantly(false);
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "<color='cyan'>GameMotor.StartGameInstantly</color>",
                             "<color='cyan'>GameMotor.PrepareNewGame</color>",
                             "<color='white'>GameMotor.SetState</color>: PREPARING_NEW_GAME",
                             "<color='white'>GameMotor.SetState</color>: READY_TO_RUN",
                             "<color='cyan'>GameMotor.StartGame</color>",
                             "<color='white'>GameMotor.SetState</color>: STARTING_TO_RUN",
                             "<color='white'>GameMotor.SetState</color>: PLAYING",
                         }));
}

// The prepare and start events go out between the transient state and the final one, so a handler
// that asks for the state sees PREPARING_NEW_GAME or STARTING_TO_RUN, not READY_TO_RUN or PLAYING.
TEST_F(GameMotorTest, HandlersRunInTheTransientStates) {
    std::vector<GameState> seen;
    gm->OnPrepareNewGame.Subscribe(&seen, [&](bool) { seen.push_back(gm->GetState()); });
    gm->OnStartGame.Subscribe(&seen, [&] { seen.push_back(gm->GetState()); });
    gm->StartGameInstantly(false);
    EXPECT_EQ(seen,
              (std::vector<GameState>{GameState::PREPARING_NEW_GAME, GameState::STARTING_TO_RUN}));
}

// Already in READY_TO_RUN, the preparation is skipped, so the rematch flag passed here reaches no
// handler.
TEST_F(GameMotorTest, InstantStartWhenReadyOnlyStarts) {
    gm->gameState = GameState::READY_TO_RUN;
    gm->StartGameInstantly(true);
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Start"}));
}

// ExitGame(false) ends in NONE, from which a start is refused but a preparation is accepted; only
// then does the same StartGame call get through.
TEST_F(GameMotorTest, ExitThenStartIsRefusedUntilANewGameIsPrepared) {
    gm->gameState = GameState::PLAYING;
    gm->ExitGame(false);
    gm->StartGame();
    EXPECT_EQ(gm->GetState(), GameState::NONE);
    gm->PrepareNewGame(false);
    gm->StartGame();
    EXPECT_EQ(gm->GetState(), GameState::PLAYING);
}

// Events are raised directly, not queued, so a handler may call back into the machine. FinishGame
// must therefore not write the state after raising its event, or it would overwrite the
// READY_TO_RUN that the nested call left.
TEST_F(GameMotorTest, NestedCallFromAHandlerRunsAtOnce) {
    gm->OnFinishGame.Subscribe(&events, [&](bool) { gm->PrepareNewGame(false); });
    gm->gameState = GameState::PLAYING;
    gm->FinishGame(true);
    // The nested preparation ran inside the finish; the last state is its READY_TO_RUN.
    EXPECT_EQ(gm->GetState(), GameState::READY_TO_RUN);
    // "Finish(win)" comes first because the fixture's recorder was subscribed before this test's
    // handler, which then sets off the other two.
    EXPECT_EQ(Transitions(), (std::vector<std::string>{"Finish(win)", "Prepare", "ReadyToRun"}));
}

}  // namespace
