#pragma once
// What a front end that draws gives a session: its surface (size, pictures, screenshots), its
// clock (the pace of frames), its sound output and its input source. Headless play has none;
// the window and the page are one file each behind this.
#include <string>
#include <vector>

#include "app/session/input_feed.h"
#include "engine/core/result.h"

namespace engine {
class Engine;
}

namespace session {

class Session;

class Platform {
  public:
    virtual ~Platform() = default;
    // The boot scene is loading: the surface's size and the sound and vibration outputs go to
    // the session's engine. What the platform reports between frames (focus, pause, a new
    // size) goes through the session, so a recording keeps it.
    virtual void Attach(Session& session) = 0;
    // The player's touches and keys since the last frame, in the order they happened.
    virtual void TakeInput(std::vector<PlatformInput>& into) = 0;
    // After each frame: shows it, and waits until the next one is due. A page, whose clock is
    // the browser's, draws once per animation frame instead and does nothing here.
    virtual void EndFrame(engine::Engine& eng) = 0;
    virtual bool Closed() const = 0;  // the player closed it: the run ends there
    // Writes the frame as the player sees it.
    virtual engine::Status Screenshot(const std::string& path) = 0;
    // The game cannot start: shows why (a window until the player closes it).
    virtual void ShowMessage(const std::string& text) = 0;
};

}  // namespace session
