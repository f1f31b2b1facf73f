/*
 * Turns game events into one CSV row per finished level. Start clears the figures and opens a
 * level, the handlers subscribed in Attach fill them in while inLevel_ holds, and Finish closes
 * the level and writes its row. Storage reports only the new balance, so OnMoney works out each
 * change from the last balance and uses marks left by earlier events to decide what the money was
 * for. The header and the row are built separately and must keep the same columns in the same
 * order.
 */
#include "app/session/level_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "engine/engine.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_end_line_controller.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/storage_events_manager.h"

namespace session {

namespace {

// Money to the cent: the figures are sums of float payments, and more digits would only
// show their rounding.
std::string Money(double v) {
    char text[48];
    // Rounding first sends halves away from zero: 0.125 becomes 12.5, then 13, and prints as 0.13,
    // where the format alone may print 0.12.
    std::snprintf(text, sizeof text, "%.2f", std::round(v * 100) / 100);
    return text;
}

std::string SnakeKey(const char* storeKey) {
    // "CleanerPoleWidthLevel" -> "cleaner_pole_width_level"
    std::string out;
    for (const char* c = storeKey; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') {
            // The first letter gets no underscore, and each later capital gets its own, so "AB"
            // gives "a_b".
            if (!out.empty()) out += '_';
            out += static_cast<char>(*c - 'A' + 'a');
        } else {
            out += *c;
        }
    }
    return out;
}

}  // namespace

std::string LevelFiguresHeader() {
    std::string h =
        "level,result,seconds,money_before,money_after,earned_end_line,earned_podium,"
        "earned_refund,earned_other,spent_batteries";
    // These names follow the order of kUpgrades, while the row prints its arrays by position and
    // those are filled through game::Index. The two orders have to agree, or a value lands under
    // another upgrade's name.
    for (const game::UpgradeRow& row : game::kUpgrades) h += ",spent_" + SnakeKey(row.strStoreKey);
    for (const game::UpgradeRow& row : game::kUpgrades) h += "," + SnakeKey(row.strStoreKey);
    h += ",batteries_bought,merges,best_battery_at_go,end_line,podium";
    return h;
}

std::string LevelFiguresRow(const LevelFigures& f) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", f.seconds);
    std::string r = std::to_string(f.number) + (f.win ? ",win," : ",fail,") + seconds;
    // Same order as the header, from money_before to spent_batteries; a figure added here needs
    // its name added there.
    for (double v : {f.moneyBefore, f.moneyAfter, f.earnedEndLine, f.earnedPodium, f.earnedRefund,
                     f.earnedOther, f.spentBatteries})
        r += "," + Money(v);
    for (double v : f.spentUpgrades) r += "," + Money(v);
    for (int v : f.upgradeLevels) r += "," + std::to_string(v);
    for (int v : {f.batteriesBought, f.merges, f.bestBatteryAtGo, f.endLine, f.podium ? 1 : 0})
        r += "," + std::to_string(v);
    return r;
}

engine::Status LevelFiguresFile::Open(const std::string& path) {
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_) return engine::Fail("cannot be opened for writing");
    out_ << LevelFiguresHeader() << '\n';
    // Flushed so that a disk that takes no data shows up now and not after the first level.
    out_.flush();
    if (!out_) return engine::Fail("cannot be written");
    return {};
}

