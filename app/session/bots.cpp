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

// Plays the merge stage: merge equal batteries first, then buy while money and a cell allow,
// then upgrade when the board is full, then GO.
class MergeBot final : public Bot {
  public:
    // Alone, the bot is done once the run begins; as part of a whole-level bot it plays on.
    enum class AtRun { Finish, PlayOn };
    explicit MergeBot(AtRun atRun = AtRun::Finish) : finishAtRun_(atRun == AtRun::Finish) {}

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

        if (auto pair = mayImprove ? EqualPair(*grid) : std::nullopt) {
            auto from = CellCentre(scene, pair->first);
            auto to = CellCentre(scene, pair->second);
            if (from && to) {
                driver.Drag(*from, *to);
                driver.Wait(kPauseFrames);
                ++actions_;
                return;
            }
        }
        auto* inv = game::InventoryManager::Instance();
        if (mayImprove && grid->GetAvailableCellsCount() > 0 &&
            inv->HasEnoughMoney(lm->CalculateCostForNextMergeableSpawn())) {
            if (Tap(scene, driver, "spawn")) {
                ++actions_;
                return;
            }
        }
        if (mayImprove && grid->GetAvailableCellsCount() == 0) {
            if (const char* upgrade = CheapestAffordableUpgrade(*lm, *inv);
                upgrade && Tap(scene, driver, upgrade)) {
                ++actions_;
                return;
            }
        }
        if (grid->GetBusyCellsCount() > 0) {
            if (Tap(scene, driver, "go")) {
                pressedGo_ = true;
                return;
            }
        }
        if (grid->GetBusyCellsCount() == 0 &&
            !inv->HasEnoughMoney(lm->CalculateCostForNextMergeableSpawn()))
            Finish("the board is empty and no battery is affordable");
    }

  private:
    static bool Tap(engine::Scene& scene, InputDriver& driver, const char* button) {
        auto at = FindVisibleButtonCentre(scene, button);
        if (!at) return false;
        driver.Tap(*at);
        driver.Wait(kPauseFrames);
        return true;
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
    static constexpr float kLookAhead = 45;  // world units: gates nearer than this are aimed at
    static constexpr float kMaxStep = 40;    // pixels a finger moves in one frame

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
        float target = TargetX(lm, player->transform().position().z);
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

    // The x of the best option of the nearest gate ahead, or the road's middle.
    static float TargetX(const game::LevelManager& lm, float z) {
        if (!lm.trLevelPlatformHolder) return 0;
        const game::GateController* nearest = nullptr;
        float nearestZ = 0;
        for (engine::Transform* child : lm.trLevelPlatformHolder->children()) {
            auto* gate = child->object().GetComponent<game::GateController>();
            if (!gate || !gate->IsEnabled() || !child->object().activeInHierarchy()) continue;
            float gz = child->position().z;
            if (gz < z + 1 || gz > z + kLookAhead) continue;
            if (!nearest || gz < nearestZ) {
                nearest = gate;
                nearestZ = gz;
            }
        }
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

    MergeBot merge_{MergeBot::AtRun::PlayOn};
    bool fingerDown_ = false;
    engine::Vec2 finger_;
    int finishedFrames_ = 0;
};

}  // namespace

engine::Result<std::unique_ptr<Bot>> MakeBot(const std::string& name) {
    if (name == "merge") return std::unique_ptr<Bot>(std::make_unique<MergeBot>());
    if (name == "casual") return std::unique_ptr<Bot>(std::make_unique<CasualBot>());
    return engine::Fail("unknown bot '" + name + "' (bots: merge, casual)");
}

}  // namespace session
