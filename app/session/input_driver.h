#pragma once
// Plays a finger's gestures through the engine's input, one step per frame, as a player's
// finger would: scripts and bots press buttons and drag batteries only through this.
#include <deque>

#include "app/session/input_feed.h"
#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace session {

class InputDriver {
  public:
    explicit InputDriver(engine::Engine& eng) : eng_(eng) {}
    void Tap(engine::Vec2 at);
    // Down at `from`, a few frames to reach `to` in even steps, held a frame, then up.
    void Drag(engine::Vec2 from, engine::Vec2 to, int moveFrames = 8);
    void Down(engine::Vec2 at);
    void MoveTo(engine::Vec2 at);
    void Up();
    void Wait(int frames);

    bool Busy() const { return !steps_.empty(); }
    // Injects the input of the coming frame; call once before each frame.
    void BeforeFrame();
    // The coming frame's step, for a caller that injects it: true with its input, false when
    // it has none (an idle step, or nothing queued).
    bool TakeStep(PlatformInput& input);

  private:
    struct Step {
        enum class Kind { Down, Move, Up, Idle } kind;
        engine::Vec2 at;
    };
    engine::Engine& eng_;
    std::deque<Step> steps_;
    static constexpr int kFinger = 0;
};

}  // namespace session
