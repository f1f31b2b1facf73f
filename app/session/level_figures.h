#pragma once
// The --levels-csv file: one row per finished level with the economy a designer tunes (money
// before and after, earnings by source, spending by kind, upgrade levels, the best battery at
// GO, the end line reached). It only listens to the game's events; a run logs and stores the
// same bytes with it as without.
#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/result.h"
#include "engine/event/connection.h"
#include "game/storage/upgrades.h"

namespace engine {
class Engine;
}

namespace session {

struct LevelFigures {
    int number = 0;
    bool win = false;
    double seconds = 0;
    double moneyBefore = 0;
    double moneyAfter = 0;
    double earnedEndLine = 0;
    double earnedPodium = 0;
    double earnedRefund = 0;
    double earnedOther = 0;  // money that came on the board from neither the bin nor a run
    double spentBatteries = 0;
    std::array<double, game::kUpgradeCount> spentUpgrades{};
    std::array<int, game::kUpgradeCount> upgradeLevels{};  // at the level's end
    int batteriesBought = 0;
    int merges = 0;
    int bestBatteryAtGo = 0;  // 0: GO never pressed
    int endLine = 0;          // the block value of the end line stopped at (at the podium: the
                              // highest, all were passed); 0: none
    bool podium = false;
};

// The header row and one level's row, without line ends.
std::string LevelFiguresHeader();
std::string LevelFiguresRow(const LevelFigures& f);

class LevelFiguresFile {
  public:
    // Fails with the reason; the header row is written at once.
    engine::Status Open(const std::string& path);
    bool IsOpen() const { return out_.is_open(); }
    // Subscribes to the game scene's events: call once it is built.
    void Attach(engine::Engine& eng);
    void Detach() { connections_.clear(); }
    // False when a row could not be written (a full disk).
    bool ok() const { return static_cast<bool>(out_); }

  private:
    void OnMoney(double amount);
    void Start();
    void Finish(bool win);

    engine::Engine* eng_ = nullptr;
    std::ofstream out_;
    std::vector<engine::ScopedConnection> connections_;
    LevelFigures current_;
    bool inLevel_ = false;
    bool haveMoney_ = false;
    double money_ = 0;
    int pendingUpgrade_ = -1;  // the upgrade whose level changed, paid for next
    bool pendingRefund_ = false;
    bool podiumPending_ = false;
    int64_t lastRunCreditFrame_ = -1;
    double lastRunCredit_ = 0;
};

}  // namespace session
