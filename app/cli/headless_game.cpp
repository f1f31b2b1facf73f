/*
 * Runs the game in fixed steps of 1/60 s, driven by a script, a bot or a front end, and turns the
 * outcome into an exit status. RunHeadless first checks the bot name, the script, the report file,
 * the store and the log, then hands over to Session, which creates the engine for the run. In
 * Session all frames go through Step, and both the script commands and the free play after them
 * stop at LimitReached. Game events fill the level records, which become the JSON report once the
 * run is over.
 */
#include "app/cli/headless_game.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/app_events.h"
#include "app/cli/board_probe.h"
#include "app/cli/bots.h"
#include "app/cli/input_driver.h"
#include "app/cli/log_output.h"
#include "app/cli/report_file.h"
#include "app/cli/script.h"
#include "app/cli/store_command.h"
#include "app/cli/ui_commands.h"
#include "app/cli/world_probe.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/json/json.h"
#include "engine/log/log.h"
#include "game/core/game_motor.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"
#include "game/storage/inventory_manager.h"

namespace cli {

namespace {

// The mixer's commands as lines ("frame 3 source 2 PlayOneShot Sfx_Merge volume 1 loop 0"),
// for scripts and checks to read what a run would have sounded like.
class SoundLines : public engine::AudioBackend {
  public:
    explicit SoundLines(std::ofstream out) : out_(std::move(out)) {}
    void Apply(const engine::AudioCommand& c) override { out_ << engine::ToString(c) << '\n'; }

  private:
    std::ofstream out_;
};

// Passed to each engine frame whatever the real time spent on it, so a run's game time depends on
// the number of frames, not on the machine's speed.
constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr double kWaitLimitSeconds = 600;  // a script wait that never ends is an error

// One started level. result keeps "unfinished" until a finish event arrives, and Run tests for
// that exact text, so both places must stay the same.
struct LevelRecord {
    int number = 0;
    std::string result = "unfinished";
    double moneyBefore = 0;
    double moneyAfter = 0;
    double startTime = 0;
    double seconds = 0;
};

double Money() {
    auto* inv = game::InventoryManager::Instance();
    return inv ? inv->GetMoneyAmount() : 0.0;
}

std::string StoreValueText(const engine::StoreValue& v) {
    switch (v.type) {
        case engine::StoreType::Int:
            return std::to_string(v.i);
        case engine::StoreType::Float:
            return engine::FormatStoreFloat(v.f);
        case engine::StoreType::String:
            return v.s;
    }
    return {};
}

// Compares by the stored type: "100" matches an int 100 and a float 100.
bool StoreValueMatches(const engine::StoreValue& v, const std::string& expected) {
    switch (v.type) {
        case engine::StoreType::Int: {
            // The whole text must be a number: from_chars stops at the first character it cannot
            // use, so for "100x" it succeeds but r.ptr is not at the end, and there is no match.
            // An empty text or a leading plus sign fails outright.
            int32_t e = 0;
            auto r = std::from_chars(expected.data(), expected.data() + expected.size(), e);
            return r.ec == std::errc{} && r.ptr == expected.data() + expected.size() && e == v.i;
        }
        case engine::StoreType::Float: {
            // "0.1" names the float 0.1f and the double 0.1 alike.
            float e = 0;
            // Parsed both ways because 0.1f widened to double is about 0.1000000015, not 0.1. For
            // that text, a stored value that came from a float equals only the first parse, and
            // one that came from a double only the second.
            double d = 0;
            const char* end = expected.data() + expected.size();
            auto r = std::from_chars(expected.data(), end, e);
            auto rd = std::from_chars(expected.data(), end, d);
            return (r.ec == std::errc{} && r.ptr == end && static_cast<double>(e) == v.f) ||
                   (rd.ec == std::errc{} && rd.ptr == end && d == v.f);
        }
        case engine::StoreType::String:
            return v.s == expected;
    }
    return false;
}

// One run of the game. It keeps references to the options and the error stream and does not own
// the bot or the front end, so all four must outlive it. eng_ and driver_ point to locals of Run
// and are valid only while its frames are played.
class Session {
  public:
    Session(const PlayOptions& o, std::ostream& err, Bot* bot, FrontEnd* front)
        : options_(o), err_(err), bot_(bot), front_(front) {}

