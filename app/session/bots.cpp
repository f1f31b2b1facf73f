#include "app/session/bots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/session/board_probe.h"
#include "app/session/input_driver.h"
#include "app/session/ui_commands.h"
#include "engine/engine.h"
#include "game/core/game_motor.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/gate_controller.h"
#include "game/level/gate_option_controller.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/runner/player_controller.h"
#include "game/runner/player_movement_controller.h"
#include "game/storage/inventory_manager.h"

namespace session {

namespace {

constexpr int kSettleFrames = 130;  // the board camera's 2 s move, and a little more
constexpr int kPauseFrames = 6;     // between actions, as a person would
// Merges, buys and upgrades in one merge stage before the bot presses GO whatever the board
// could still gain: a normal stage takes well under half as many, while a huge balance buys and
// upgrades for hours of play, and long simulations must go on to the run.
constexpr int kMaxMergeStageActions = 300;

constexpr BotProfile kProfiles[] = {
    // name, steer accuracy, aim spread, missed merges, spending, reaction frames
    {"skilled", 0.9f, 0.5f, 0.05f, Spending::UpgradesFirst, 4},
    {"casual", 0.75f, 0.8f, 0.1f, Spending::BatteriesFirst, 12},
    {"careless", 0.45f, 1.6f, 0.3f, Spending::SaveUp, 24},
};

// The bot's own numbers (splitmix64): the game's generator is the game's, and a bot drawing
// from it would change the level it plays.
class BotRandom {
  public:
    explicit BotRandom(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // In [0, 1), from the top 24 bits: exact in a float.
    float Unit() { return static_cast<float>(Next() >> 40) / 16777216.0f; }
    // Certain chances draw nothing, so a profile of certainties plays like no profile.
    bool Chance(float p) { return p >= 1 || (p > 0 && Unit() < p); }
    size_t Below(size_t n) { return n <= 1 ? 0 : static_cast<size_t>(Next() % n); }

  private:
    uint64_t state_;
};

// Today's bots: every merge seen, every gate's best option, no delay.
constexpr BotProfile kPlain = {"plain", 1, 0, 0, Spending::BatteriesFirst, 0};

// Plays the merge stage: merge equal batteries first, then buy while money and a cell allow,
// then upgrade when the board is full, then GO.
class MergeBot final : public Bot {
  public:
    // Alone, the bot is done once the run begins; as part of a whole-level bot it plays on.
    enum class AtRun { Finish, PlayOn };
    MergeBot(AtRun atRun, const BotProfile& profile, BotRandom& random)
        : finishAtRun_(atRun == AtRun::Finish), profile_(profile), random_(random) {}

    void Think(engine::Engine& eng, InputDriver& driver) override {
        auto* gm = game::GameMotor::Instance();
        auto* lm = game::LevelManager::Instance();
        if (!gm || !lm || !gm->IsPlaying()) return;
        if (lm->stage != game::Stage::Merge) {
            inMerge_ = false;
            if (finishAtRun_ && lm->stage == game::Stage::LevelRun && pressedGo_)
                Finish("the merge stage is played; the run begins");
            return;
        }
        // Each time a merge stage begins, let the camera reach the board first.
        if (!inMerge_) {
            inMerge_ = true;
            pressedGo_ = false;
            actions_ = 0;
            driver.Wait(kSettleFrames);
            return;
        }
        game::GridManager* grid = lm->levelSpawner ? lm->levelSpawner->gridManager : nullptr;
        if (!grid) return;
        engine::Scene& scene = eng.scene();
        const bool mayImprove = actions_ < kMaxMergeStageActions;
        const int pause = kPauseFrames + profile_.reactionFrames;

        auto pair = mayImprove ? EqualPair(*grid) : std::nullopt;
        if (pair && random_.Chance(profile_.missMergeChance)) pair.reset();
        if (pair) {
            auto from = CellCentre(scene, pair->first);
            auto to = CellCentre(scene, pair->second);
            if (from && to) {
                driver.Drag(*from, *to);
                driver.Wait(pause);
                ++actions_;
                return;
            }
        }
        auto* inv = game::InventoryManager::Instance();
        // Upgrades come first once the board holds a pair: money spent before then leaves
        // nothing to merge.
        if (mayImprove && profile_.spending == Spending::UpgradesFirst &&
            grid->GetBusyCellsCount() >= 2) {
            if (const char* upgrade = CheapestAffordableUpgrade(*lm, *inv);
                upgrade && Tap(scene, driver, upgrade, pause)) {
                ++actions_;
                return;
            }
        }
        bool buy = mayImprove && grid->GetAvailableCellsCount() > 0;
        const double battery = buy ? lm->CalculateCostForNextMergeableSpawn() : 0;
        buy = buy && inv->HasEnoughMoney(battery);
        // Saving never leaves the board without a pair to merge (the tutorial asks for two).
        if (buy && profile_.spending == Spending::SaveUp && grid->GetBusyCellsCount() >= 2)
            buy = inv->GetMoneyAmount() - battery >= CheapestUpgradePrice(*lm);
        if (buy && Tap(scene, driver, "spawn", pause)) {
            ++actions_;
            return;
        }
        if (mayImprove && grid->GetAvailableCellsCount() == 0) {
            if (const char* upgrade = CheapestAffordableUpgrade(*lm, *inv);
                upgrade && Tap(scene, driver, upgrade, pause)) {
                ++actions_;
                return;
            }
        }
        if (grid->GetBusyCellsCount() > 0) {
            if (Tap(scene, driver, "go", kPauseFrames)) {
                pressedGo_ = true;
                return;
            }
        }
        if (grid->GetBusyCellsCount() == 0 &&
            !inv->HasEnoughMoney(lm->CalculateCostForNextMergeableSpawn()))
            Finish("the board is empty and no battery is affordable");
    }

