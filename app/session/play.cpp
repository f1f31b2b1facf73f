/*
 * Play prepares a run and reports how it went; Runner plays it. Play reads the tuning, bot and
 * script and opens the output files before it opens the store, so bad input ends the run before
 * any progress is touched. Runner then opens a session, runs the script's commands, plays on with
 * the bot or bare frames until a limit is reached, and saves and closes. Inside Runner a status of
 * -1 means "play on"; what Play returns is 0 for success and otherwise the first failure met.
 */
#include "app/session/play.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>

#include "app/session/board_probe.h"
#include "app/session/bots.h"
#include "app/session/level_figures.h"
#include "app/session/log_output.h"
#include "app/session/recorder.h"
#include "app/session/report_file.h"
#include "app/session/script.h"
#include "app/session/session.h"
#include "app/session/state_hash.h"
#include "app/session/store_opening.h"
#include "app/session/store_text.h"
#include "app/session/tuning_file.h"
#include "app/session/ui_commands.h"
#include "app/session/world_probe.h"
#include "engine/audio/audio.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/runner/laser_beam_controller.h"

namespace session {

namespace {

// The mixer's commands as lines ("frame 3 source 2 PlayOneShot Sfx_Merge volume 1 loop 0"),
// for scripts and checks to read what a run would have sounded like.
class SoundLines : public engine::AudioBackend {
  public:
    // Takes the stream over, because the backend lives on in the engine after the block that
    // opened the file has ended.
    explicit SoundLines(std::ofstream out) : out_(std::move(out)) {}
    void Apply(const engine::AudioCommand& c) override { out_ << engine::ToString(c) << '\n'; }

  private:
    std::ofstream out_;
};

constexpr double kWaitLimitSeconds = 600;  // a script wait that never ends is an error

// Plays a session to its end: the script's commands, the bot's gestures, the run's limits.
class Runner {
  public:
    Runner(const PlayOptions& o, std::ostream& err, Bot* bot, Platform* platform,
           StateHashFile* hashes, Recorder* recorder, LevelFiguresFile* figures)
        : options_(o), err_(err), bot_(bot), session_(platform), hashes_(hashes) {
        session_.Record(recorder);
        // Registered before Run opens the session, so the hook is in place by the time the game
        // scene is built.
        if (figures) session_.OnGameScene([figures](engine::Engine& eng) { figures->Attach(eng); });
    }

    // script: the checked text of the run's script (empty without one).
    int Run(std::unique_ptr<engine::StoreBackend> backend, std::string_view script,
            LogOutput& log) {
        SessionSetup setup;
        setup.store = std::move(backend);
        setup.screenWidth = options_.screenWidth;
        setup.screenHeight = options_.screenHeight;
        const auto& inset = options_.safeArea;
        setup.safeArea = {inset[0], inset[1], inset[2], inset[3]};
        setup.publisherReadyDelay = options_.publisherReadyDelay;
        setup.tuning = options_.tuning;
        // The flag is static and would carry over from an earlier run in the same process, so each
        // run sets it either way, before its session opens.
        game::LaserBeamController::bLinesListed = ListsWorld(script);
        engine::Engine& eng = session_.Open(std::move(setup));
        if (!options_.analyticsPath.empty()) {
            if (auto opened = eng.analytics().Open(options_.analyticsPath); !opened) {
                err_ << "voltrun: cannot write the analytics file " << options_.analyticsPath
                     << ": " << opened.error() << '\n';
                // Leaving here keeps ran_ false, so Play writes no report for a session that never
                // began.
                session_.Close();
                return 1;
            }
        }
        if (!options_.soundsPath.empty()) {
            std::ofstream out(options_.soundsPath);
            if (!out) {
                err_ << "voltrun: cannot write the sounds file " << options_.soundsPath << '\n';
                session_.Close();
                return 1;
            }
            eng.audio().SetBackend(std::make_unique<SoundLines>(std::move(out)));
        }
        // From here on Play writes the report, even if the script fails later.
        ran_ = true;
        session_.Begin();

        // A status of 0 or more is final and skips the loop below; only -1 lets the run go on.
        int status = RunScript(script, log);
        // Without a script (or after it), play on until a limit is reached.
        while (status < 0 && !LimitReached()) Step();
        session_.CloseUnfinishedLevel();
        session_.Quit();  // tells the game and commits the store
        // Reaching a limit is the normal end of a run without a script or with a bot.
        if (status < 0) status = 0;
        // The last chance to save has passed: a run that could not keep its progress fails.
        if (eng.store().HasPending() || eng.store().commitFailing()) {
            err_ << "voltrun: progress could not be saved to " << eng.store().backend().Describe()
                 << " (" << eng.store().saveFailure().why
                 << "); the changes since the last save are lost\n";
            // A script failure keeps its own status; the lost progress is still printed.
            if (status == 0) status = 1;
        }
        // eng belongs to the session and the checks above read its store, so closing comes last.
        session_.Close();
        return status;
    }