    // script: the checked text of the run's script (empty without one).
    int Run(std::unique_ptr<engine::StoreBackend> backend, std::string_view script,
            LogOutput& log) {
        engine::EngineConfig config;
        config.store = std::move(backend);
        config.screenWidth = options_.screenWidth;
        config.screenHeight = options_.screenHeight;
        config.drawn = front_ != nullptr;
        const auto& inset = options_.safeArea;
        config.safeAreaInsets = {inset[0], inset[1], inset[2], inset[3]};
        if (options_.publisherReadyDelay)
            config.publisherReadyDelay = *options_.publisherReadyDelay;
        engine::Engine eng(std::move(config));
        // The two early exits below leave ran_ false, so RunHeadless writes no report for a run
        // that never had a frame.
        if (!options_.analyticsPath.empty()) {
            if (auto opened = eng.analytics().Open(options_.analyticsPath); !opened) {
                err_ << "voltrun: cannot write the analytics file " << options_.analyticsPath
                     << ": " << opened.error() << '\n';
                return 1;
            }
        }
        if (!options_.soundsPath.empty()) {
            std::ofstream out(options_.soundsPath);
            if (!out) {
                err_ << "voltrun: cannot write the sounds file " << options_.soundsPath << '\n';
                return 1;
            }
            eng.audio().SetBackend(std::make_unique<SoundLines>(std::move(out)));
        }
        ran_ = true;
        eng_ = &eng;
        InputDriver driver(eng);
        driver_ = &driver;
        // The game starts as a player's would: the boot scene waits for the publisher's SDK,
        // then opens the game scene, whose levels are tracked from its first start.
        eng.RegisterScene(game::kBootSceneName, game::BuildBootScene);
        // Track uses GameMotor::Instance() without a null check, so the scene must be built first.
        // The callback subscribes again whenever the scene is built.
        eng.RegisterScene(game::kGameSceneName, [this](engine::Scene& scene) {
            game::BuildGameScene(scene);
            Track();
        });
        eng.LoadScene(game::kBootSceneName);
        if (front_) front_->Attach(eng);

        // A negative status means that nothing has ended the run yet, so the loop below plays on;
        // 0 or more is the exit status the script decided.
        int status = RunScript(script, log);
        // Without a script (or after it), play on until a limit is reached.
        while (status < 0 && !LimitReached()) Step();
        // A level still running counts up to now.
        if (!levels_.empty() && levels_.back().result == "unfinished") {
            levels_.back().moneyAfter = Money();
            levels_.back().seconds = eng.time().time - levels_.back().startTime;
        }
        // Has to precede the HasPending check below, which would otherwise count changes that this
        // last commit still writes.
        if (!eng.quitRequested()) eng.Quit();  // tells the game and commits the store
        driver_ = nullptr;
        eng_ = nullptr;
        // Turned into 0 first, so that the check for unsaved progress can raise it to 1; a status
        // already set by a failed script is kept.
        if (status < 0) status = 0;
        // The last chance to save has passed: a run that could not keep its progress fails.
        if (eng.store().HasPending()) {
            err_ << "voltrun: progress could not be saved to " << eng.store().backend().Describe()
                 << " (" << eng.store().saveFailure().why
                 << "); the changes since the last save are lost\n";
            if (status == 0) status = 1;
        }
        return status;
    }

    // False when the session stopped before its first frame (an analytics file not opened).
    bool ran() const { return ran_; }

    std::string ReportText() const {
        engine::Json j;
        j["levels"] = engine::Json::array();
        for (const LevelRecord& r : levels_) {
            engine::Json l;
            l["number"] = r.number;
            l["result"] = r.result;
            l["moneyBefore"] = r.moneyBefore;
            l["moneyAfter"] = r.moneyAfter;
            // Rounds to milliseconds: 12.34567 gives 12345.67, then 12346, then 12.346.
            l["seconds"] = std::round(r.seconds * 1000.0) / 1000.0;
            j["levels"].push_back(std::move(l));
        }
        j["frames"] = frames_;
        return j.dump(2) + '\n';
    }

