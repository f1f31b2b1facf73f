#pragma once
// One game session, the same on every front end: the engine on its store, the boot scene that
// goes on to the game scene, frames of exactly 1/60 s fed by scripted gestures and the
// platform's input, and the levels played. `voltrun play` (play.h) drives it headless or in
// the window; the page steps it from the browser's animation frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/session/input_driver.h"
#include "app/session/platform.h"
#include "engine/engine.h"
#include "engine/event/connection.h"
#include "game/tuning/tuning.h"

namespace session {

class Recorder;

constexpr float kFrameSeconds = 1.0f / 60.0f;

struct LevelRecord {
    int number = 0;
    std::string result = "unfinished";
    double moneyBefore = 0;
    double moneyAfter = 0;
    double startTime = 0;
    double seconds = 0;
};

// What the engine starts with, whatever the front end.
struct SessionSetup {
    std::unique_ptr<engine::StoreBackend> store;
    int screenWidth = 1080;
    int screenHeight = 1920;
    engine::ScreenInsets safeArea;
    std::optional<float> publisherReadyDelay;    // empty: the engine's default
    std::shared_ptr<const game::Tuning> tuning;  // null: the shipped values
};

class Session {
  public:
    explicit Session(Platform* platform) : platform_(platform) {}  // null: headless
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Builds the engine; what the front end sets on it before the game starts goes between
    // this and Begin.
    engine::Engine& Open(SessionSetup setup);
    // Opens the boot scene, which waits for the publisher's SDK, then the game scene, whose
    // levels are recorded from its first start; the platform is attached there.
    void Begin();
    // Called each time the game scene is built, after the session's own tracking: listeners
    // of the game's events subscribe there.
    void OnGameScene(std::function<void(engine::Engine&)> built) {
        onGameScene_ = std::move(built);
    }
    // One frame: the scripted gesture's next step, the platform's input, then the platform
    // shows it.
    void Step();
    // The engine goes (its scene unloads with it).
    void Close();

    // Writes the session down as it plays, from Open to Close (null: not recorded).
    void Record(Recorder* recorder) { recorder_ = recorder; }
    Recorder* recorder() const { return recorder_; }
    // Between frames: input for the coming frame, and what the platform or a script says
    // happened to the application. A recording keeps each where it came.
    void Inject(const PlatformInput& e);
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    void Quit();  // once: a second does nothing
    void SetScreenSize(int width, int height);
    void SetSafeArea(const engine::ScreenInsets& insets);

    bool IsOpen() const { return eng_ != nullptr; }
    engine::Engine& engine() { return *eng_; }
    InputDriver& driver() { return *driver_; }
    Platform* platform() const { return platform_; }

    const std::vector<LevelRecord>& levels() const { return levels_; }
    int finishedLevels() const { return finished_; }
    int64_t frames() const { return frames_; }
    // A level still running counts up to now.
    void CloseUnfinishedLevel();
    // The --report file's text: the levels played and the frames run.
    std::string ReportText() const;

  private:
    void TrackLevels();

    Platform* platform_;
    Recorder* recorder_ = nullptr;
    std::unique_ptr<engine::Engine> eng_;
    std::shared_ptr<const game::Tuning> tuning_;
    std::unique_ptr<InputDriver> driver_;
    std::vector<PlatformInput> input_;
    std::vector<engine::ScopedConnection> tracking_;
    std::function<void(engine::Engine&)> onGameScene_;
    std::vector<LevelRecord> levels_;
    int finished_ = 0;
    int64_t frames_ = 0;
};

}  // namespace session
