#pragma once
// Bots play the game as a sensible player would, through the same touches as a person.
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace engine {
class Engine;
}

namespace session {

class InputDriver;

class Bot {
  public:
    virtual ~Bot() = default;
    // Called before each frame while no gesture is playing; queues the next one, if any.
    virtual void Think(engine::Engine& eng, InputDriver& driver) = 0;
    // A bot that can do nothing more says why; the run then ends.
    bool Finished() const { return !finishReason_.empty(); }
    const std::string& FinishReason() const { return finishReason_; }

  protected:
    void Finish(std::string why) { finishReason_ = std::move(why); }

  private:
    std::string finishReason_;
};

// "merge": buys, merges, upgrades when the board is full, presses GO.
// "casual": whole levels: the merge bot, the run steered toward gates, then the finish view's
// play button.
engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name);

}  // namespace session