  private:
    void Track() {
        auto* gm = game::GameMotor::Instance();
        // Each start adds a record, so a level started twice gives two records with the same
        // number.
        gm->OnStartGame.Subscribe(this, [this] {
            LevelRecord r;
            auto* lm = game::LevelManager::Instance();
            r.number = lm ? lm->datas->nLevelNumber : 0;
            r.moneyBefore = Money();
            r.startTime = eng_->time().time;
            levels_.push_back(r);
        });
        gm->OnFinishGame.Subscribe(this, [this](bool bWin) {
            // A finish without a recorded start is dropped and does not count towards the level
            // limit.
            if (levels_.empty()) return;
            LevelRecord& r = levels_.back();
            r.result = bWin ? "win" : "fail";
            r.moneyAfter = Money();
            r.seconds = eng_->time().time - r.startTime;
            // Wins and fails count alike towards the level limit.
            ++finished_;
        });
    }

    // One frame, in a fixed order: the bot may queue input, the driver does its part, then the
    // engine advances. The bot is asked only while the driver is idle, so its gesture does not mix
    // with one still playing. A finished bot is not asked again, which is why its reason is
    // printed once.
    void Step() {
        if (bot_ && !bot_->Finished() && !driver_->Busy()) {
            bot_->Think(*eng_, *driver_);
            if (bot_->Finished())
                err_ << "voltrun: bot " << options_.bot << ": " << bot_->FinishReason() << '\n';
        }
        driver_->BeforeFrame();
        if (front_) front_->BeforeFrame(*eng_);
        eng_->Frame(kFrameSeconds);
        ++frames_;
        if (front_) front_->AfterFrame(*eng_);
    }

    // Plays the queued gesture to its end, then lets the game answer for a frame.
    void PlayGesture() {
        while (driver_->Busy() && !LimitReached()) Step();
        if (!LimitReached()) Step();
    }

    bool LimitReached() const {
        // 0 or less means no limit on levels.
        if (options_.levels > 0 && finished_ >= options_.levels) return true;
        // The front end's clock, not the game's: a paused game stops its own time, not the run.
        if (options_.maxSeconds && eng_->time().unscaledTime >= *options_.maxSeconds - 1e-9)
            return true;
        if (bot_ && bot_->Finished()) return true;
        if (front_ && front_->Closed()) return true;
        return eng_->quitRequested();
    }

    // Runs frames until done() holds; false when the wait limit passed first.
    template <class F>
    bool StepUntil(F done) {
        // The deadline is in unscaled time, which runs on while the game is paused. done() is
        // tested before the first step, so a condition that already holds costs no frame.
        double until = eng_->time().unscaledTime + kWaitLimitSeconds;
        while (!done()) {
            if (LimitReached() || eng_->time().unscaledTime >= until) return done();
            Step();
        }
        return true;
    }

    // Returns 1, the exit status of a failed script, so that a command can report and leave
    // RunScript in one statement.
    int Fail(const ScriptCommand& c, const std::string& why) {
        err_ << "voltrun: script line " << c.line << ": " << why << '\n';
        return 1;
    }

