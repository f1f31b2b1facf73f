/*
 * Plays the merge stage by queuing touches on the InputDriver instead of changing the game
 * directly. Think is called between frames while the driver is idle, reads the current state from
 * the managers, queues at most one drag or tap with a pause after it, and returns. The only memory
 * between calls is whether the merge stage was already entered and whether GO was pressed. MakeBot
 * creates the bot by name.
 */
#include "app/cli/bots.h"

#include <limits>
#include <vector>

#include "app/cli/board_probe.h"
#include "app/cli/input_driver.h"
#include "app/cli/ui_commands.h"
#include "engine/engine.h"
#include "game/core/game_motor.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/storage/inventory_manager.h"

namespace cli {

namespace {

// At 60 frames a second, 130 frames are about 2.17 s.
constexpr int kSettleFrames = 130;  // the board camera's 2 s move, and a little more
constexpr int kPauseFrames = 6;     // between actions, as a person would

// Plays the merge stage: merge equal batteries first, then buy while money and a cell allow,
// then upgrade when the board is full, then GO.
class MergeBot final : public Bot {
  public:
    // The order of the steps is the order of preference, and a step returns once it has queued
    // something. One that finds no button or no screen point falls through to the next. If none
    // applies, nothing is queued and the next call tries again.
    void Think(engine::Engine& eng, InputDriver& driver) override {
        auto* gm = game::GameMotor::Instance();
        auto* lm = game::LevelManager::Instance();
        if (!gm || !lm || !gm->IsPlaying()) return;
        if (lm->stage != game::Stage::Merge) {
            // Cleared outside the merge stage so that the next one waits for the camera again. A
            // run that begins without this bot's own GO tap does not finish it.
            inMerge_ = false;
            if (lm->stage == game::Stage::LevelRun && pressedGo_)
                Finish("the merge stage is played; the run begins");
            return;
        }
        // Each time a merge stage begins, let the camera reach the board first.
        if (!inMerge_) {
            inMerge_ = true;
            pressedGo_ = false;
            driver.Wait(kSettleFrames);
            return;
        }
        game::GridManager* grid = lm->levelSpawner ? lm->levelSpawner->gridManager : nullptr;
        if (!grid) return;
        engine::Scene& scene = eng.scene();
        std::string error;

        if (auto pair = EqualPair(*grid)) {
            auto from = CellCentre(scene, pair->first, error);
            auto to = CellCentre(scene, pair->second, error);
            if (from && to) {
                driver.Drag(*from, *to);
                driver.Wait(kPauseFrames);
                return;
            }
        }
        auto* inv = game::InventoryManager::Instance();
        if (grid->GetAvailableCellsCount() > 0 &&
            inv->HasEnoughMoney(lm->CalculateCostForNextMergeableSpawn())) {
            if (Tap(scene, driver, "spawn")) return;
        }
        if (grid->GetAvailableCellsCount() == 0) {
            if (const char* upgrade = CheapestAffordableUpgrade(*lm, *inv);
                upgrade && Tap(scene, driver, upgrade))
                return;
        }
        if (grid->GetBusyCellsCount() > 0) {
            if (Tap(scene, driver, "go")) {
                pressedGo_ = true;
                return;
            }
        }
        // Also reached with batteries on the board when GO is not visible. The bot then just tries
        // again later; only an empty board without money for a battery ends it.
        if (grid->GetBusyCellsCount() == 0 &&
            !inv->HasEnoughMoney(lm->CalculateCostForNextMergeableSpawn()))
            Finish("the board is empty and no battery is affordable");
    }

  private:
    static bool Tap(engine::Scene& scene, InputDriver& driver, const char* button) {
        std::string error;
        auto at = FindVisibleButtonCentre(scene, button, error);
        if (!at) return false;
        driver.Tap(*at);
        driver.Wait(kPauseFrames);
        return true;
    }

    // The first two batteries of one level, in board order.
    static std::optional<std::pair<engine::Vec2i, engine::Vec2i>> EqualPair(
        game::GridManager& grid) {
        // Levels 1, 2, 2, 1 in board order give the outer pair, because the search fixes the first
        // battery and looks for its partner before moving on. The later cell is returned first, so
        // it is the one dragged onto the earlier.
        std::vector<game::GridCellController*> busy = grid.GetBusyCells(false);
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
        // Stays null when no upgrade is affordable. The strict comparison keeps the earlier one on
        // a tie: affordable prices of 40, 40 and 30 pick the 30, while 40 and 40 pick the first.
        const Option* best = nullptr;
        for (const Option& o : options)
            if (inv.HasEnoughMoney(o.price) && (!best || o.price < best->price)) best = &o;
        return best ? best->button : nullptr;
    }

    bool inMerge_ = false;
    bool pressedGo_ = false;
};

}  // namespace

// On an unknown name returns null and fills error; RunHeadless then ends with status 2.
std::unique_ptr<Bot> MakeBot(const std::string& name, std::string& error) {
    if (name == "merge") return std::make_unique<MergeBot>();
    error = "unknown bot '" + name + "' (bots: merge)";
    return nullptr;
}

}  // namespace cli
