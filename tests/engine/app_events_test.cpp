// What a platform reports between frames (pause, resume, focus, quit) reaches every component
// through the engine, and the store commits at once, as before a phone puts the game away.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

// Both recorders write into one list, so the order across components shows as well as the number
// of calls.
class Recorder : public engine::Component {
  public:
    // Must be set before the first report, as the callbacks use it unchecked.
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
    // Declared before the engine and so destroyed after it, because the components hold its
    // address.
    std::vector<std::string> heard;
    engine::Engine eng;
    eng.RegisterScene("t", [&](engine::Scene& s) {
        s.CreateObject("a").AddComponent<Recorder>()->heard = &heard;
        s.CreateObject("b").AddComponent<Recorder>()->heard = &heard;
    });
    eng.LoadScene("t");
    eng.Frame(1.0f / 60);

    struct Report {
        const char* what;
        std::function<void()> tell;
        // False means that a commit is not checked, not that it is forbidden.
        bool commits;
    };
    const std::vector<Report> reports = {
        {"pause", [&] { eng.SetPaused(true); }, true},
        {"resume", [&] { eng.SetPaused(false); }, true},
        {"focus off", [&] { eng.SetFocus(false); }, false},
        {"focus on", [&] { eng.SetFocus(true); }, false},
        {"quit", [&] { eng.Quit(); }, true},
    };
    int written = 0;
    for (const Report& r : reports) {
        // A new value before each report gives the store something to commit; without it the check
        // could pass with nothing done.
        eng.store().SetInt("written", ++written);
        r.tell();
        if (r.commits) {
            EXPECT_FALSE(eng.store().HasPending()) << "committed at once: " << r.what;
        }
    }
    // Two recorders hear each report before the next is made, so five reports give ten entries in
    // pairs.
    EXPECT_EQ(heard, (std::vector<std::string>{"pause", "pause", "unpause", "unpause", "unfocus",
                                               "unfocus", "focus", "focus", "quit", "quit"}));
    EXPECT_TRUE(eng.quitRequested());
    EXPECT_EQ(eng.app().paused, false);
}

}  // namespace
