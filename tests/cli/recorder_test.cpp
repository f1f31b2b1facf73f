// `voltrun play --record FILE`: a session written down as a script, and a headless run of it
// that plays the same frames. What the front ends give a session (a window's mouse, focus,
// a new size) comes from a fake platform here; tests/desktop plays the real window.
#include "app/session/recorder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/platform.h"
#include "app/session/play.h"
#include "app/session/script.h"
#include "app/session/session.h"
#include "app/session/ui_commands.h"
#include "engine/engine.h"
#include "support/files.h"
#include "support/run_voltrun.h"
#include "support/scoped_temp_dir.h"

namespace {

using engine::StoreValue;
using Input = session::PlatformInput;
using testsupport::ReadFile;
using testsupport::ShellQuote;

TEST(Recorder, StoreLinesGiveBackTheStoreTheyWereWrittenFrom) {
    // Values whose text is easy to get wrong: a float beside the double of the same text, a
    // double no float holds, extremes, and strings with every kind of byte.
    const engine::StoreTable tricky = {
        {"AFloat", StoreValue::Float(static_cast<double>(0.1f))},
        {"ADouble", StoreValue::Float(0.1)},
        {"Money", StoreValue::Float(1234567890123.25)},
        {"Tiny", StoreValue::Float(static_cast<double>(FLT_TRUE_MIN))},
        {"Huge", StoreValue::Float(DBL_MAX)},
        {"Minus", StoreValue::Int(-2147483647 - 1)},
        {"Grid", StoreValue::String("{\"a\":[1,2],\"b\":\"x\\\\y\"}")},
        {"Lines", StoreValue::String("one\ntwo\r\n\tthree \x01\x7f end ")},
        {"Blank", StoreValue::String("")},
        {"Utf8", StoreValue::String("caf\xc3\xa9 \xff")},
        {"a key with spaces", StoreValue::Int(7)},
        {"\"quoted\"", StoreValue::Int(8)},
        {"#hash", StoreValue::Int(9)},
    };
    for (const engine::StoreTable& table : {tricky, engine::StoreTable{}}) {
        const std::string text =
            session::RecordingHeader("a test", "voltrun play ...", table, 540, 960, {});
        auto check = session::CheckScript(text);
        ASSERT_TRUE(check) << check.error() << "\n" << text;
        ASSERT_TRUE(check->startingStore) << "an empty store is a store too:\n" << text;
        EXPECT_EQ(*check->startingStore, table) << text;
    }
}

TEST(Recorder, AReplayStartsFromTheRecordingsStoreAndNeverOverOtherProgress) {
    const engine::StoreTable start = {{"MoneyAmount", StoreValue::Float(3000)},
                                      {"Onboarding", StoreValue::Int(1)}};
    auto fresh = engine::MakeMemoryBackend();
    ASSERT_TRUE(session::PutStartingStore(*fresh, start));
    EXPECT_EQ(fresh->Load(), start) << "an empty store is given it";
    EXPECT_TRUE(session::PutStartingStore(*fresh, start)) << "a store that holds just it";

    const engine::StoreTable other = {{"MoneyAmount", StoreValue::Float(5)}};
    auto played = engine::MakeMemoryBackend(other);
    const engine::Status refused = session::PutStartingStore(*played, start);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.error(),
              "it holds other progress (1 keys); replay into a new --store file or --memory-store");
    EXPECT_EQ(played->Load(), other) << "untouched";
}

struct RunFiles {
    int status = -1;
    std::string err, log, report, hashes, recording;
};

// Plays options headless (or on the platform) with its log, report and state hashes in dir
// under name.
RunFiles PlayInto(session::PlayOptions o, const testsupport::ScopedTempDir& dir,
                  const std::string& name, session::Platform* platform = nullptr) {
    o.logPath = dir.File(name + ".log");
    o.reportPath = dir.File(name + ".json");
    if (!platform) o.stateHashPath = dir.File(name + ".hash");
    std::ostringstream out, err;
    RunFiles r;
    r.status = session::Play(o, out, err, platform);
    r.err = err.str();
    r.log = ReadFile(o.logPath);
    r.report = ReadFile(o.reportPath);
    if (!platform) r.hashes = ReadFile(o.stateHashPath);
    if (!o.recordPath.empty()) r.recording = ReadFile(o.recordPath);
    return r;
}

RunFiles Replay(const std::string& recording, const testsupport::ScopedTempDir& dir,
                const std::string& name) {
    session::PlayOptions o;
    o.headless = true;
    o.memoryStore = true;
    o.scriptPath = recording;
    return PlayInto(o, dir, name);
}

