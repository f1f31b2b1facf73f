#pragma once
// A session written down as a play script while it is played, so that a headless run replays
// it frame for frame: the store it started from, its screen and safe area, and from then on
// everything the game was given between two frames (each touch and key, focus and pause, a
// new screen size) with the frames in between.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "app/session/input_feed.h"
#include "engine/core/result.h"
#include "engine/core/screen_insets.h"
#include "engine/store/store.h"

namespace engine {
class Engine;
}

namespace session {

// The lines a recording starts with: how to replay it (`replay` is the command line), then the
// store, the screen and the safe area the session starts from.
std::string RecordingHeader(std::string_view origin, std::string_view replay,
                            const engine::StoreTable& store, int screenWidth, int screenHeight,
                            const engine::ScreenInsets& safeArea);

// One store key as a script line: "store KEY TYPE VALUE".
std::string StoreLine(const std::string& key, const engine::StoreValue& value);

// A replay starts from its recording's store: one that is empty is given it, one that holds
// just it is used as it is, and one that holds other progress is refused (why), untouched.
engine::Status PutStartingStore(engine::StoreBackend& backend, const engine::StoreTable& start);

class Recorder {
  public:
    // chunkFrames: a file gets the frames without input written out this often, so a game
    // that dies keeps all but the last of them; 0 keeps them for the next line.
    Recorder(std::ostream& out, std::string origin, std::string replay, int chunkFrames = 60)
        : out_(out),
          origin_(std::move(origin)),
          replay_(std::move(replay)),
          chunkFrames_(chunkFrames) {}

    // The engine is open and no frame has run: its store, screen and safe area.
    void Begin(engine::Engine& eng);
    // For the coming frame, in the order the engine is given them.
    void Input(const PlatformInput& e);
    void Focus(bool focused);
    void Pause(bool paused);
    void Quit();
    void Screen(int width, int height);
    void SafeArea(const engine::ScreenInsets& insets);
    // A script line between frames that prints to the log (ui, world): the replay prints it too.
    void Line(std::string_view line);
    // One frame played.
    void EndFrame();
    // The frames since the last line; the recording is complete.
    void End();

    // "frames N" for the frames played since the last line, or empty: what a copy of the
    // recording taken now (the page's download) adds to what was written.
    std::string PendingFrames() const;
    // Failed once a line could not be written (a full disk).
    const engine::Status& status() const { return status_; }

  private:
    void Write(std::string_view line);
    void FlushFrames();
    void Check();

    std::ostream& out_;
    std::string origin_, replay_;
    int chunkFrames_;
    int64_t idleFrames_ = 0;  // played since the last line
    bool wrote_ = false;      // since the stream was last flushed
    engine::Status status_;
};

}  // namespace session