    // False when the session stopped before its first frame (an analytics file not opened).
    bool ran() const { return ran_; }
    std::string ReportText() const { return session_.ReportText(); }

  private:
    void Step() {
        // The bot is asked only while no gesture is queued, so its own gestures and the script's
        // are never cut into. Once finished it is not asked again, which is why its reason is
        // printed just once.
        if (bot_ && !bot_->Finished() && !session_.driver().Busy()) {
            bot_->Think(session_.engine(), session_.driver());
            if (bot_->Finished())
                err_ << "voltrun: bot " << options_.bot << ": " << bot_->FinishReason() << '\n';
        }
        session_.Step();
        // Taken after the frame, so the hash covers what that frame changed.
        if (hashes_) hashes_->AfterFrame(session_.engine());
    }

    // Plays the queued gesture to its end, then lets the game answer for a frame.
    void PlayGesture() {
        while (session_.driver().Busy() && !LimitReached()) Step();
        // A tap is two steps, down and up, so with this extra frame it takes three.
        if (!LimitReached()) Step();
    }

    bool LimitReached() {
        // Zero means no limit on levels.
        if (options_.levels > 0 && session_.finishedLevels() >= options_.levels) return true;
        // The platform's clock, not the game's: a paused game stops its own time, not the run.
        engine::Engine& eng = session_.engine();
        // Time is a sum of frame steps and may end a hair short of the limit. With the slack,
        // 9.9999999999 counts as 10 and no extra frame is played.
        if (options_.maxSeconds && eng.time().unscaledTime >= *options_.maxSeconds - 1e-9)
            return true;
        if (bot_ && bot_->Finished()) return true;
        if (session_.platform() && session_.platform()->Closed()) return true;
        return eng.quitRequested();
    }

    // Runs frames until done() holds; false when the wait limit passed first.
    template <class F>
    bool StepUntil(F done) {
        double until = session_.engine().time().unscaledTime + kWaitLimitSeconds;
        // done() is tried before the limits, so something that came with the run's last frame
        // still counts. It may change state, as log.Take does when it matches, so the loop stops
        // at its first true and does not ask again.
        while (!done()) {
            if (LimitReached() || session_.engine().time().unscaledTime >= until) return done();
            Step();
        }
        return true;
    }

    int Fail(const ScriptCommand& c, const std::string& why) {
        // Returns the exit status as well as printing, so a command can fail with a single return.
        err_ << "voltrun: script line " << c.line << ": " << why << '\n';
        return 1;
    }

    // Whether the script lists the world between frames, which reads the laser lines.
    static bool ListsWorld(std::string_view script) {
        // Reads through the script ahead of the run without carrying anything out, because the
        // answer is needed before the session opens.
        ScriptReader reader(script);
        while (const std::optional<ScriptCommand> next = reader.Next())
            if (next->kind == CommandKind::World) return true;
        return false;
    }

