// The last moments of a won level: at the win its earnings are stored and analytics hears of
// it; 1.5 s later the finish stores its records. A kill or a quit at any frame between leaves
// the earnings and the completion on disk together or neither, and across the game and its
// restart the level is reported complete once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/store.h"
#include "support/bot_level_fixture.h"

namespace {

using engine::StoreTable;
using engine::StoreValue;

// Level 5: its win unlocks the second laser gun besides paying the run's coins and gems.
constexpr int kLevel = 5;
constexpr int kCoins = 7;
constexpr int kGems = 2;

// The committed table, held apart from the engine, so what a quit leaves can be read after
// the engine that wrote it has gone.
class DiskBackend final : public engine::StoreBackend {
  public:
    explicit DiskBackend(std::shared_ptr<StoreTable> disk) : disk_(std::move(disk)) {}
    StoreTable Load() override { return *disk_; }
    bool Commit(const engine::StoreChanges& changes, bool deleteAllFirst) override {
        if (deleteAllFirst) disk_->clear();
        for (const engine::StoreChange& c : changes) {
            if (c.value)
                (*disk_)[*c.key] = *c.value;
            else
                disk_->erase(*c.key);
        }
        return true;
    }
    std::string Describe() const override { return "disk"; }

  private:
    std::shared_ptr<StoreTable> disk_;
};

// What a restart finds once it has prepared its first level.
struct Restarted {
    bool earned = false;  // the win's coins, gems and gun
    bool won = false;     // the level's records
    std::string torn;     // a half of either, described
    int reports = 0;      // completions of kLevel the restart reports, winning what it plays
};

class CompletionWindow : public testsupport::BotLevelFixture {
  protected:
    static StoreTable Before() {
        return {{"MoneyAmount", StoreValue::Float(1000)},
                {"Onboarding", StoreValue::Int(1)},
                {"Stats_MaxFinishedLevel", StoreValue::Int(kLevel - 1)}};
    }

    void BootOn(StoreTable table) {
        *disk = std::move(table);
        engine::EngineConfig config;
        config.store = std::make_unique<DiskBackend>(disk);
        eng.reset();
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene(game::kGameSceneName,
                           [](engine::Scene& scene) { game::BuildGameSceneWith(scene, {}); });
        eng->LoadScene(game::kGameSceneName);
    }

    int Reports() const {
        const std::string line =
            "\"call\":\"LevelComplete\",\"args\":{\"level\":\"" + std::to_string(kLevel) + "\"}";
        int n = 0;
        for (const std::string& l : eng->analytics().recent()) n += l.find(line) != l.npos;
        return n;
    }

    void PressW() {
        eng->input().KeyDown(engine::Key::W);
        Frames(1);
        eng->input().KeyUp(engine::Key::W);
    }

    Restarted Restart(StoreTable table) {
        BootOn(std::move(table));
        Frames(1);
        Restarted r;
        const int nCoins = inventory().GetCoinsCount(), nGems = inventory().GetGemsCount();
        const int nGun = inventory().GetMaxUnlockedLaserGunLevel();
        r.earned = nCoins == kCoins && nGems == kGems && nGun == 2;
        if (!r.earned && (nCoins != 0 || nGems != 0 || nGun == 2))
            r.torn = "earnings: coins " + std::to_string(nCoins) + " gems " +
                     std::to_string(nGems) + " gun " + std::to_string(nGun);
        const int nMax = stats().GetMaxFinishedLevel(), nLast = stats().GetLastFinishedLevel();
        const int nPlayed = stats().GetPlayedGamesCount();
        r.won = nMax == kLevel && nLast == kLevel && nPlayed == 1;
        if (!r.won && (nMax != kLevel - 1 || nLast != 0 || nPlayed != 0))
            r.torn += " records: max " + std::to_string(nMax) + " last " + std::to_string(nLast) +
                      " played " + std::to_string(nPlayed);
        if (datas().nLevelNumber != (r.won ? kLevel + 1 : kLevel))
            r.torn += " plays level " + std::to_string(datas().nLevelNumber);
        PressW();
        r.reports = Reports();
        return r;
    }

    // A restart depends on the disk alone, and most frames of the window write nothing: each
    // table is booted once.
    const Restarted& RestartOnce(StoreTable table) {
        for (const auto& [seen, r] : restarts)
            if (seen == table) return r;
        Restarted r = Restart(table);
        return restarts.emplace_back(std::move(table), std::move(r)).second;
    }

