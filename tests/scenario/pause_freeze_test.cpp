// A level paused for a minute in each of its stages, played by the casual bot in process: the
// world stands still while paused, and after RESUME the level plays on exactly as the same
// level played without the pause, every frame shifted by the pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/session/bots.h"
#include "app/session/input_driver.h"
#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/runner/player_controller.h"
#include "support/game_fixture.h"

namespace {

using game::GameState;
using game::Stage;

constexpr int kPauseFrames = 60 * 60;

// Where the pause comes: the frame of a stage, and how the player pauses.
struct PauseAt {
    const char* name;
    Stage stage;
    int stageFrame;  // the pause follows this many frames of the stage
    // The II button; otherwise the application loses focus. The button wants a stage with no
    // finger on the screen: a second finger would change the steering under the first.
    bool byButton;
    int storedLevel;
};

struct Played {
    std::vector<std::string> log;
    size_t logAtPause = 0;             // log lines written up to the pause
    int liveAtPause = 0;               // frames that passed time before it
    int frames = 0;                    // every frame until the level finished
    int liveFrames = 0;                // those that passed time
    std::vector<engine::Vec3> runner;  // the runner's place after each frame that passed time
    double money = 0;
    int wins = 0, fails = 0, stops = 0;  // stops: at an end-line block the lasers left
};

class PauseFreeze : public testsupport::GameFixture {
  protected:
    void Start(int storedLevel) {
        played = {};
        log.Clear();
        Boot({{"MoneyAmount", engine::StoreValue::Float(1000)},
              {"Onboarding", engine::StoreValue::Int(1)},
              {"Stats_MaxFinishedLevel", engine::StoreValue::Int(storedLevel)}});
        driver = std::make_unique<session::InputDriver>(*eng);
        auto made = session::MakeBot("casual");
        ASSERT_TRUE(made) << made.error();
        bot = std::move(made).value();
        hub().OnLevelCompleted.Subscribe(this, [this] { ++played.wins; });
        hub().OnLevelFailed.Subscribe(this, [this] { ++played.fails; });
        hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, [this](game::LevelEndLineController*, int) { ++played.stops; });
    }

    // One frame as the bot plays it.
    void PlayFrame() {
        if (!driver->Busy()) bot->Think(*eng, *driver);
        driver->BeforeFrame();
        eng->Frame(1.0f / 60);
        ++played.frames;
        ++played.liveFrames;
        played.runner.push_back(Runner());
    }
    // One frame of the pause: the bot sits it out, as a player waits on the pause view.
    void PausedFrame() {
        eng->Frame(1.0f / 60);
        ++played.frames;
    }

    // A second finger taps the button, so the bot's own finger stays where it is: down on the
    // coming frame, up (the click) on the one after.
    void TapWithSecondFinger(const std::string& name) {
        engine::ui::Button* b = Button(name);
        ASSERT_NE(b, nullptr) << "no visible button " << name;
        eng->input().TouchDown(1, engine::ui::ScreenCenterOf(b->object()));
        eng->input().TouchUp(1);
    }

    engine::Vec3 Runner() {
        game::PlayerController* p = lm().player.Get();
        return p ? p->transform().position() : engine::Vec3{};
    }

    // Every object of the world, where it stands: the interface is left out, it stays live.
    struct Placed {
        std::string name;
        std::vector<float> place;
        bool operator==(const Placed&) const = default;
    };
    std::vector<Placed> World() {
        std::vector<Placed> w;
        const int ui = engine::Layers::NameToLayer("UI");
        for (const auto& o : eng->scene().objects()) {
            if (o->layer == ui || !o->activeInHierarchy()) continue;
            const engine::Transform& t = o->transform();
            const engine::Vec3 p = t.position(), s = t.localScale();
            const engine::Quat q = t.rotation();
            w.push_back({o->name, {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z}});
        }
        return w;
    }
    // The first object that moved, or nothing.
    static std::string Moved(const std::vector<Placed>& now, const std::vector<Placed>& before) {
        if (now.size() != before.size()) return "the world's object count changed";
        for (size_t i = 0; i < now.size(); ++i)
            if (!(now[i] == before[i])) return now[i].name;
        return "";
    }

    // Plays the level to its end, pausing as `at` says when `pause` is set.
    void Play(const PauseAt& at, bool pause) {
        Start(at.storedLevel);
        int stageFrames = 0;
        bool paused = false;
        for (int i = 0; i < 60 * 600 && motor().GetState() != GameState::FINISHED; ++i) {
            const bool due = !paused && lm().stage == at.stage && stageFrames == at.stageFrame;
            if (due) {
                paused = true;
                played.logAtPause = log.lines.size();
                played.liveAtPause = played.liveFrames;
                if (pause) {
                    PauseFor(at);
                    if (HasFatalFailure()) return;
                }
            }
            if (lm().stage == at.stage) ++stageFrames;
            PlayFrame();
        }
        ASSERT_EQ(motor().GetState(), GameState::FINISHED) << "the level never finished";
        ASSERT_TRUE(paused) << "the stage never lasted " << at.stageFrame << " frames";
        played.log = log.lines;
        played.money = inventory().GetMoneyAmount();
    }

