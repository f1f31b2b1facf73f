#pragma once
// The headless game: opens the boot scene, which goes on to the game scene, runs frames of
// exactly 1/60 s, drives a script or a bot, and reports the levels played.
#include <ostream>
#include <string>

#include "app/cli/play_options.h"

namespace engine {
class Engine;
}

namespace cli {

// A front end that draws (the desktop window) plays the same session: it gets the engine once
// the boot scene is loading, feeds its own input before each frame, draws after each frame
// (and may poll its window there), and takes the script's screenshots. Headless runs have none.
class FrontEnd {
  public:
    virtual ~FrontEnd() = default;
    virtual void Attach(engine::Engine& eng) = 0;
    virtual void BeforeFrame(engine::Engine& eng) = 0;
    virtual void AfterFrame(engine::Engine& eng) = 0;
    virtual bool Closed() const = 0;  // the player closed the window: the run ends there
    // Writes the frame as the player sees it; false with the reason.
    virtual bool Screenshot(const std::string& path, std::string& error) = 0;
    // The game cannot start: shows why until the player closes the window.
    virtual void ShowMessage(const std::string& text) = 0;
};

// Exit status: 0 done, 1 a script expectation failed, a store could not be used or progress
// stayed unsaved, 2 bad input.
// With a front end, a run with no script, bot or limit plays until its window closes.
int RunHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err,
                FrontEnd* frontEnd = nullptr);

}  // namespace cli