    // -1 when the script ran to its end; otherwise the exit status.
    int RunScript(std::string_view script, LogOutput& log) {
        // Without a script the whole run is left to the loop in Run.
        if (options_.scriptPath.empty()) return -1;
        ScriptReader reader(script);
        while (const std::optional<ScriptCommand> next = reader.Next()) {
            const ScriptCommand& c = *next;
            // A limit reached partway ends the run as a success, and the commands still left are
            // not carried out.
            if (LimitReached()) return 0;
            switch (c.kind) {
                case CommandKind::Wait: {
                    double until = session_.engine().time().unscaledTime + c.seconds;
                    // The same slack as in LimitReached, so rounding does not add a frame to the
                    // wait. Unscaled time lets the wait end while the game is paused.
                    while (session_.engine().time().unscaledTime < until - 1e-9 && !LimitReached())
                        Step();
                    break;
                }
                case CommandKind::Frames:
                    for (int i = 0; i < c.frames && !LimitReached(); ++i) Step();
                    break;
                case CommandKind::WaitFor:
                    // Take also forgets the lines up to its match, so two waits for the same text
                    // need two such lines.
                    if (!StepUntil([&] { return log.Take(c.text); }))
                        return Fail(c, "wait-for '" + c.text + "': no such log line came");
                    break;
                case CommandKind::ExpectStore: {
                    const auto& entries = session_.engine().store().Entries();
                    auto it = entries.find(c.text);
                    if (it == entries.end())
                        return Fail(c, "expect-store: the store has no key " + c.text);
                    if (!StoreValueMatches(it->second, c.value))
                        return Fail(c, "expect-store " + c.text + ": expected " + c.value +
                                           ", found " + StoreValueText(it->second));
                    break;
                }
                case CommandKind::Key:
                    // The key is held for one frame. No frame is played after the release, so the
                    // game answers it in the next frame that some later command plays.
                    session_.Inject({PlatformInput::Kind::KeyDown, {}, c.key});
                    Step();
                    session_.Inject({PlatformInput::Kind::KeyUp, {}, c.key});
                    break;
                case CommandKind::Input:
                    // No frame is played here, so input commands that follow one another all come
                    // before the same frame.
                    session_.Inject(c.input);
                    break;
                case CommandKind::Screen:
                    session_.SetScreenSize(c.width, c.height);
                    break;
                case CommandKind::SafeArea:
                    session_.SetSafeArea(c.insets);
                    break;
                case CommandKind::Store:
                    break;  // the store was given them before the run
                case CommandKind::Touch:
                    // Only the press is queued: the finger stays down over later commands until a
                    // release lifts it.
                    session_.driver().Down(c.position);
                    PlayGesture();
                    break;
                case CommandKind::Move:
                    session_.driver().MoveTo(c.position);
                    PlayGesture();
                    break;
                case CommandKind::Release:
                    session_.driver().Up();
                    PlayGesture();
                    break;
                case CommandKind::Tap: {
                    // The button is looked up when the command runs, so it has to be visible by
                    // then; a script waits for it first if need be.
                    auto at = FindVisibleButtonCentre(session_.engine().scene(), c.text);
                    if (!at) return Fail(c, at.error());
                    session_.driver().Tap(*at);
                    PlayGesture();
                    break;
                }
                case CommandKind::Drag:
                case CommandKind::DragBin: {
                    engine::Scene& scene = session_.engine().scene();
                    // Both ends are found before anything is queued, so a failed lookup leaves no
                    // finger pressed on the board.
                    auto from = CellCentre(scene, c.from);
                    if (!from) return Fail(c, from.error());
                    auto to =
                        c.kind == CommandKind::Drag ? CellCentre(scene, c.to) : BinCentre(scene);
                    if (!to) return Fail(c, to.error());
                    // The bin grows for half a second once a battery is picked up: take that long.
                    session_.driver().Drag(*from, *to, c.kind == CommandKind::DragBin ? 36 : 8);
                    PlayGesture();
                    break;
                }
                case CommandKind::Steer: {
                    // From the middle of the screen, where no button is.
                    engine::Vec2 from{static_cast<float>(session_.engine().screenWidth()) / 2,
                                      static_cast<float>(session_.engine().screenHeight()) / 2};
                    // Here position is an offset and not a point: on a 1080 by 1920 screen, (200,
                    // 0) drags from (540, 960) to (740, 960) in 30 moves.
                    session_.driver().Drag(from, from + c.position, 30);
                    PlayGesture();
                    break;
                }
                case CommandKind::Screenshot: {
                    Platform* platform = session_.platform();
                    if (!platform)
                        return Fail(c,
                                    "screenshot needs a window, and this run is headless "
                                    "(play without --headless where there is a display)");
                    if (engine::Status shot = platform->Screenshot(c.text); !shot)
                        return Fail(c, "screenshot: " + shot.error());
                    break;
                }
                case CommandKind::Ui: {
                    std::ostringstream lines;
                    PrintUi(session_.engine().scene(), lines);
                    // Printed past the log queue, so a later wait-for cannot match the listing by
                    // accident.
                    log.PrintRaw(lines.str());
                    // A recording is played back as a script, so the command is written into it as
                    // a line of its own.
                    if (Recorder* r = session_.recorder()) r->Line("ui");
                    break;
                }
                case CommandKind::World: {
                    std::ostringstream lines;
                    PrintWorld(session_.engine().scene(), lines);
                    log.PrintRaw(lines.str());
                    if (Recorder* r = session_.recorder()) r->Line("world");
                    break;
                }
                // Between frames, as a platform reports them; the frames go on as the
                // script says.
                case CommandKind::Pause:
                case CommandKind::Resume:
                    session_.SetPaused(c.kind == CommandKind::Pause);
                    break;
                case CommandKind::Focus:
                    session_.SetFocus(c.on);
                    break;
                case CommandKind::Quit:
                    session_.Quit();
                    // Returning 0 rather than -1 ends the run here even when a bot could play on.
                    return 0;
            }
        }
        // With a bot the script is only the opening and the bot carries on to a limit; without one
        // the run ends with the script.
        return options_.bot.empty() ? 0 : -1;
    }

