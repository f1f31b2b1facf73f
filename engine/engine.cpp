/*
 * Runs one engine at a time: it owns the clock, devices, store and loaded scene, and advances them
 * in a fixed order each frame. g_current points at the live instance, and the free functions at
 * the end forward to it. Inside a frame or a scene callback a requested load only waits in
 * pendingLoad_, so running scene code keeps its scene. Store writes are committed at the end of
 * the frame; pause, focus loss and quit sync them after the handlers have run.
 */
#include "engine/engine.h"

#include "engine/core/assert.h"
#include "engine/log/log.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// A failing store is retried this often even when the game writes nothing, so the notice
// goes as soon as space comes back.
constexpr int kStoreRetryFrames = 120;
}  // namespace

namespace detail {
// Gives 0 when no engine exists, where Current() would assert.
int64_t CurrentFrame() {
    return g_current ? g_current->time().frameCount : 0;
}
}  // namespace detail

Engine::Engine(EngineConfig config)
    : screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight),
      drawn_(config.drawn),
      safeAreaInsets_(config.safeAreaInsets),
      maxFixedSteps_(config.maxFixedStepsPerFrame) {
    ENGINE_ASSERT(!g_current, "only one Engine may exist at a time");
    g_current = this;
    store_ = std::make_unique<Store>(config.store ? std::move(config.store) : MakeMemoryBackend());
    InstallPhysics(*this);
    publisher_.SetReadyDelay(config.publisherReadyDelay);
    if (!config.analyticsFile.empty()) {
        if (Status opened = analytics_.Open(config.analyticsFile); !opened)
            Log("analytics: cannot write the analytics file " + config.analyticsFile + ": " +
                opened.error());
    }
}

Engine::~Engine() {
    // Unloading comes while g_current is still set, so teardown handlers can use the engine; the
    // commit after it takes in what they wrote.
    UnloadScene();
    CommitStore(true);
    g_current = nullptr;
}

void Engine::CommitStore(bool always) {
    const bool wasFailing = store_->commitFailing();
    // Counts only while saving fails. If it goes on failing, the 119 frames after the first
    // failure commit only what was written and the 120th syncs; a forced sync starts the count
    // again.
    if (wasFailing && ++framesSinceStoreTry_ >= kStoreRetryFrames) always = true;
    // Pause, focus loss, quit and the retries of a failing store sync; other frames only
    // commit, which does not wait for the disk.
    if (always)
        store_->Sync();
    else
        store_->CommitIfWritten();
    const bool failing = store_->commitFailing();
    if (failing && !wasFailing)
        Log("store: cannot save to " + store_->backend().Describe() + ": " +
            store_->saveFailure().why + "; keeping the changes and trying again");
    else if (wasFailing && !failing)
        Log("store: saving to " + store_->backend().Describe() + " works again");
    if (always || !failing) framesSinceStoreTry_ = 0;
}