  private:
    static bool Tap(engine::Scene& scene, InputDriver& driver, const char* button, int pause) {
        auto at = FindVisibleButtonCentre(scene, button);
        if (!at) return false;
        driver.Tap(*at);
        driver.Wait(pause);
        return true;
    }

    static float CheapestUpgradePrice(const game::LevelManager& lm) {
        return std::min({lm.CalculateCostForNextStartingLevelUpgrade(false),
                         lm.CalculateCostForNextShieldUpgrade(false),
                         lm.CalculateCostForNextRangeUpgrade(false),
                         lm.CalculateCostForNextPowerUpgrade(false),
                         lm.CalculateCostForNextFireRateUpgrade(false)});
    }

    // The first two batteries of one level, in board order.
    static std::optional<std::pair<engine::Vec2i, engine::Vec2i>> EqualPair(
        game::GridManager& grid) {
        std::vector<game::GridCellController*> busy = grid.GetBusyCells();
        for (size_t i = 0; i < busy.size(); ++i)
            for (size_t j = i + 1; j < busy.size(); ++j)
                if (busy[i]->GetMergeable()->nLevel == busy[j]->GetMergeable()->nLevel)
                    return std::make_pair(busy[j]->GetGridCoord(), busy[i]->GetGridCoord());
        return std::nullopt;
    }

    static const char* CheapestAffordableUpgrade(const game::LevelManager& lm,
                                                 game::InventoryManager& inv) {
        struct Option {
            const char* button;
            float price;
        };
        const Option options[] = {
            {"upgrade-starting-level", lm.CalculateCostForNextStartingLevelUpgrade(false)},
            {"upgrade-shield", lm.CalculateCostForNextShieldUpgrade(false)},
            {"upgrade-range", lm.CalculateCostForNextRangeUpgrade(false)},
            {"upgrade-power", lm.CalculateCostForNextPowerUpgrade(false)},
            {"upgrade-fire-rate", lm.CalculateCostForNextFireRateUpgrade(false)},
        };
        const Option* best = nullptr;
        for (const Option& o : options)
            if (inv.HasEnoughMoney(o.price) && (!best || o.price < best->price)) best = &o;
        return best ? best->button : nullptr;
    }

    bool finishAtRun_;
    const BotProfile& profile_;
    BotRandom& random_;
    bool inMerge_ = false;
    bool pressedGo_ = false;
    int actions_ = 0;  // in this merge stage
};

// Plays whole levels through the views alone: the merge bot on the board (the tutorial's
// steps included), then one finger on the screen for the run, steering toward the best gate
// option ahead; after the level it taps the finish view's play button, which starts the next
// level or the rematch.
class CasualBot final : public Bot {
  public:
    CasualBot(const BotProfile& profile, uint64_t seed) : profile_(profile), random_(seed) {}