    // -1 when the script ran to its end; otherwise the exit status.
    int RunScript(std::string_view script, LogOutput& log) {
        if (options_.scriptPath.empty()) return -1;
        ScriptReader reader(script);
        while (const std::optional<ScriptCommand> next = reader.Next()) {
            const ScriptCommand& c = *next;
            // A limit reached between commands ends the script quietly: the rest is skipped and
            // the status is 0.
            if (LimitReached()) return 0;
            switch (c.kind) {
                case CommandKind::Wait: {
                    // The small tolerance in the loop keeps rounding in the summed frame times
                    // from adding a frame.
                    double until = eng_->time().unscaledTime + c.seconds;
                    while (eng_->time().unscaledTime < until - 1e-9 && !LimitReached()) Step();
                    break;
                }
                case CommandKind::Frames:
                    for (int i = 0; i < c.frames && !LimitReached(); ++i) Step();
                    break;
                case CommandKind::WaitFor:
                    if (!StepUntil([&] { return log.Take(c.text); }))
                        return Fail(c, "wait-for '" + c.text + "': no such log line came");
                    break;
                case CommandKind::ExpectStore: {
                    const auto& entries = eng_->store().Entries();
                    auto it = entries.find(c.text);
                    if (it == entries.end())
                        return Fail(c, "expect-store: the store has no key " + c.text);
                    if (!StoreValueMatches(it->second, c.value))
                        return Fail(c, "expect-store " + c.text + ": expected " + c.value +
                                           ", found " + StoreValueText(it->second));
                    break;
                }
                case CommandKind::Key:
                    // The key is down for one frame. No frame follows the release here, so the
                    // game can react to it only when something later steps.
                    eng_->input().KeyDown(c.key);
                    Step();
                    eng_->input().KeyUp(c.key);
                    break;
                case CommandKind::Touch:
                    driver_->Down(c.position);
                    PlayGesture();
                    break;
                case CommandKind::Move:
                    driver_->MoveTo(c.position);
                    PlayGesture();
                    break;
                case CommandKind::Release:
                    driver_->Up();
                    PlayGesture();
                    break;
                case CommandKind::Tap: {
                    std::string error;
                    auto at = FindVisibleButtonCentre(eng_->scene(), c.text, error);
                    if (!at) return Fail(c, error);
                    driver_->Tap(*at);
                    PlayGesture();
                    break;
                }
                case CommandKind::Drag:
                case CommandKind::DragBin: {
                    std::string error;
                    auto from = CellCentre(eng_->scene(), c.from, error);
                    // The second point is looked up only when the first was found, so error still
                    // holds the message about the first.
                    auto to =
                        from ? (c.kind == CommandKind::Drag ? CellCentre(eng_->scene(), c.to, error)
                                                            : BinCentre(eng_->scene(), error))
                             : std::nullopt;
                    if (!from || !to) return Fail(c, error);
                    // The bin grows for half a second once a battery is picked up: take that long.
                    driver_->Drag(*from, *to, c.kind == CommandKind::DragBin ? 36 : 8);
                    PlayGesture();
                    break;
                }
                case CommandKind::Steer: {
                    // From the middle of the screen, where no button is.
                    engine::Vec2 from{static_cast<float>(eng_->screenWidth()) / 2,
                                      static_cast<float>(eng_->screenHeight()) / 2};
                    // c.position is an offset here, not a point: on a 720 x 1280 screen an offset
                    // of (100, 0) drags from (360, 640) to (460, 640).
                    driver_->Drag(from, from + c.position, 30);
                    PlayGesture();
                    break;
                }
                case CommandKind::Screenshot: {
                    if (!front_)
                        return Fail(c,
                                    "screenshot needs a window, and this run is headless "
                                    "(play without --headless where there is a display)");
                    std::string error;
                    if (!front_->Screenshot(c.text, error)) return Fail(c, "screenshot: " + error);
                    break;
                }
                case CommandKind::Ui: {
                    std::ostringstream lines;
                    PrintUi(eng_->scene(), lines);
                    log.PrintRaw(lines.str());
                    break;
                }
                case CommandKind::World: {
                    std::ostringstream lines;
                    PrintWorld(eng_->scene(), lines);
                    log.PrintRaw(lines.str());
                    break;
                }
                // Between frames, as a platform reports them; the frames go on as the
                // script says.
                case CommandKind::Pause:
                case CommandKind::Resume:
                case CommandKind::Focus:
                    ApplyApplicationEvent(*eng_, c);
                    break;
                case CommandKind::Quit:
                    ApplyApplicationEvent(*eng_, c);
                    // The commands after this one are not run, and Run does not play on because
                    // the status is not negative.
                    return 0;
            }
        }
        // With a bot the script was only the opening: -1 makes Run go on until the bot or a limit
        // ends it. Without one the end of the script is the end of the run.
        return options_.bot.empty() ? 0 : -1;
    }