Engine& Engine::Current() {
    ENGINE_ASSERT(g_current, "no Engine is running; create one before using the engine");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

Scene& Engine::scene() {
    ENGINE_ASSERT(scene_, "no scene is loaded; call LoadScene first");
    return *scene_;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
    builders_[name] = std::move(builder);
}

bool Engine::HasSceneNamed(const std::string& name) const {
    return builders_.count(name) != 0;
}

namespace {
// A count rather than a flag, since a handler may itself call SetPaused or Quit, and the outer
// callback must still count when the inner one ends.
struct CallbackScope {
    explicit CallbackScope(int& depth) : depth_(depth) { ++depth_; }
    ~CallbackScope() { --depth_; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
    int& depth_;
};
}  // namespace

void Engine::UnloadScene() {
    if (!scene_) return;
    CallbackScope scope(inCallbacks_);
    // Teardown handlers still find the old scene through Current().scene().
    scene_->Unload();
    scene_.reset();
}

void Engine::ReplaceScene(const std::string& name) {
    // The iterator stays good through UnloadScene even if a teardown handler registers more
    // scenes, as inserting into a std::map moves no entries.
    auto it = builders_.find(name);
    ENGINE_ASSERT(it != builders_.end(), "LoadScene: no scene registered under that name");
    UnloadScene();  // the old scene's objects hear OnDisable/OnDestroy first
    CallbackScope scope(inCallbacks_);
    // scene_ is set before the builder runs, so the builder can reach the new scene through
    // Current().scene().
    scene_ = std::make_unique<Scene>(name);
    it->second(*scene_);
}

void Engine::LoadScene(const std::string& name) {
    ENGINE_ASSERT(HasSceneNamed(name), "LoadScene: no scene registered under that name");
    // The latest request wins: it replaces a load still waiting, whose handle then never becomes
    // done. Starting at 0.9 skips the frame that an async load spends on getting there.
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->name = name;
    pendingLoad_->progress = 0.9f;
    if (!inFrame_ && inCallbacks_ == 0) ActivatePendingScene();
}

// Asked for during frame 10 with a scene open, the load reaches 0.9 at the start of frame 11 and
// swaps the scenes at the start of frame 12, if activation is allowed.
std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    ENGINE_ASSERT(HasSceneNamed(name), "LoadSceneAsync: no scene registered under that name");
    pendingLoad_ = std::make_shared<SceneLoad>();
    pendingLoad_->name = name;
    return pendingLoad_;
}

void Engine::ActivatePendingScene() {
    if (!pendingLoad_) return;
    // Building is instant here; a load reports 0.9 from its first frame, then waits for leave.
    if (pendingLoad_->progress < 0.9f) {
        pendingLoad_->progress = 0.9f;
        return;
    }
    if (!pendingLoad_->allowSceneActivation) return;
    // Taken out of pendingLoad_ first, so a load requested by the old scene's teardown or the new
    // scene's builder stays pending for a later frame.
    auto load = std::move(pendingLoad_);
    ReplaceScene(load->name);
    load->progress = 1;
    load->isDone = true;
}

void Engine::Frame(float dt) {
    inFrame_ = true;
    // 1. Time and input; scene loads finishing.
    time_.frameCount++;
    time_.unscaledDeltaTime = dt;
    time_.deltaTime = dt * time_.timeScale;
    time_.unscaledTime += dt;
    time_.time += time_.deltaTime;
    input_.BeginFrame();
    publisher_.Tick(dt);  // real time: readiness does not wait on the game's time scale
    ActivatePendingScene();
    if (scene_) {
        Scene& s = *scene_;
        // 2. Start.
        s.RunStarts();
        // 3. Fixed steps.
        fixedAccumulator_ += time_.deltaTime;
        const double due = time_.fixedDeltaTime - 1e-7;  // float dt sums fall a hair short
        int steps = 0;
        // From an empty accumulator, with 1/60 s frames and 0.02 s steps, frame 1 runs no step and
        // frames 2 to 6 run one each. With a cap of 5, a 0.25 s frame runs five steps and drops
        // the other 0.15 s, while a 0.11 s frame keeps its last 0.01 s.
        while (fixedAccumulator_ >= due && steps < maxFixedSteps_) {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            ++steps;
            s.RunFixedUpdate();
            if (fixedHook_) fixedHook_(s, time_.fixedDeltaTime);
        }
        // Still a whole step behind after the cap: drop the backlog rather than spiral.
        if (fixedAccumulator_ >= due) fixedAccumulator_ = 0;
        // 4. Update.
        s.RunUpdate();
        // 5. Tweens, then sequences.
        s.tweens().Tick(time_.deltaTime, time_.unscaledDeltaTime);
        s.sequences().Tick(time_.deltaTime, time_.unscaledDeltaTime);
        // 6. LateUpdate.
        s.RunLateUpdate();
        // 7. Deferred destroys.
        s.FlushDestroys();
    }
    audio_.EndFrame();  // the backend hears of clip, volume and loop changes made this frame
    CommitStore(false);
    inFrame_ = false;
    // With no scene open, a ready load need not wait for the next frame. One still below 0.9 does
    // wait, so its progress moves only at the start of a frame.
    if (pendingLoad_ && pendingLoad_->progress >= 0.9f && pendingLoad_->allowSceneActivation &&
        !scene_)
        ActivatePendingScene();
}

void Engine::SetFocus(bool hasFocus) {
    // The flag changes before the handlers run and the store syncs after them, so handlers read
    // the new state and their writes are saved. SetPaused and Quit keep the same order.
    app_.focused = hasFocus;
    CallbackScope scope(inCallbacks_);
    if (scene_) scene_->BroadcastFocus(hasFocus);
    if (!hasFocus) CommitStore(true);
}

void Engine::SetPaused(bool paused) {
    app_.paused = paused;
    audio_.SetApplicationPaused(paused);
    CallbackScope scope(inCallbacks_);
    if (scene_) scene_->BroadcastPause(paused);
    CommitStore(true);
}

void Engine::Quit() {
    app_.quitRequested = true;
    CallbackScope scope(inCallbacks_);
    if (scene_) scene_->BroadcastQuit();
    CommitStore(true);
}

// Static facades over the running engine.
namespace Time {
float deltaTime() {
    return Engine::Current().time().deltaTime;
}
float unscaledDeltaTime() {
    return Engine::Current().time().unscaledDeltaTime;
}
float time() {
    // A float grows coarse with time: from 131072 s, about 36 hours, its steps are 1/64 s, close
    // to a whole frame. timeAsDouble keeps the precision.
    return static_cast<float>(Engine::Current().time().time);
}
double timeAsDouble() {
    return Engine::Current().time().time;
}
float unscaledTime() {
    return static_cast<float>(Engine::Current().time().unscaledTime);
}
float fixedDeltaTime() {
    return Engine::Current().time().fixedDeltaTime;
}
float timeScale() {
    return Engine::Current().time().timeScale;
}
void SetTimeScale(float s) {
    // Shows in deltaTime from the next Frame on, as the running frame has already worked out its
    // own.
    Engine::Current().time().timeScale = s;
}
int64_t frameCount() {
    return g_current ? g_current->time().frameCount : 0;
}
}  // namespace Time

namespace Input {
int touchCount() {
    return Engine::Current().input().touchCount();
}
const Touch& GetTouch(int i) {
    return Engine::Current().input().GetTouch(i);
}
bool GetMouseButtonDown(int b) {
    return Engine::Current().input().GetMouseButtonDown(b);
}
bool GetMouseButton(int b) {
    return Engine::Current().input().GetMouseButton(b);
}
bool GetMouseButtonUp(int b) {
    return Engine::Current().input().GetMouseButtonUp(b);
}
Vec2 mousePosition() {
    return Engine::Current().input().mousePosition();
}
bool GetKeyDown(Key k) {
    return Engine::Current().input().GetKeyDown(k);
}
bool GetKey(Key k) {
    return Engine::Current().input().GetKey(k);
}
bool anyKey() {
    return Engine::Current().input().anyKey();
}
bool mousePresent() {
    return Engine::Current().input().mousePresent();
}
bool touchSupported() {
    return Engine::Current().input().touchSupported();
}
}  // namespace Input

namespace Application {
void SetTargetFrameRate(int fps) {
    // Only recorded in the settings; Frame does not pace itself by it.
    Engine::Current().app().targetFrameRate = fps;
}
int targetFrameRate() {
    return Engine::Current().app().targetFrameRate;
}
void SetSleepTimeout(int t) {
    Engine::Current().app().sleepTimeout = t;
}
int sleepTimeout() {
    return Engine::Current().app().sleepTimeout;
}
}  // namespace Application

namespace Prefs {
Store& Get() {
    // Writes made through this reference are committed at the end of the frame. It must not be
    // kept beyond the engine, which owns the store.
    return Engine::Current().store();
}
}  // namespace Prefs

HapticsDevice& Haptics() {
    return Engine::Current().haptics();
}

}  // namespace engine
