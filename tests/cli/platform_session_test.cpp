// A session on a platform: what the window and the page get from it, with a fake platform.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/session/platform.h"
#include "app/session/play.h"
#include "app/session/session.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "support/files.h"
#include "support/scoped_temp_dir.h"

namespace {

using Input = session::PlatformInput;

// Stands in for a window or page: it hands over queued input, counts frames and records each call
// for the tests to check. Its screenshots fail every time, which gives the script test a platform
// error to report.
class FakePlatform : public session::Platform {
  public:
    void Attach(session::Session& s) override {
        ++attached;
        // Taken at the moment of the call, since a later check could not tell whether the scene
        // was already there when the platform was attached.
        sceneWhenAttached = s.engine().HasScene();
    }
    void TakeInput(std::vector<Input>& into) override {
        into.insert(into.end(), queued.begin(), queued.end());
        // Input is delivered once; left in the queue, the same touch would go down again on every
        // frame.
        queued.clear();
    }
    void EndFrame(engine::Engine& eng) override {
        ++frames;
        // What the input taken before this frame did, as the game saw it.
        touchesSeen.push_back(eng.input().touchCount());
    }
    // A negative closeAfter never closes. Otherwise this turns true once EndFrame has counted that
    // many frames, and stays true.
    bool Closed() const override { return closeAfter >= 0 && frames >= closeAfter; }
    engine::Status Screenshot(const std::string& path) override {
        shots.push_back(path);
        return engine::Fail("no pixels here");
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    int attached = 0;
    bool sceneWhenAttached = false;
    int frames = 0;
    int closeAfter = -1;
    std::vector<Input> queued;
    std::vector<int> touchesSeen;
    std::vector<std::string> shots;
    std::vector<std::string> messages;
};

// Follows one session through Open, Begin, Step and Close, and checks at which point the platform
// is attached and when its input arrives.
TEST(PlatformSession, ThePlatformIsAttachedOnceAndFeedsEachFrameBeforeItRuns) {
    FakePlatform platform;
    session::Session s(&platform);
    session::SessionSetup setup;
    setup.store = engine::MakeMemoryBackend();
    engine::Engine& eng = s.Open(std::move(setup));
    EXPECT_TRUE(eng.drawn()) << "a platform draws";
    EXPECT_EQ(platform.attached, 0) << "not before the game starts";
    s.Begin();
    EXPECT_EQ(platform.attached, 1);
    EXPECT_TRUE(platform.sceneWhenAttached) << "the boot scene is loading by then";

    s.Step();
    platform.queued.push_back({Input::Kind::Down, {100, 100}, engine::Key::None, 1});
    s.Step();
    s.Step();
    // The first step ran before the touch was queued, so it saw 0. The third still sees 1 because
    // the finger was never lifted.
    EXPECT_EQ(platform.touchesSeen, (std::vector<int>{0, 1, 1}))
        << "the touch is seen by the frame right after it came";
    EXPECT_EQ(s.frames(), 3);
    s.Close();
    EXPECT_FALSE(s.IsOpen());
}

TEST(PlatformSession, HeadlessEnginesAreNotDrawn) {
    session::Session s(nullptr);
    session::SessionSetup setup;
    setup.store = engine::MakeMemoryBackend();
    EXPECT_FALSE(s.Open(std::move(setup)).drawn());
}

// Counts quit notices through heard, which has to be set before the quit because the handler uses
// it without a null check.
class QuitEar : public engine::Component {
  public:
    int* heard = nullptr;
    void OnApplicationQuit() override { ++*heard; }
};

TEST(PlatformSession, ASecondQuitTellsNobodyAgain) {
    // The end of a run quits after a script's or the window's own quit.
    session::Session s(nullptr);
    session::SessionSetup setup;
    setup.store = engine::MakeMemoryBackend();
    engine::Engine& eng = s.Open(std::move(setup));
    s.Begin();
    s.Step();
    int heard = 0;
    eng.scene().CreateObject("ear").AddComponent<QuitEar>()->heard = &heard;
    s.Quit();
    s.Quit();
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(eng.quitRequested());
}

// What one call of Play left behind: its status, both text streams and the report file's contents.
struct PlayRun {
    int status = 0;
    std::string out, err, report;
};

// Runs a whole Play on the given platform with a store in memory. An empty script leaves
// scriptPath unset, so the run has no script at all. The report is read while its temporary
// directory is still in scope.
PlayRun PlayOn(FakePlatform& platform, const std::string& script) {
    testsupport::ScopedTempDir dir;
    session::PlayOptions o;
    o.memoryStore = true;
    o.reportPath = dir.File("report.json");
    if (!script.empty()) {
        o.scriptPath = dir.File("script.txt");
        testsupport::WriteFile(o.scriptPath, script);
    }
    std::ostringstream out, err;
    PlayRun r;
    r.status = session::Play(o, out, err, &platform);
    r.out = out.str();
    r.err = err.str();
    r.report = testsupport::ReadFile(o.reportPath);
    return r;
}

// Neither a script nor a limit is set, so only Closed can end this run. It turns true after the
// 20th EndFrame, and the report must agree on 20 frames.
TEST(PlatformSession, ClosingThePlatformEndsARunThatHasNoLimit) {
    FakePlatform platform;
    platform.closeAfter = 20;
    const PlayRun r = PlayOn(platform, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(platform.frames, 20);
    EXPECT_NE(r.report.find("\"frames\": 20"), std::string::npos) << r.report;
}

TEST(PlatformSession, AScriptsScreenshotIsThePlatformsAndItsFailureStopsTheRun) {
    FakePlatform platform;
    const PlayRun r = PlayOn(platform, "frames 2\nscreenshot shots/a b.png\nframes 5\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(platform.shots, (std::vector<std::string>{"shots/a b.png"}));
    EXPECT_EQ(r.err, "voltrun: script line 2: screenshot: no pixels here\n");
    EXPECT_EQ(platform.frames, 2) << "nothing after the failed line";
}

}  // namespace