    void Think(engine::Engine& eng, InputDriver& driver) override {
        auto* gm = game::GameMotor::Instance();
        auto* lm = game::LevelManager::Instance();
        if (!gm || !lm) return;
        if (gm->GetState() == game::GameState::FINISHED) {
            LiftFinger(driver);
            ++finishedFrames_;
            // A look at the result first: nothing to search for before then.
            if (finishedFrames_ < kAfterLevelFrames) return;
            auto play = FindVisibleButtonCentre(eng.scene(), "play");
            if (!play) {
                if (finishedFrames_ > kFinishViewLimitFrames)
                    Finish("the level finished but no play button came up (" + play.error() + ")");
                return;
            }
            finishedFrames_ = 0;
            driver.Tap(*play);
            driver.Wait(kPauseFrames);
            return;
        }
        finishedFrames_ = 0;
        if (!gm->IsPlaying()) return;
        if (lm->stage != game::Stage::LevelRun) {
            LiftFinger(driver);
            merge_.Think(eng, driver);
            if (merge_.Finished() && lm->stage == game::Stage::Merge) Finish(merge_.FinishReason());
            return;
        }
        Run(eng, *lm, driver);
    }

  private:
    static constexpr int kAfterLevelFrames = 30;
    static constexpr int kFinishViewLimitFrames = 600;  // ten seconds without a play button
    // World units: gates nearer than this are aimed at. Headless gates are placed within it
    // (and more), so a bot never steers by a gate that is not where it would be drawn.
    static constexpr float kLookAhead = game::GateController::kSteerLookAhead;
    static constexpr float kMaxStep = 40;  // pixels a finger moves in one frame

    void LiftFinger(InputDriver& driver) {
        if (!fingerDown_) return;
        driver.Up();
        fingerDown_ = false;
    }

    void Run(engine::Engine& eng, game::LevelManager& lm, InputDriver& driver) {
        engine::Vec2 centre{static_cast<float>(eng.screenWidth()) / 2,
                            static_cast<float>(eng.screenHeight()) / 2};
        if (!fingerDown_) {
            // The first touch starts the run; later ones pick the finger up where it is easy to
            // steer.
            driver.Down(centre);
            finger_ = centre;
            fingerDown_ = true;
            return;
        }
        game::PlayerController* player = lm.player.Get();
        if (!player) return;
        float x = player->transform().position().x;
        float target = Target(lm, player->transform().position().z);
        float pixelsPerUnit = 1.0f / 0.04f;
        if (auto* move = player->movementController; move && move->Multiplier > 0)
            pixelsPerUnit = 1.0f / move->Multiplier;
        float step = std::clamp((target - x) * pixelsPerUnit * 0.25f, -kMaxStep, kMaxStep);
        if (std::abs(step) < 0.5f) {
            driver.Wait(1);
            return;
        }
        // Keep the finger on the screen: move it back to the middle when it nears an edge.
        if (finger_.x + step < 60 ||
            finger_.x + step > static_cast<float>(eng.screenWidth()) - 60) {
            driver.Up();
            driver.Down(centre);
            finger_ = centre;
            return;
        }
        finger_.x += step;
        driver.MoveTo(finger_);
    }

    // Where the finger heads: the gate's chosen option, but only a reaction after a new gate
    // comes into view (until then the old aim holds).
    float Target(const game::LevelManager& lm, float z) {
        const game::GateController* gate = NearestGate(lm, z);
        if (profile_.reactionFrames == 0 && profile_.steerAccuracy >= 1 && profile_.aimSpread <= 0)
            return TargetX(gate);
        ++runFrames_;
        if (gate != aimedGate_) {
            aimedGate_ = gate;
            gateSeenAt_ = runFrames_;
            nextAim_ = AimAt(gate);
        }
        if (runFrames_ - gateSeenAt_ >= profile_.reactionFrames) aim_ = nextAim_;
        return aim_;
    }

    // A player's aim at a gate: its best option as often as the profile hits it, else another
    // one, and off by up to the profile's spread.
    float AimAt(const game::GateController* gate) {
        if (!gate) return 0;
        float x = TargetX(gate);
        if (!random_.Chance(profile_.steerAccuracy)) {
            std::vector<const game::GateOptionController*> options;
            for (const game::GateOptionController* o : gate->listGateOptions)
                if (o) options.push_back(o);
            if (!options.empty())
                x = options[random_.Below(options.size())]->transform().position().x;
        }
        if (profile_.aimSpread > 0) x += (random_.Unit() * 2 - 1) * profile_.aimSpread;
        return std::clamp(x, -3.5f, 3.5f);
    }

