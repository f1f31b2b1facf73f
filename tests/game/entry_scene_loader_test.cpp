// The boot scene's loader: nothing before the publisher's SDK is ready, then the logo, the
// progress line and the switch to the game scene, with and without waiting for input.
#include "game/core/entry_scene_loader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"

namespace {

// One step of a game running at 60 frames a second, so the frame counts below read as time: 60
// frames are one second and 600 are ten.
constexpr float kDt = 1.0f / 60.0f;
// Neither colour is white, which the widgets start with, so a test can tell whether the loader has
// painted them yet.
const engine::Color kBackground{0.1f, 0.2f, 0.3f, 1};
const engine::Color kFooter{0.9f, 0.8f, 0.7f, 1};

class EntrySceneLoaderTest : public testing::Test {
  protected:
    // A boot scene of a background, a logo, a footer and the loader, which `configure` sets up
    // before it wakes; "game" is the scene it loads.
    void Open(float readyDelay,
              const std::function<void(game::EntrySceneLoader&)>& configure = {}) {
        engine::EngineConfig config;
        config.publisherReadyDelay = readyDelay;
        // The old engine goes before the new one is built; the assignment alone would build the
        // new one first and have two alive at once. It matters when a test calls Open twice, as
        // the input test does.
        eng.reset();
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->publisher().AddReadyListener(this, [this] { readyFrame = eng->time().frameCount; });
        eng->RegisterScene("game", [](engine::Scene& s) { s.CreateObject("level"); });
        eng->RegisterScene("other", [](engine::Scene&) {});
        eng->RegisterScene("boot", [this, configure](engine::Scene& s) {
            engine::Object& canvas = s.CreateObject("canvas");
            canvas.AddComponent<engine::ui::Canvas>();
            background =
                s.CreateObject("background", &canvas.transform()).AddComponent<engine::ui::Image>();
            engine::Object& logoObject = s.CreateObject("logo", &canvas.transform());
            logo = logoObject.AddComponent<engine::ui::Image>();
            // An alpha that is neither 0 nor 1 shows whether the loader has touched the logo: it
            // reads 0.25 until the fade-in starts over from nothing.
            logo->SetAlpha(0.25f);
            footer = s.CreateObject("footer", &canvas.transform()).AddComponent<engine::ui::Text>();
            engine::Object& o = s.CreateObject("loader");
            o.SetActive(false);
            loader = o.AddComponent<game::EntrySceneLoader>();
            loader->strSceneNameToLoad = "game";
            loader->strLoadingFinishedMessage = "TAP TO PLAY";
            loader->colBackground = kBackground;
            loader->colFooterNotificationText = kFooter;
            loader->imgBackground = background;
            loader->trLogo = &logoObject.transform();
            loader->textFooterNotification = footer;
            // Runs after the defaults above and before the object is switched on, so a test can
            // override any of them, such as clearing the scene name, and the loader still wakes
            // with the final values.
            if (configure) configure(*loader);
            o.SetActive(true);
        });
        eng->LoadScene("boot");
    }
    // Ends the engine while the fixture's members, which the ready listener and the scene builders
    // write through `this`, still exist.
    void TearDown() override { eng.reset(); }