    // Refers to Play's own copy of the options, which has to outlive the runner.
    const PlayOptions& options_;
    std::ostream& err_;
    Bot* bot_ = nullptr;
    Session session_;
    StateHashFile* hashes_ = nullptr;  // null: no --state-hash
    bool ran_ = false;
};

}  // namespace

int ReadPlayTuning(PlayOptions& options, std::ostream& err) {
    // Tuning that the caller has already set is kept, and the file is not read again.
    if (options.tuningPath.empty() || options.tuning) return 0;
    auto read = ReadTuningFile(options.tuningPath);
    if (!read) {
        // The error may hold several lines, and each is printed with the program's prefix.
        std::istringstream lines(read.error());
        for (std::string line; std::getline(lines, line);) err << "voltrun: " << line << '\n';
        return 2;
    }
    options.tuning = std::make_shared<const game::Tuning>(std::move(read).value());
    return 0;
}

int Play(const PlayOptions& optionsIn, std::ostream& out, std::ostream& err, Platform* platform) {
    // Copied because the tuning and a default time limit may be filled in below.
    PlayOptions options = optionsIn;
    if (int status = ReadPlayTuning(options, err); status != 0) return status;
    std::unique_ptr<Bot> bot;
    if (!options.bot.empty()) {
        auto made = MakeBot(options.bot, FindBotProfile(options.botProfile), options.botSeed);
        if (!made) {
            err << "voltrun: " << made.error() << '\n';
            return 2;
        }
        bot = std::move(made).value();
    }
    std::string script;
    ScriptCheck checked;
    if (!options.scriptPath.empty()) {
        auto read = ReadScriptText(options.scriptPath);
        if (!read) {
            err << "voltrun: " << read.error() << '\n';
            return 2;
        }
        script = std::move(read).value();
        // The whole script is checked up front, so a mistake in its last line is found before the
        // output files are opened and emptied.
        auto check = CheckScript(script);
        if (!check) {
            err << "voltrun: " << options.scriptPath << ": " << check.error() << '\n';
            return 2;
        }
        checked = *check;
    }
    // A report that could not be written would lose the run's record: find out first.
    ReportFile report;
    if (!options.reportPath.empty()) {
        if (engine::Status opened = report.Open(options.reportPath); !opened) {
            err << "voltrun: cannot write the report " << options.reportPath << ": "
                << opened.error() << '\n';
            return 1;
        }
    }
    // Declared before the runner, which holds a pointer to it and so must be destroyed first. The
    // same goes for the hashes and the recorder.
    LevelFiguresFile figures;
    if (!options.levelsCsvPath.empty()) {
        if (engine::Status opened = figures.Open(options.levelsCsvPath); !opened) {
            err << "voltrun: the levels file " << options.levelsCsvPath << " " << opened.error()
                << '\n';
            return 1;
        }
    }
    StateHashFile hashes;
    if (!options.stateHashPath.empty()) {
        if (engine::Status opened = hashes.Open(options.stateHashPath, options.stateHashEvery);
            !opened) {
            err << "voltrun: cannot write the state hashes " << options.stateHashPath << ": "
                << opened.error() << '\n';
            return 1;
        }
    }
    // Written as the session plays, so a game that dies keeps its recording up to there.
    std::ofstream recording;
    std::unique_ptr<Recorder> recorder;
    if (!options.recordPath.empty()) {
        recording.open(options.recordPath, std::ios::binary | std::ios::trunc);
        if (!recording) {
            err << "voltrun: cannot write the recording " << options.recordPath << ": "
                << std::strerror(errno) << '\n';
            return 1;
        }
        // The command that plays the recording back. The publisher delay is repeated in it because
        // it is an option of the run and not a command in the script.
        std::string replay = "voltrun play --headless --store NEW.db";
        if (options.publisherReadyDelay)
            replay += " --publisher-delay " + engine::FormatFloat(*options.publisherReadyDelay);
        replay += " --script " + options.recordPath;
        recorder = std::make_unique<Recorder>(recording, platform ? "the window" : "a headless run",
                                              std::move(replay));
    }
    // Nothing to end the run by itself: play a short while (a window plays until closed).
    if (!options.maxSeconds && options.scriptPath.empty() && options.bot.empty() && !platform)
        options.maxSeconds = 10;

    OpenedStore store = OpenPlayStore(options);
    if (!store.backend) {
        err << "voltrun: " << store.error << '\n';
        // Only a store in use elsewhere gets a message on the platform; other failures go to err
        // alone.
        if (platform && store.inUse)
            platform->ShowMessage("This progress is open in another game.\nClose that one first.");
        return 1;
    }
    for (const std::string& warning : store.warnings) err << "voltrun: " << warning << '\n';
    if (checked.startingStore) {
        // Done before the session opens, so the game starts from these values. That is why
        // RunScript passes over the store commands when it meets them.
        if (engine::Status put = PutStartingStore(*store.backend, *checked.startingStore); !put) {
            err << "voltrun: the script's store cannot go into " << store.backend->Describe()
                << ": " << put.error() << '\n';
            return 1;
        }
    }

    std::unique_ptr<std::ofstream> file;
    // For "-" the file pointer stays null, which makes LogOutput write to out.
    if (options.logPath != "-") {
        file = std::make_unique<std::ofstream>(options.logPath, std::ios::binary);
        if (!*file) {
            err << "voltrun: cannot write the log " << options.logPath << '\n';
            return 2;
        }
    }
    LogOutput log(out, std::move(file),
                  options.color ? LogOutput::Color::Ansi : LogOutput::Color::Plain);
    log.KeepForWaits(checked.waitsForLines);
    // The sink holds a reference to the local log, so the previous sink has to be put back before
    // Play returns.
    engine::LogSink previous =
        engine::SetLogSink([&log](std::string_view line) { log.Write(line); });
    // The hashes and figures objects exist in every run; a null pointer tells the runner that
    // their option was not given.
    Runner runner(options, err, bot.get(), platform, hashes.IsOpen() ? &hashes : nullptr,
                  recorder.get(), figures.IsOpen() ? &figures : nullptr);
    int status = runner.Run(std::move(store.backend), script, log);
    // Drops the subscriptions but leaves the file open, so its state can still be checked below.
    figures.Detach();
    if (figures.IsOpen() && !figures.ok()) {
        err << "voltrun: cannot write the levels file " << options.levelsCsvPath << '\n';
        // This check and those after it print their own failure but keep an earlier status, so one
        // run can report several problems and still return the first.
        if (status == 0) status = 1;
    }
    engine::SetLogSink(std::move(previous));
    if (!log.status()) {
        err << "voltrun: cannot write the log "
            << (options.logPath == "-" ? std::string("to stdout") : options.logPath) << ": "
            << log.status().error() << '\n';
        if (status == 0) status = 1;
    }
    if (recorder && !recorder->status()) {
        err << "voltrun: cannot write the recording " << options.recordPath << ": "
            << recorder->status().error() << '\n';
        if (status == 0) status = 1;
    }
    if (engine::Status closed = hashes.Close(); !closed) {
        err << "voltrun: cannot write the state hashes " << options.stateHashPath << ": "
            << closed.error() << '\n';
        if (status == 0) status = 1;
    }
    // The report is written last, and only for a session that began; a failure before that leaves
    // nothing to tell.
    if (report.IsOpen() && runner.ran()) {
        if (engine::Status written = report.Write(runner.ReportText()); !written) {
            err << "voltrun: cannot write the report " << options.reportPath << ": "
                << written.error() << '\n';
            if (status == 0) status = 1;
        }
    }
    return status;
}

}  // namespace session
