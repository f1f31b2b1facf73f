#pragma once
// The engine instance: the loaded scene, clock, input, store and haptics, and the frame.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/analytics/analytics_output.h"
#include "engine/analytics/game_analytics_sdk.h"
#include "engine/analytics/publisher_sdk.h"
#include "engine/analytics/social_sdk.h"
#include "engine/analytics/standard_analytics.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/scene.h"
#include "engine/core/screen_insets.h"
#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/store/store.h"

namespace engine {

using SceneBuilder = std::function<void(Scene&)>;

// A scene load in progress. Progress stops at 0.9 until activation is allowed.
struct SceneLoad {
    std::string name;
    float progress = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
};

struct EngineConfig {
    std::unique_ptr<StoreBackend> store;  // memory when none
    int screenWidth = 1080;
    int screenHeight = 1920;
    ScreenInsets safeAreaInsets;  // none unless the front end knows of some
    int maxFixedStepsPerFrame = 5;
    // Analytics calls as JSON lines; empty = none. One that cannot be opened is logged and
    // left off (analytics().error() says why); a caller that must stop opens it itself.
    std::string analyticsFile;
    float publisherReadyDelay = PublisherSdk::kDefaultReadyDelay;  // seconds of unscaled time
    // A front end draws the frames. What is only ever seen (effects) may skip itself without
    // it, so headless runs pay nothing for it; nothing the rules read may depend on it.
    bool drawn = false;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();  // unloads the scene, commits the store

    static Engine& Current();
    static bool HasCurrent();

    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasSceneNamed(const std::string& name) const;
    // Replaces the open scene now when called between frames, else at the next frame's start.
    // Called from inside a scene callback (a builder, a focus/pause/quit handler), it also
    // waits for the next frame, so the calling scene is never freed under its own feet.
    void LoadScene(const std::string& name);
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
    bool HasScene() const { return scene_ != nullptr; }
    Scene& scene();

    // One frame, in order:
    //  1. time and input; the publisher's SDK counts to ready; scene loads finishing
    //  2. Start for components not yet started
    //  3. fixed steps due (at most maxFixedStepsPerFrame): FixedUpdate, physics, contacts
    //  4. Update
    //  5. tweens, then sequences whose wait has ended
    //  6. LateUpdate
    //  7. deferred destroys; audio field changes reach the backend; the store commits the
    //     frame's writes (a store that fails to save retries with the next frame that
    //     writes, on pause, focus loss and quit, and every two seconds besides); pause,
    //     focus loss and quit also sync the store
    void Frame(float dt);
    bool InFrame() const { return inFrame_; }

    void SetFocus(bool hasFocus);
    void SetPaused(bool paused);
    void Quit();  // tells the scene, commits the store
    bool quitRequested() const { return app_.quitRequested; }

    TimeState& time() { return time_; }
    InputState& input() { return input_; }
    Store& store() { return *store_; }
    HapticsDevice& haptics() { return haptics_; }
    AudioMixer& audio() { return audio_; }
    AnalyticsOutput& analytics() { return analytics_; }
    PublisherSdk& publisher() { return publisher_; }
    GameAnalyticsSdk& gameAnalytics() { return gameAnalytics_; }
    SocialSdk& social() { return social_; }
    StandardAnalytics& standardAnalytics() { return standardAnalytics_; }
    ApplicationSettings& app() { return app_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    bool drawn() const { return drawn_; }
    void SetScreenSize(int w, int h) {
        screenWidth_ = w;
        screenHeight_ = h;
    }
    // As set; the interface takes them clamped to the screen (canvas.h: SafeArea).
    const ScreenInsets& safeAreaInsets() const { return safeAreaInsets_; }
    void SetSafeAreaInsets(const ScreenInsets& insets) { safeAreaInsets_ = insets; }
    // Extra physics/system work for step 3, installed by engine modules (physics).
    void SetFixedStepHook(std::function<void(Scene&, float)> hook) { fixedHook_ = std::move(hook); }

  private:
    void ActivatePendingScene();
    // Always: commits and syncs the store; else commits it only after writes. Logs when saving
    // starts failing and when it works again, once each rather than every frame.
    void CommitStore(bool always);
    void ReplaceScene(const std::string& name);
    void UnloadScene();

    TimeState time_;
    InputState input_;
    std::unique_ptr<Store> store_;
    HapticsDevice haptics_;
    AudioMixer audio_{&time_};  // before the scene: its sources leave the mixer as they go
    // Before the scene too: its objects talk to the SDKs until they go.
    AnalyticsOutput analytics_{&time_};
    PublisherSdk publisher_{analytics_};
    GameAnalyticsSdk gameAnalytics_{analytics_};
    SocialSdk social_{analytics_};
    StandardAnalytics standardAnalytics_{analytics_};
    ApplicationSettings app_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::shared_ptr<SceneLoad> pendingLoad_;
    std::function<void(Scene&, float)> fixedHook_;
    double fixedAccumulator_ = 0;
    int screenWidth_, screenHeight_;
    bool drawn_ = false;
    ScreenInsets safeAreaInsets_;
    int maxFixedSteps_;
    bool inFrame_ = false;
    int inCallbacks_ = 0;  // scene building or broadcasting outside a frame
    int framesSinceStoreTry_ = 0;
};

}  // namespace engine
