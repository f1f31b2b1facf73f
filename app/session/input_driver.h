#pragma once
// Plays a finger's gestures through the engine's input, one step per frame, as a player's
// finger would: scripts and bots press buttons and drag batteries only through this.
#include <deque>

#include "app/session/input_feed.h"
#include "engine/core/math.h"

namespace session {

class InputDriver {
  public:
    void Tap(engine::Vec2 at);
    // Down at `from`, a few frames to reach `to` in even steps, held a frame, then up.
    void Drag(engine::Vec2 from, engine::Vec2 to, int moveFrames = 8);
    void Down(engine::Vec2 at);
    void MoveTo(engine::Vec2 at);
    void Up();
    void Wait(int frames);

    bool Busy() const { return !steps_.empty(); }
    // The coming frame's step: true with its input, false when it has none (an idle step, or
    // nothing queued). Call once before each frame.
    bool BeforeFrame(PlatformInput& input);

  private:
    struct Step {
        enum class Kind { Down, Move, Up, Idle } kind;
        engine::Vec2 at;
    };
    std::deque<Step> steps_;
    static constexpr int kFinger = 0;
};

}  // namespace session