    // The pause, a minute of nothing, focus lost and found again in the middle, then RESUME.
    void PauseFor(const PauseAt& at) {
        if (at.byButton) {
            // The frames of the tap play whole; the pause lands at the end of the click's.
            TapWithSecondFinger("pause");
            PlayFrame();
            PlayFrame();
        } else {
            eng->SetFocus(false);
        }
        ASSERT_EQ(motor().GetState(), GameState::PAUSED);
        const std::vector<Placed> world = World();
        const engine::Vec3 runner = Runner();
        const size_t lines = log.lines.size();
        for (int f = 0; f < kPauseFrames; ++f) {
            if (f == kPauseFrames / 2) {
                eng->SetFocus(true);
                eng->SetFocus(false);
                eng->SetFocus(true);
            }
            PausedFrame();
            if (f % 600 == 0) {
                ASSERT_EQ(Moved(World(), world), "") << "paused for " << f << " frames";
            }
        }
        EXPECT_EQ(Moved(World(), world), "");
        EXPECT_EQ(Runner(), runner);
        EXPECT_EQ(motor().GetState(), GameState::PAUSED) << "coming back does not resume";
        EXPECT_TRUE(Button("resume")) << "the pause view is up";
        // Nothing of the level wrote a line: only the pause view's showing and the focus notes.
        for (size_t i = lines; i < log.lines.size(); ++i)
            EXPECT_TRUE(log.lines[i] == "<color='green'>ViewPauseController OnShow</color>" ||
                        log.lines[i] == "LEVEL-INIT: OnApplicationFocus out-of-focus")
                << log.lines[i];
        // The tap's frames pass no time either: the click's is the first that plays again,
        // but its time was taken as the frame began.
        TapWithSecondFinger("resume");
        PausedFrame();
        PausedFrame();
        EXPECT_EQ(motor().GetState(), GameState::PLAYING);
        EXPECT_EQ(Runner(), runner);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    }

    std::unique_ptr<session::InputDriver> driver;
    std::unique_ptr<session::Bot> bot;
    Played played;
};

// The lines the pause adds, in order, for the log of the paused level to read as the other.
std::vector<std::string> WithoutPauseLines(const std::vector<std::string>& log, size_t from) {
    const std::vector<std::string> pauseLines = {
        "<color='cyan'>GameMotor.PauseGame</color>",
        "<color='white'>GameMotor.SetState</color>: PAUSED",
        "<color='green'>ViewPauseController OnShow</color>",
        "LEVEL-INIT: OnApplicationFocus out-of-focus",
        "<color='cyan'>GameMotor.ResumeGame</color>",
        "<color='white'>GameMotor.SetState</color>: RESUMING",
        "<color='white'>GameMotor.SetState</color>: PLAYING",
        "<color='yellow'>ViewPauseController OnHide</color>",
    };
    std::vector<std::string> out(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(from));
    size_t i = from;
    // Everything of the pause up to the view's leaving, which comes a fade after the resume.
    while (i < log.size() && log[i] != pauseLines.back()) {
        bool known = false;
        for (const std::string& p : pauseLines) known = known || log[i] == p;
        if (!known) out.push_back(log[i]);
        ++i;
    }
    for (++i; i < log.size(); ++i) out.push_back(log[i]);
    return out;
}

// Where two runs part, or npos when they do not.
template <class T>
size_t FirstDifference(const std::vector<T>& a, const std::vector<T>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (!(a[i] == b[i])) return i;
    return a.size() == b.size() ? std::string::npos : std::min(a.size(), b.size());
}

const PauseAt kPauses[] = {
    {"merge by focus", Stage::Merge, 200, false, 0},
    {"pre-run by button, batteries rolling", Stage::PreRun, 40, true, 0},
    {"run by focus", Stage::LevelRun, 240, false, 0},
    {"run by focus, a level ending at an end-line block", Stage::LevelRun, 600, false, 10},
};

TEST_F(PauseFreeze, EachStagePausedForAMinuteEndsAsTheUnpausedLevelShiftedByThePause) {
    for (const PauseAt& at : kPauses) {
        SCOPED_TRACE(at.name);
        Play(at, false);
        ASSERT_FALSE(HasFatalFailure());
        const Played plain = played;
        Play(at, true);
        ASSERT_FALSE(HasFatalFailure());
        const Played& paused = played;

        const std::vector<std::string> unpaused = WithoutPauseLines(paused.log, plain.logAtPause);
        const size_t line = FirstDifference(unpaused, plain.log);
        EXPECT_EQ(line, std::string::npos)
            << (line < plain.log.size() ? plain.log[line] : "") << " / "
            << (line < unpaused.size() ? unpaused[line] : "");
        EXPECT_GT(paused.log.size(), plain.log.size()) << "the pause wrote its lines";
        // The frames of the pause and the resume's tap pass no time; the others play the
        // unpaused level frame by frame.
        EXPECT_EQ(paused.frames, plain.frames + kPauseFrames + 2);
        EXPECT_EQ(paused.liveFrames, plain.liveFrames);
        const size_t frame = FirstDifference(paused.runner, plain.runner);
        EXPECT_EQ(frame, std::string::npos)
            << "pause after " << plain.liveAtPause << ": "
            << (frame < paused.runner.size() ? paused.runner[frame].z : 0) << " "
            << (frame < paused.runner.size() ? paused.runner[frame].x : 0) << " vs "
            << (frame < plain.runner.size() ? plain.runner[frame].z : 0) << " "
            << (frame < plain.runner.size() ? plain.runner[frame].x : 0);
        EXPECT_EQ(paused.money, plain.money);
        EXPECT_EQ(paused.wins, plain.wins);
        EXPECT_EQ(paused.fails, plain.fails);
        EXPECT_EQ(paused.stops, plain.stops);
        EXPECT_EQ(paused.wins + paused.fails, 1);
        if (at.storedLevel == 10) {
            EXPECT_EQ(paused.stops, 1) << "the end-line block it was for";
        }
    }
}

}  // namespace