void LevelFiguresFile::Attach(engine::Engine& eng) {
    eng_ = &eng;
    // Dropping the old subscriptions first keeps a second Attach from counting each event twice.
    connections_.clear();
    game::GameMotor& gm = game::GameMotor::Get();
    connections_.push_back(gm.OnStartGame.Subscribe(this, [this] { Start(); }));
    connections_.push_back(gm.OnFinishGame.Subscribe(this, [this](bool win) { Finish(win); }));

    game::StorageEventsManager& storage = game::StorageEventsManager::Get();
    connections_.push_back(
        storage.OnStorageMoneyAmountChanged.Subscribe(this, [this](double v) { OnMoney(v); }));
    // An upgrade's level is stored just before its price is taken.
    for (const game::UpgradeRow& row : game::kUpgrades) {
        const int index = static_cast<int>(game::Index(row.kind));
        connections_.push_back(storage.OnStorageLevelChanged(row.kind).Subscribe(
            this, [this, index](int) { pendingUpgrade_ = index; }));
    }

    game::LevelController& hub = game::LevelManager::Hub();
    // The bin takes the battery before the refund is paid.
    connections_.push_back(
        hub.OnMergeableThrashed.Subscribe(this, [this](auto*) { pendingRefund_ = true; }));
    connections_.push_back(hub.OnMergeableBought.Subscribe(this, [this](auto*) {
        if (inLevel_) ++current_.batteriesBought;
    }));
    connections_.push_back(hub.OnMergeableMerged.Subscribe(this, [this](auto*) {
        if (inLevel_) ++current_.merges;
    }));
    // The board still holds its batteries as the stage turns to the pre-run.
    connections_.push_back(hub.OnStageChanged.Subscribe(this, [this](game::Stage s) {
        if (!inLevel_ || s != game::Stage::PreRun) return;
        game::LevelManager* lm = game::LevelManager::Instance();
        game::GridManager* grid = lm && lm->levelSpawner ? lm->levelSpawner->gridManager : nullptr;
        // With no board to look at, bestBatteryAtGo keeps its 0.
        if (!grid) return;
        int best = 0;
        for (game::GridCellController* cell : grid->GetBusyCells())
            if (game::MergeableController* m = cell->GetMergeable())
                best = std::max(best, m->nLevel);
        current_.bestBatteryAtGo = best;
    }));
    // Passing and stopping write the same field, so the latest event wins: passing 10 and 20 and
    // then stopping at 30 leaves 30.
    auto endLine = [this](auto*, int damageLevel) {
        if (inLevel_) current_.endLine = damageLevel;
    };
    connections_.push_back(hub.OnPlayerPassedLevelEndLine.Subscribe(this, endLine));
    connections_.push_back(hub.OnPlayerStoppedAtLevelEndLine.Subscribe(this, endLine));
    // The runner is paid for the podium by a handler that comes before this one: the credit
    // just taken for an end-line block, in this frame, was the podium's.
    connections_.push_back(hub.OnLevelEndPodiumReached.Subscribe(this, [this] {
        if (!inLevel_) return;
        current_.podium = true;
        // Past every end line: the last one's value was reached.
        if (game::LevelManager* lm = game::LevelManager::Instance())
            for (const auto& line : lm->listLevelEndLines)
                if (const game::LevelEndLineController* l = line.Get())
                    current_.endLine = std::max(current_.endLine, l->GetDamageLevel());
        // The podium's pay may come before or after this event. If it came before, in this frame,
        // OnMoney has booked it to the end lines and it is moved over: 150 with a last credit of
        // 50 becomes 100 and 50. The frame is then reset so the same credit cannot be moved twice.
        if (lastRunCreditFrame_ == eng_->time().frameCount) {
            current_.earnedEndLine -= lastRunCredit_;
            current_.earnedPodium += lastRunCredit_;
            lastRunCreditFrame_ = -1;
        } else {
            // Nothing was paid yet this frame, so OnMoney books the next credit of the run to the
            // podium.
            podiumPending_ = true;
        }
    }));
}

void LevelFiguresFile::OnMoney(double amount) {
    // Without a known balance the first report only sets one and counts as no change.
    const double delta = haveMoney_ ? amount - money_ : 0;
    money_ = amount;
    haveMoney_ = true;
    // Both marks are cleared by the very next money report, even one outside a level or without a
    // change, so neither can label a later payment.
    const int upgrade = std::exchange(pendingUpgrade_, -1);
    const bool refund = std::exchange(pendingRefund_, false);
    // Between levels the money moves outside any level: the next one starts from there.
    if (delta == 0 || !inLevel_) return;
    LevelFigures& f = current_;
    if (delta < 0) {
        // delta is negative here, so subtracting it adds the price: going from 100 to 70 adds 30.
        // A payment with no upgrade mark counts as batteries.
        if (upgrade >= 0)
            f.spentUpgrades[static_cast<size_t>(upgrade)] -= delta;
        else
            f.spentBatteries -= delta;
        return;
    }
    game::LevelManager* lm = game::LevelManager::Instance();
    const bool running = lm && (lm->stage == game::Stage::LevelRun);
    // The refund mark is tested first, then the stage: a credit during the run is the podium's if
    // one is pending, otherwise an end line's, and is remembered in case the podium event follows
    // in the same frame.
    if (refund) {
        f.earnedRefund += delta;
    } else if (running && podiumPending_) {
        podiumPending_ = false;
        f.earnedPodium += delta;
    } else if (running) {
        f.earnedEndLine += delta;
        lastRunCredit_ = delta;
        lastRunCreditFrame_ = eng_->time().frameCount;
    } else {
        f.earnedOther += delta;
    }
}

void LevelFiguresFile::Start() {
    // A level left unfinished takes its figures with it.
    current_ = LevelFigures{};
    auto* inv = game::InventoryManager::Instance();
    // Starting from the inventory's balance lets the level's first payment be measured. Without an
    // inventory haveMoney_ stays false and the first report sets the balance.
    money_ = inv ? inv->GetMoneyAmount() : 0;
    haveMoney_ = inv != nullptr;
    current_.number = game::LevelManager::Get().datas->nLevelNumber;
    current_.moneyBefore = money_;
    current_.seconds = eng_->time().time;  // the start, until the finish
    podiumPending_ = false;
    lastRunCreditFrame_ = -1;
    inLevel_ = true;
}

void LevelFiguresFile::Finish(bool win) {
    // A finish with no level open, or a second one for the same level, writes no row.
    if (!inLevel_) return;
    inLevel_ = false;
    LevelFigures& f = current_;
    f.win = win;
    // seconds has held the start time until now: a start at 12.5 and a finish at 40 give 27.5.
    f.seconds = eng_->time().time - f.seconds;
    auto* inv = game::InventoryManager::Instance();
    f.moneyAfter = inv ? inv->GetMoneyAmount() : 0;
    for (const game::UpgradeRow& row : game::kUpgrades)
        f.upgradeLevels[game::Index(row.kind)] = inv ? inv->GetLevel(row.kind) : 0;
    out_ << LevelFiguresRow(f) << '\n';
    out_.flush();
}

}  // namespace session