    const game::GateController* NearestGate(const game::LevelManager& lm, float z) {
        const game::GateController* nearest = nullptr;
        float nearestZ = 0;
        for (const GateSeen& g : GatesOf(lm.trLevelPlatformHolder)) {
            if (!g.gate->IsEnabled() || !g.tr->object().activeInHierarchy()) continue;
            float gz = g.tr->position().z;
            if (gz < z + 1 || gz > z + kLookAhead) continue;
            if (!nearest || gz < nearestZ) {
                nearest = g.gate;
                nearestZ = gz;
            }
        }
        return nearest;
    }

    // The holder's gates in child order, found again only when some transform changed parent:
    // the road's other pieces outnumber them many times, and a gate gets its controller as it
    // is built, before the bot looks.
    struct GateSeen {
        const game::GateController* gate;
        engine::Transform* tr;
    };
    const std::vector<GateSeen>& GatesOf(const engine::Transform* holder) {
        if (holder == gatesHolder_ && engine::Transform::parentChanges() == gatesParentChanges_)
            return gates_;
        gates_.clear();
        gatesHolder_ = holder;
        gatesParentChanges_ = engine::Transform::parentChanges();
        if (!holder) return gates_;
        for (engine::Transform* child : holder->children())
            if (auto* gate = child->object().GetComponent<game::GateController>())
                gates_.push_back({gate, child});
        return gates_;
    }

    // The x of the best option of the gate, or the road's middle.
    static float TargetX(const game::GateController* nearest) {
        if (!nearest) return 0;
        const game::GateOptionController* best = nullptr;
        float bestScore = 0;
        for (const game::GateOptionController* o : nearest->listGateOptions) {
            if (!o) continue;
            float score = o->operationType == game::GateOperationType::DoubleShot
                              ? 100.0f
                              : static_cast<float>(o->nOperationCoefficient);
            if (!best || score > bestScore) {
                best = o;
                bestScore = score;
            }
        }
        if (!best || bestScore <= 0) return 0;  // nothing worth taking: keep to the middle
        return std::clamp(best->transform().position().x, -3.5f, 3.5f);
    }

    const BotProfile& profile_;
    BotRandom random_;
    MergeBot merge_{MergeBot::AtRun::PlayOn, profile_, random_};
    std::vector<GateSeen> gates_;
    const engine::Transform* gatesHolder_ = nullptr;
    uint64_t gatesParentChanges_ = 0;
    const game::GateController* aimedGate_ = nullptr;
    int runFrames_ = 0;
    int gateSeenAt_ = 0;
    float aim_ = 0;
    float nextAim_ = 0;
    bool fingerDown_ = false;
    engine::Vec2 finger_;
    int finishedFrames_ = 0;
};

}  // namespace

// The merge bot alone keeps its generator beside it.
class LoneMergeBot final : public Bot {
  public:
    LoneMergeBot(const BotProfile& profile, uint64_t seed)
        : random_(seed), merge_(MergeBot::AtRun::Finish, profile, random_) {}
    void Think(engine::Engine& eng, InputDriver& driver) override {
        merge_.Think(eng, driver);
        if (merge_.Finished() && !Finished()) Finish(merge_.FinishReason());
    }

  private:
    BotRandom random_;
    MergeBot merge_;
};

engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name) {
    return MakeBot(name, nullptr, 0);
}

engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name, const BotProfile* profile,
                                             uint64_t seed) {
    const BotProfile& p = profile ? *profile : kPlain;
    if (name == "merge") return std::unique_ptr<Bot>(std::make_unique<LoneMergeBot>(p, seed));
    if (name == "casual") return std::unique_ptr<Bot>(std::make_unique<CasualBot>(p, seed));
    return engine::Fail("unknown bot '" + name + "' (bots: merge, casual)");
}

std::span<const BotProfile> BotProfiles() {
    return kProfiles;
}

const BotProfile* FindBotProfile(std::string_view name) {
    for (const BotProfile& p : kProfiles)
        if (name == p.name) return &p;
    return nullptr;
}

std::string BotProfileNames() {
    std::string names;
    for (const BotProfile& p : kProfiles)
        names += (names.empty() ? "" : ", ") + std::string(p.name);
    return names;
}

}  // namespace session