    void ExpectBothOrNeither(const Restarted& r, int reportsBefore) {
        EXPECT_EQ(r.torn, "");
        EXPECT_EQ(r.earned, r.won) << (r.earned ? "earned without the win" : "won unpaid");
        EXPECT_EQ(reportsBefore + r.reports, 1) << "completions of the level reported";
    }

    std::shared_ptr<StoreTable> disk = std::make_shared<StoreTable>();
    std::vector<std::pair<StoreTable, Restarted>> restarts;
};

// One level played to its win by the bot, the disk taken after every frame from the one
// before the win to a few after the finish, each booted as a restart after a kill would.
TEST_F(CompletionWindow, AKillAtAnyFrameLeavesBothOrNeither) {
    BootOn(Before());
    driver = std::make_unique<cli::InputDriver>(*eng);
    std::string error;
    bot = cli::MakeBot("casual", error);
    ASSERT_TRUE(bot) << error;

    struct Kill {
        int frame;  // from the win's frame
        StoreTable disk;
        int reports;  // before the kill
    };
    std::vector<Kill> kills;
    int winFrame = -1, finishFrame = -1;
    bool won = false;
    eng->Frame(1.0f / 60);
    datas().nCoins = kCoins;
    datas().nGems = kGems;
    hub().OnLevelCompleted.Subscribe(this, [&] { won = true; });
    Kill last{-1, *disk, 0};
    for (int frame = 0; frame < 36000 && (finishFrame < 0 || frame < finishFrame + 5); ++frame) {
        if (!driver->Busy()) bot->Think(*eng, *driver);
        driver->BeforeFrame();
        eng->Frame(1.0f / 60);
        if (won && winFrame < 0) {
            winFrame = frame;
            last.frame = -1;
            kills.push_back(std::move(last));
        }
        if (finishFrame < 0 && motor().GetState() == game::GameState::FINISHED) finishFrame = frame;
        Kill k{frame - winFrame, *disk, Reports()};
        if (winFrame >= 0)
            kills.push_back(std::move(k));
        else
            last = std::move(k);
    }
    ASSERT_GE(winFrame, 0) << "the bot never won";
    ASSERT_EQ(finishFrame - winFrame, 90) << "the finish comes 1.5 s after the win";
    for (const auto& [key, value] : *disk)
        EXPECT_FALSE(key.starts_with("Stats_PendingWin")) << key << " outlived the finish";

    for (Kill& k : kills) {
        SCOPED_TRACE("killed at win + " + std::to_string(k.frame));
        ExpectBothOrNeither(RestartOnce(std::move(k.disk)), k.reports);
    }
}

// A quit runs the quit handlers and the engine's teardown before the last commit: each frame
// of the window gets a game of its own, won at once by the debug key, that quits there.
TEST_F(CompletionWindow, AQuitAtAnyFrameLeavesBothOrNeither) {
    for (int frame = 0; frame <= 95; ++frame) {
        SCOPED_TRACE("quit at win + " + std::to_string(frame));
        BootOn(Before());
        Frames(2);
        datas().nCoins = kCoins;
        datas().nGems = kGems;
        PressW();
        Frames(frame);
        const int reports = Reports();
        ASSERT_EQ(reports, 1);
        eng->Quit();
        eng.reset();
        ExpectBothOrNeither(RestartOnce(*disk), reports);
    }
}

// Leaving in the window throws the rest of the level away, not its win: the earnings and the
// report went out already, so the next level is the one after it.
TEST_F(CompletionWindow, LeavingDuringItStillCountsTheWin) {
    BootOn(Before());
    Frames(2);
    PressW();
    Frames(30);
    motor().ExitGame(true);
    EXPECT_EQ(stats().GetMaxFinishedLevel(), kLevel);
    EXPECT_EQ(stats().GetPlayedGamesCount(), 1);
    EXPECT_EQ(datas().nLevelNumber, kLevel + 1);
    EXPECT_TRUE(log.Has("GameInstanceData: StorePendingWin level:5"));
    Frames(120);
    EXPECT_FALSE(log.Has("<color='cyan'>GameMotor.FinishGame</color>"));
    PressW();
    EXPECT_EQ(Reports(), 1);
}

}  // namespace