    const PlayOptions& options_;
    std::ostream& err_;
    engine::Engine* eng_ = nullptr;
    InputDriver* driver_ = nullptr;
    Bot* bot_ = nullptr;
    FrontEnd* front_ = nullptr;
    std::vector<LevelRecord> levels_;
    int finished_ = 0;
    int64_t frames_ = 0;
    bool ran_ = false;
};

}  // namespace

// Returns 2 for a bad bot name, a bad script or a log that cannot be opened, and 1 for the other
// failures, before or during the run. The checks come before the session, so a bad argument ends
// the call before a frame is played.
int RunHeadless(const PlayOptions& optionsIn, std::ostream& out, std::ostream& err,
                FrontEnd* frontEnd) {
    // Copied because a time limit may be filled in below; the session then refers to this copy.
    PlayOptions options = optionsIn;
    std::unique_ptr<Bot> bot;
    if (!options.bot.empty()) {
        std::string error;
        bot = MakeBot(options.bot, error);
        if (!bot) {
            err << "voltrun: " << error << '\n';
            return 2;
        }
    }
    std::string script;
    ScriptCheck checked;
    if (!options.scriptPath.empty()) {
        std::string error;
        if (!ReadScriptText(options.scriptPath, script, error)) {
            err << "voltrun: " << error << '\n';
            return 2;
        }
        // The whole text is checked before play, so a mistake in its last line is found at once
        // instead of after the commands before it have run.
        checked = CheckScript(script);
        if (!checked.error.empty()) {
            err << "voltrun: " << options.scriptPath << ": " << checked.error << '\n';
            return 2;
        }
    }
    // A report that could not be written would lose the run's record: find out first.
    ReportFile report;
    if (!options.reportPath.empty()) {
        std::string error;
        if (!report.Open(options.reportPath, error)) {
            err << "voltrun: cannot write the report " << options.reportPath << ": " << error
                << '\n';
            return 1;
        }
    }
    // Nothing to end the run by itself: play a short while (a window plays until closed).
    if (!options.maxSeconds && options.scriptPath.empty() && options.bot.empty() && !frontEnd)
        options.maxSeconds = 10;

    std::unique_ptr<engine::StoreBackend> backend;
    if (options.memoryStore) {
        backend = engine::MakeMemoryBackend();
    } else {
        std::string path = options.storePath.empty() ? DefaultStorePath() : options.storePath;
        engine::SqliteOpenResult opened =
            engine::OpenSqliteStore(path, engine::DamagedStore::MoveAside);
        if (!opened) {
            err << "voltrun: cannot use the store " << path << ": " << opened.error() << '\n';
            // Only a store that is in use gets a message in the window; other failures to open it
            // go to err alone.
            if (frontEnd && opened.inUse)
                frontEnd->ShowMessage(
                    "This progress is open in another game.\nClose that one first.");
            return 1;
        }
        if (!opened.movedTo.empty())
            err << "voltrun: the store " << path << " was damaged (" << opened.damage
                << "); moved it to " << opened.movedTo << " and started a fresh store\n";
        backend = std::move(opened.backend);
    }

    // Stays null for "-", the log path that stands for standard output.
    std::unique_ptr<std::ofstream> file;
    if (options.logPath != "-") {
        file = std::make_unique<std::ofstream>(options.logPath, std::ios::binary);
        if (!*file) {
            err << "voltrun: cannot write the log " << options.logPath << '\n';
            return 2;
        }
    }
    LogOutput log(out, std::move(file), options.color);
    // Set before the session starts, so that it already holds for the lines of the first frame.
    log.KeepForWaits(checked.waitsForLines);
    // The sink holds a reference to log, so the previous sink must be put back before log goes out
    // of scope.
    engine::LogSink previous =
        engine::SetLogSink([&log](std::string_view line) { log.Write(line); });
    Session session(options, err, bot.get(), frontEnd);
    int status = session.Run(std::move(backend), script, log);
    engine::SetLogSink(std::move(previous));
    // From here on a failure changes only a status of 0, so an earlier cause keeps its exit
    // status.
    if (!log.failure().empty()) {
        err << "voltrun: cannot write the log "
            << (options.logPath == "-" ? std::string("to stdout") : options.logPath) << ": "
            << log.failure() << '\n';
        if (status == 0) status = 1;
    }
    // A run whose script failed still gets its report; only one that stopped before its first
    // frame is left out.
    if (report.IsOpen() && session.ran()) {
        std::string error;
        if (!report.Write(session.ReportText(), error)) {
            err << "voltrun: cannot write the report " << options.reportPath << ": " << error
                << '\n';
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace cli
