// Script lines that stand for the platform's pause, resume, focus and quit reach every
// component through the engine, between frames.
#include "app/session/app_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/script.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

// Writes each event as a word into a list that the instances share, which makes the order of calls
// across components visible. heard must be set before the first event, because the handlers use it
// unchecked.
class Recorder : public engine::Component {
  public:
    std::vector<std::string>* heard = nullptr;
    void OnApplicationPause(bool paused) override {
        heard->push_back(paused ? "pause" : "unpause");
    }
    void OnApplicationFocus(bool hasFocus) override {
        heard->push_back(hasFocus ? "focus" : "unfocus");
    }
    void OnApplicationQuit() override { heard->push_back("quit"); }
};

TEST(AppEvents, PauseResumeFocusAndQuitReachTheComponents) {
    std::vector<std::string> heard;
    engine::Engine eng;
    eng.RegisterScene("t", [&](engine::Scene& s) {
        s.CreateObject("a").AddComponent<Recorder>()->heard = &heard;
        s.CreateObject("b").AddComponent<Recorder>()->heard = &heard;
    });
    eng.LoadScene("t");
    eng.Frame(1.0f / 60);

    auto script = session::ParseScript("pause\nresume\nfocus off\nfocus on\nwait 1\nquit\n");
    ASSERT_TRUE(script) << script.error();
    std::vector<bool> applied;
    for (const session::ScriptCommand& c : *script) {
        // Leaves a fresh uncommitted write before each command, so the check below can tell
        // whether the event itself made the store commit.
        eng.store().SetInt("written", static_cast<int>(applied.size()));
        applied.push_back(session::ApplyApplicationEvent(eng, c));
        // Focus changes are exempt from the commit check, and wait is skipped because it is not
        // applied as an application event.
        if (applied.back() && c.kind != session::CommandKind::Focus) {
            EXPECT_FALSE(eng.store().HasPending()) << "committed at once, line " << c.line;
        }
    }
    // The single false belongs to "wait 1", the fifth command.
    EXPECT_EQ(applied, (std::vector<bool>{true, true, true, true, false, true}));
    // Every word comes twice because both objects have a Recorder, and both hear one event before
    // the next is sent.
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "pause", "unpause", "unpause", "unfocus",
                                               "unfocus", "focus", "focus", "quit", "quit"}));
    EXPECT_TRUE(eng.quitRequested());
    EXPECT_EQ(eng.app().paused, false);

    // A second quit (the end of a run after the script's own) tells nobody again.
    auto again = session::ParseScript("quit");
    ASSERT_TRUE(again) << again.error();
    session::ApplyApplicationEvent(eng, again->front());
    // Still the five events times two components from the script.
    EXPECT_EQ(heard.size(), 10u);
}

}  // namespace