// A headless run of everything a script can hand the game between frames, a bot playing on
// after it: the replay is the same state at every frame, so no input came a frame early or
// late. Recorded again, the replay writes the same recording.
TEST(Recorder, AHeadlessRunAndItsReplayAreTheSameStateEveryFrame) {
    testsupport::ScopedTempDir dir;
    testsupport::WriteFile(dir.File("s.txt"),
                           "wait-for OnStageLoaded\n"
                           "screen 720 1280\n"
                           "safe-area 40 30 0 0\n"
                           "tap spawn\n"
                           "input touch 3 100 200\n"
                           "input move 3 110.25 190.5\n"
                           "frames 1\n"
                           "input move 3 120 180\n"
                           "input touch 4 600 600\n"
                           "frames 2\n"
                           "input cancel 4\n"
                           "input release 3\n"
                           "input key-down Space\n"
                           "frames 3\n"
                           "input key-up Space\n"
                           "key Escape\n"
                           "focus off\n"
                           "focus on\n"
                           "pause\n"
                           "frames 2\n"
                           "resume\n"
                           "ui\n"
                           "screen 1080 1920\n"
                           "tap resume\n"
                           "tap spawn\n");
    // Each run its own process: the state hashes cover what one process carries from a run
    // to the next.
    auto play = [&](const std::string& script, const std::string& name, const std::string& more) {
        RunFiles r;
        r.status = testsupport::RunVoltrun(
                       "play --headless --memory-store --script " + ShellQuote(script) + " --log " +
                           ShellQuote(dir.File(name + ".log")) + " --report " +
                           ShellQuote(dir.File(name + ".json")) + " --state-hash " +
                           ShellQuote(dir.File(name + ".hash")) + " --record " +
                           ShellQuote(dir.File(name + ".rec")) + " " + more,
                       dir.File(name + ".err"))
                       .status;
        r.err = ReadFile(dir.File(name + ".err"));
        r.log = ReadFile(dir.File(name + ".log"));
        r.report = ReadFile(dir.File(name + ".json"));
        r.hashes = ReadFile(dir.File(name + ".hash"));
        r.recording = ReadFile(dir.File(name + ".rec"));
        return r;
    };
    // The bot gets 300 s to win: one stuck fails rather than hangs.
    const RunFiles played =
        play(dir.File("s.txt"), "played", "--bot casual --levels 1 --max-seconds 300");
    ASSERT_EQ(played.status, 0) << played.err;
    ASSERT_NE(played.log.find("OnLevelCompleted"), std::string::npos) << "the bot won the level";

    const RunFiles replayed = play(dir.File("played.rec"), "replayed", "");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.log, played.log);
    EXPECT_EQ(replayed.report, played.report);
    EXPECT_TRUE(replayed.hashes == played.hashes) << "a frame differs";

    // Past its first line (how to replay it, which names the file), the replay's own recording
    // is the one it plays: the same store, screens and input at the same frames.
    auto body = [](const std::string& text) {
        std::string kept;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("#", 0) != 0 && line != "screen 1080 1920") kept += line + '\n';
        return kept;
    };
    EXPECT_EQ(body(replayed.recording), body(played.recording));
}

// A platform that plays a player's hands and the window system's news at given frames.
class ScheduledPlatform : public session::Platform {
  public:
    std::map<int, std::vector<Input>> input;                           // before frame N+1
    std::map<int, std::function<void(session::Session&)>> afterFrame;  // after frame N

    void Attach(session::Session& s) override { session_ = &s; }
    void TakeInput(std::vector<Input>& into) override {
        auto it = input.find(frames_);
        if (it != input.end()) into.insert(into.end(), it->second.begin(), it->second.end());
    }
    void EndFrame(engine::Engine&) override {
        ++frames_;
        auto it = afterFrame.find(frames_);
        if (it != afterFrame.end()) it->second(*session_);
    }
    bool Closed() const override { return false; }
    engine::Status Screenshot(const std::string&) override { return engine::Fail("no pixels"); }
    void ShowMessage(const std::string&) override {}

  private:
    session::Session* session_ = nullptr;
    int frames_ = 0;
};

// The window's mouse is its own finger beside the bot's, its events may come several to a
// frame, and focus, minimising and resizing come between frames: replayed headless, the level
// logs the same lines and takes the same time.
TEST(Recorder, APlatformsInputAndNewsReplayHeadlessToTheSameRun) {
    using Kind = Input::Kind;
    ScheduledPlatform platform;
    platform.input[240] = {{Kind::Down, {500, 900}, engine::Key::None, 1},
                           {Kind::Move, {505.5f, 890.25f}, engine::Key::None, 1}};
    platform.input[241] = {{Kind::Move, {520, 870}, engine::Key::None, 1},
                           {Kind::Up, {520, 870}, engine::Key::None, 1}};
    platform.input[300] = {{Kind::KeyDown, {}, engine::Key::Space, 1}};
    platform.input[302] = {{Kind::KeyUp, {}, engine::Key::Space, 1}};
    platform.afterFrame[250] = [](session::Session& s) { s.SetFocus(false); };
    platform.afterFrame[251] = [](session::Session& s) { s.SetFocus(true); };
    // Focus lost shows the pause view: the mouse presses its resume button.
    platform.afterFrame[255] = [&platform](session::Session& s) {
        auto at = session::FindVisibleButtonCentre(s.engine().scene(), "resume");
        ASSERT_TRUE(at) << at.error();
        platform.input[255] = {{Kind::Down, *at, engine::Key::None, 1}};
        platform.input[257] = {{Kind::Up, *at, engine::Key::None, 1}};
    };
    platform.afterFrame[260] = [](session::Session& s) { s.SetPaused(true); };
    platform.afterFrame[262] = [](session::Session& s) { s.SetPaused(false); };
    platform.afterFrame[270] = [](session::Session& s) { s.SetScreenSize(540, 960); };
    platform.afterFrame[280] = [](session::Session& s) { s.SetSafeArea({60, 40, 0, 0}); };

    testsupport::ScopedTempDir dir;
    session::PlayOptions o;
    o.memoryStore = true;
    o.bot = "casual";
    o.levels = 1;
    o.maxSeconds = 300;
    o.recordPath = dir.File("window.rec");
    const RunFiles played = PlayInto(o, dir, "window", &platform);
    ASSERT_EQ(played.status, 0) << played.err;
    EXPECT_NE(played.recording.find("input touch 1 500 900\ninput move 1 505.5 890.25\nframes 1\n"
                                    "input move 1 520 870\ninput release 1\n"),
              std::string::npos)
        << "the mouse's events in their frames:\n"
        << played.recording.substr(0, 2000);

    const RunFiles replayed = Replay(dir.File("window.rec"), dir, "replayed");
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(replayed.log, played.log);
    EXPECT_EQ(replayed.report, played.report);
}

}  // namespace
