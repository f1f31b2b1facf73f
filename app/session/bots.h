#pragma once
// Bots play the game as a sensible player would, through the same touches as a person.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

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

// How a merge stage spends its money once no equal pair is left to merge.
enum class Spending {
    BatteriesFirst,  // buy while a cell is free, upgrade only when the board is full
    UpgradesFirst,   // with a pair on the board, the cheapest affordable upgrade before a battery
    SaveUp,  // past two batteries, buys only while the cheapest upgrade stays affordable after
};

// How one kind of player differs from another. A player is its profile and a seed: the bot
// draws from its own generator, so the same pair plays the same game.
struct BotProfile {
    const char* name;
    float steerAccuracy;    // chance to aim for a gate's best option rather than another one
    float aimSpread;        // world units the aimed x may be off, either way
    float missMergeChance;  // chance an equal pair goes unseen at a look at the board
    Spending spending;
    int reactionFrames;  // before an action on the board, and before turning to a new gate
};

// The profiles players are drawn from (skilled, casual, careless).
std::span<const BotProfile> BotProfiles();
const BotProfile* FindBotProfile(std::string_view name);
// The names, comma separated, for messages.
std::string BotProfileNames();

// "merge": buys, merges, upgrades when the board is full, presses GO.
// "casual": whole levels: the merge bot, the run steered toward gates, then the finish view's
// play button. Without a profile both play as they always have, drawing nothing.
engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name);
engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name, const BotProfile* profile,
                                             uint64_t seed);

}  // namespace session