    void Frame() { eng->Frame(kDt); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Frames until `done` holds; how many it took, or -1 after ten simulated minutes.
    int FramesUntil(const std::function<bool()>& done) {
        // The frame runs before the question, so a condition that already holds still costs one
        // frame and gives 1.
        for (int n = 1; n <= 36000; ++n) {
            Frame();
            if (done()) return n;
        }
        return -1;
    }
    bool InGame() const { return eng->scene().name() == "game"; }

    std::unique_ptr<engine::Engine> eng;
    int64_t readyFrame = -1;
    // The boot scene's parts; valid while it is open.
    game::EntrySceneLoader* loader = nullptr;
    engine::ui::Image* background = nullptr;
    engine::ui::Image* logo = nullptr;
    engine::ui::Text* footer = nullptr;
};

TEST_F(EntrySceneLoaderTest, NothingHappensBeforeTheSdkIsReady) {
    Open(2.0f);
    while (readyFrame < 0) {
        // The ready call is due after about 120 frames; the bound of 600 ends a loop that would
        // otherwise spin for good if the call never came.
        ASSERT_LT(eng->time().frameCount, 600) << "the SDK never got ready";
        // The first frame's look, and no load.
        EXPECT_EQ(eng->scene().name(), "boot");
        EXPECT_EQ(loader->load(), nullptr);
        EXPECT_FLOAT_EQ(logo->alpha(), 0.25f);
        EXPECT_EQ(background->color, engine::Color::White());
        EXPECT_EQ(footer->color, engine::Color::White());
        Frame();
    }
    EXPECT_GE(eng->time().unscaledTime, 2.0 - 1e-4);
    // Ready: the colours are set and the logo starts again from unseen.
    EXPECT_EQ(background->color, kBackground);
    EXPECT_EQ(footer->color, kFooter);
    // The bound is above 0 because the fade may already have moved on within the frame that
    // brought the ready call.
    EXPECT_LT(logo->alpha(), 0.1f);
    EXPECT_EQ(loader->load(), nullptr) << "the logo fades in first";
    EXPECT_GT(FramesUntil([&] { return InGame(); }), 0);
}

TEST_F(EntrySceneLoaderTest, AnEmptySceneNameLeavesTheBootSceneShowing) {
    Open(0.5f, [](game::EntrySceneLoader& l) { l.strSceneNameToLoad.clear(); });
    Frames(600);
    ASSERT_GE(readyFrame, 0);
    EXPECT_EQ(eng->scene().name(), "boot");
    EXPECT_EQ(loader->load(), nullptr);
    EXPECT_EQ(footer->text, "");
    EXPECT_EQ(background->color, kBackground) << "ReadyStart still ran";
}

TEST_F(EntrySceneLoaderTest, ProgressShowsAPercentageAndTheFinishedMessageInTheSameFrame) {
    // The test and the loader share this one load, so writing its progress here is what the loader
    // reads on its next frame, and the loader's hold on activation can be read back from it.
    auto fake = std::make_shared<engine::SceneLoad>();
    Open(0, [fake](game::EntrySceneLoader& l) {
        l.loadSceneAsync = [fake](const std::string& name) {
            fake->name = name;
            return fake;
        };
    });
    // A fade-in of one second is 60 frames; 55 leaves a little slack and still fails if the load
    // starts without waiting for the fade.
    ASSERT_GT(FramesUntil([&] { return loader->load() != nullptr; }), 55) << "after the fade-in";
    EXPECT_EQ(fake->name, "game");
    EXPECT_FALSE(fake->allowSceneActivation) << "the load is held back";
    EXPECT_EQ(footer->text, "0%");

    struct Case {
        float progress;
        const char* footer;
    };
    // The percentage is cut, not rounded: 0.257 gives 25 and 0.899 gives 89. At 0.9 the load
    // counts as finished, so the message replaces the number and "90%" is not shown.
    const Case cases[] = {{0.5f, "50%"}, {0.257f, "25%"}, {0.899f, "89%"}, {0.9f, "TAP TO PLAY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        fake->progress = c.progress;
        Frame();
        EXPECT_EQ(footer->text, c.footer);
    }
    // Then a second's pause and the logo's fade-out before the scene may activate.
    int frames = FramesUntil([&] { return fake->allowSceneActivation; });
    // One second of pause and one of fade-out make 120 frames, with a frame or two of play at
    // either end.
    EXPECT_GE(frames, 119);
    EXPECT_LE(frames, 122);
    EXPECT_FLOAT_EQ(logo->alpha(), 0);
    EXPECT_EQ(footer->text, "TAP TO PLAY");
}

TEST_F(EntrySceneLoaderTest, InputRequiredWaitsForAKeyOrATouchThenOneSecondWithoutAFadeOut) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "key" : "touch");
        Open(0, [](game::EntrySceneLoader& l) { l.bRequireUserInputAfterLoading = true; });
        // Ten seconds are far more than the fade-in and the load need, so the loader can only be
        // waiting for input by now.
        Frames(600);
        EXPECT_EQ(eng->scene().name(), "boot") << "no input, no game";
        EXPECT_EQ(footer->text, "TAP TO PLAY");
        EXPECT_FLOAT_EQ(logo->alpha(), 1);
        if (byKey)
            eng->input().KeyDown(engine::Key::Space);
        else
            eng->input().TouchDown(0, {540, 960});
        int frames = 0;
        while (!InGame() && frames < 600) {
            // Checked before the frame runs, because the frame that opens the game scene destroys
            // the logo this pointer leads to.
            EXPECT_FLOAT_EQ(logo->alpha(), 1) << "no fade-out";
            Frame();
            ++frames;
        }
        EXPECT_GE(frames, 60);
        EXPECT_LE(frames, 62);
    }
}

// Uses the real boot scene builder instead of Open, so the fixture's loader, logo and footer
// pointers stay null here and the loader is looked up by type.
TEST_F(EntrySceneLoaderTest, TheBootSceneFadesInLoadsPausesFadesOutThenOpensTheGameScene) {
    engine::EngineConfig config;
    config.publisherReadyDelay = 0.5f;
    eng = std::make_unique<engine::Engine>(std::move(config));
    eng->publisher().AddReadyListener(this, [this] { readyFrame = eng->time().frameCount; });
    eng->RegisterScene(game::kBootSceneName, game::BuildBootScene);
    eng->RegisterScene(game::kGameSceneName, [](engine::Scene& s) { s.CreateObject("level"); });
    eng->LoadScene(game::kBootSceneName);
    auto* bootLoader = eng->scene().FindObjectOfType<game::EntrySceneLoader>();
    ASSERT_NE(bootLoader, nullptr);
    EXPECT_EQ(bootLoader->strSceneNameToLoad, game::kGameSceneName);
    int frames = FramesUntil([&] { return eng->scene().name() == game::kGameSceneName; });
    ASSERT_GT(frames, 0);
    ASSERT_GE(readyFrame, 0);
    // 1 s in, 1 s of pause, 1 s out, and a frame or two for the load.
    int afterReady = static_cast<int>(eng->time().frameCount - readyFrame);
    // The three one-second steps are 180 frames; the five to spare cover the load and the switch.
    EXPECT_GE(afterReady, 180);
    EXPECT_LE(afterReady, 185);
}

TEST_F(EntrySceneLoaderTest, ALoaderThatIsGoneHearsNoReadyCall) {
    Open(1.0f);
    eng->LoadScene("other");  // the boot scene goes before the SDK is ready
    Frames(600);
    // Shows that the ready call did go out after the loader was destroyed; without it the test
    // would pass even if the SDK had never become ready.
    ASSERT_GE(readyFrame, 0);
    EXPECT_EQ(eng->scene().name(), "other");
}

}  // namespace
