// The end of a won level: its run earns money at the end lines and the podium, at the win its
// coins and gems are stored and analytics hears of it, and 1.5 s later the finish stores its
// records. A kill or a quit at any frame from the run's first touch leaves the earnings and the
// completion on disk together or neither, and across the game and its restart the level is
// reported complete once.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/store.h"
#include "support/bot_level_fixture.h"
#include "support/test_disk.h"

namespace {

using engine::StoreTable;
using engine::StoreValue;

// Level 5: its win unlocks the second laser gun besides paying the run's coins and gems.
constexpr int kLevel = 5;
constexpr int kCoins = 7;
constexpr int kGems = 2;

// What a restart finds once it has prepared its first level.
struct Restarted {
    bool earned = false;  // the win's coins, gems and gun, and the run's money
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
        disk.saved = std::move(table);
        engine::EngineConfig config;
        config.store = std::make_unique<testsupport::TestDiskBackend>(disk);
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
        // Money is checked where the run that wrote the disk earned some.
        const double money = inventory().GetMoneyAmount();
        const bool paid = std::isnan(moneyEarned) || money == moneyEarned;
        const bool unpaid = std::isnan(moneyUnearned) || money == moneyUnearned;
        r.earned = nCoins == kCoins && nGems == kGems && nGun == 2 && paid;
        if (!r.earned && (nCoins != 0 || nGems != 0 || nGun == 2 || !unpaid))
            r.torn = "earnings: coins " + std::to_string(nCoins) + " gems " +
                     std::to_string(nGems) + " gun " + std::to_string(nGun) + " money " +
                     std::to_string(money);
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

    testsupport::TestDisk disk;  // what is committed, read after the engine has gone
    std::vector<std::pair<StoreTable, Restarted>> restarts;
    // The money a restart finds with and without the run's earnings; NaN: not checked.
    double moneyUnearned = std::numeric_limits<double>::quiet_NaN();
    double moneyEarned = std::numeric_limits<double>::quiet_NaN();
};

// One level played to its win by the bot, the disk taken after every frame from the run's
// first touch (before it the level has earned nothing) to a few after the finish, each booted
// as a restart after a kill would.
TEST_F(CompletionWindow, AKillAtAnyFrameLeavesBothOrNeither) {
    BootOn(Before());
    driver = std::make_unique<session::InputDriver>(*eng);
    auto made = session::MakeBot("casual");
    ASSERT_TRUE(made) << made.error();
    bot = std::move(made).value();

    struct Kill {
        int frame;  // from the win's frame
        StoreTable disk;
        int reports;  // before the kill
    };
    std::vector<Kill> kills;
    int winFrame = -1, finishFrame = -1;
    bool touched = false, won = false;
    eng->Frame(1.0f / 60);
    datas().nCoins = kCoins;
    datas().nGems = kGems;
    hub().OnFirstTouchOccured.Subscribe(this, [&] { touched = true; });
    hub().OnLevelCompleted.Subscribe(this, [&] { won = true; });
    double moneyAtTouch = 0;
    for (int frame = 0; frame < 36000 && (finishFrame < 0 || frame < finishFrame + 5); ++frame) {
        if (!driver->Busy()) bot->Think(*eng, *driver);
        driver->BeforeFrame();
        const bool wasTouched = touched;
        eng->Frame(1.0f / 60);
        if (touched && !wasTouched) moneyAtTouch = inventory().GetMoneyAmount();
        if (won && winFrame < 0) winFrame = frame;
        if (finishFrame < 0 && motor().GetState() == game::GameState::FINISHED) finishFrame = frame;
        if (touched) kills.push_back({frame, disk.saved, Reports()});
    }
    ASSERT_TRUE(touched) << "the run never started";
    ASSERT_GE(winFrame, 0) << "the bot never won";
    ASSERT_EQ(finishFrame - winFrame, 90) << "the finish comes 1.5 s after the win";
    for (const auto& [key, value] : disk.saved)
        EXPECT_FALSE(key.starts_with("Stats_PendingWin")) << key << " outlived the finish";
    moneyUnearned = moneyAtTouch;
    moneyEarned = inventory().GetMoneyAmount();
    ASSERT_GT(moneyEarned, moneyUnearned) << "the run earned nothing to lose";

    for (Kill& k : kills) {
        SCOPED_TRACE("killed at win " + std::to_string(k.frame - winFrame));
        ExpectBothOrNeither(RestartOnce(std::move(k.disk)), k.reports);
    }
}

// A quit, or leaving through the pause view, while the run is earning keeps none of it: the
// level is played again from the money it started its run with.
TEST_F(CompletionWindow, EndingARunBeforeItsWinKeepsNoneOfItsMoney) {
    for (bool bQuit : {true, false}) {
        SCOPED_TRACE(bQuit ? "quit" : "left the level");
        BootOn(Before());
        driver = std::make_unique<session::InputDriver>(*eng);
        auto made = session::MakeBot("casual");
        ASSERT_TRUE(made) << made.error();
        bot = std::move(made).value();
        bool touched = false, won = false;
        double moneyAtTouch = 0;
        eng->Frame(1.0f / 60);
        hub().OnFirstTouchOccured.Subscribe(this, [&] {
            touched = true;
            moneyAtTouch = inventory().GetMoneyAmount();
        });
        hub().OnLevelCompleted.Subscribe(this, [&] { won = true; });
        for (int frame = 0; frame < 36000 && !won; ++frame) {
            if (touched && inventory().GetMoneyAmount() > moneyAtTouch) break;
            if (!driver->Busy()) bot->Think(*eng, *driver);
            driver->BeforeFrame();
            eng->Frame(1.0f / 60);
        }
        ASSERT_FALSE(won);
        ASSERT_GT(inventory().GetMoneyAmount(), moneyAtTouch) << "the run earned nothing";
        if (bQuit) {
            eng->Quit();
        } else {
            motor().ExitGame(true);
            Frames(1);
            EXPECT_EQ(inventory().GetMoneyAmount(), moneyAtTouch) << "shown after leaving";
        }
        driver.reset();
        bot.reset();
        eng.reset();
        moneyUnearned = moneyAtTouch;
        moneyEarned = std::numeric_limits<double>::quiet_NaN();
        restarts.clear();
        const Restarted& r = RestartOnce(disk.saved);
        EXPECT_EQ(r.torn, "");
        EXPECT_FALSE(r.won);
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
        ExpectBothOrNeither(RestartOnce(disk.saved), reports);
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
