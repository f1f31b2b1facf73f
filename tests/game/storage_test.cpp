/*
 * Exercises the inventory and player statistics stores from the call down to the stored entry.
 * Load() starts an engine over an in-memory store with chosen contents; a test then calls the
 * stores and compares the entries, the events raised and the lines logged. Events are recorded as
 * text such as OnStorageShieldLevelChanged(5), so a wrong event, a wrong argument and a duplicate
 * all show in one list comparison. Load() has to come before any use of the stores, and a later
 * Load() replaces both the engine and the pointers into it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/storage/storage_events_manager.h"

namespace {

using engine::StoreValue;
using game::InventoryManager;
using game::PlayerStatsManager;
using game::StorageEventsManager;

// One overload per kind of event argument, so that Hook() can treat them alike: no argument gives
// (), the int 5 gives (5).
std::string FormatArgs() {
    return "()";
}
std::string FormatArgs(int n) {
    return "(" + std::to_string(n) + ")";
}
// Whole amounts carry no decimals: -30 becomes (-30) and 12.5 becomes (12.5). The expected texts
// below rely on that.
std::string FormatArgs(double f) {
    return "(" + engine::FormatDouble(f) + ")";
}

// A scene holding the stores, with every storage event and log line recorded as text.
class StorageTest : public ::testing::Test {
  protected:
    // The initial entries are in the store before the scene loads, so the components find them
    // when they start. The events are hooked after the first frame, so anything raised before that
    // is not recorded. Log lines are, because SetUp() has already installed the sink. The lists of
    // events and lines are not cleared here.
    void Load(bool withEvents, engine::StoreTable initial = {}) {
        engine::EngineConfig config;
        config.store = engine::MakeMemoryBackend(std::move(initial));
        // Destroys an engine left from an earlier Load() before building the new one, which lets a
        // test load several times.
        eng.emplace(std::move(config));
        eng->RegisterScene("t", [withEvents](engine::Scene& s) {
            auto& o = s.CreateObject("Storage");
            if (withEvents) o.AddComponent<StorageEventsManager>();
            o.AddComponent<InventoryManager>();
            o.AddComponent<PlayerStatsManager>();
        });
        eng->LoadScene("t");
        eng->Frame(1.0f / 60);
        inv = InventoryManager::Instance();
        stats = PlayerStatsManager::Instance();
        // Without the hub there is nothing to hook, and the list of raised events stays empty.
        if (auto* e = StorageEventsManager::Instance()) HookAll(*e);
    }

    void SetUp() override {
        previousSink = engine::SetLogSink([this](std::string_view l) { logs.emplace_back(l); });
    }
    void TearDown() override {
        // The engine goes first, so lines it logs while shutting down still have the fixture's
        // list to land in. The old sink must then come back, because the fixture's own captures
        // this.
        eng.reset();
        engine::SetLogSink(previousSink);
    }

    // Deduces the argument types from the event, so one template serves the events with and
    // without a value.
    template <class... A>
    void Hook(engine::Event<A...>& ev, std::string name) {
        // The name is captured by copy, because the handler outlives this call.
        ev.Subscribe(this, [this, name](A... a) { raised.push_back(name + FormatArgs(a...)); });
    }
    // An event that is not hooked here is invisible to the tests, including those that expect
    // nothing to be raised.
    void HookAll(StorageEventsManager& e) {
        Hook(e.OnStorageHighscoreChanged, "OnStorageHighscoreChanged");
        Hook(e.OnStorageMoneyAmountChanged, "OnStorageMoneyAmountChanged");
        Hook(e.OnStorageCoinsCountChanged, "OnStorageCoinsCountChanged");
        Hook(e.OnStorageGemsCountChanged, "OnStorageGemsCountChanged");
        Hook(e.OnStoragePlayedGamesCountChanged, "OnStoragePlayedGamesCountChanged");
        Hook(e.OnStorageMaxUnlockedMilestoneChanged, "OnStorageMaxUnlockedMilestoneChanged");
        Hook(e.OnStorageRangeLevelChanged, "OnStorageRangeLevelChanged");
        Hook(e.OnStorageFireRateLevelChanged, "OnStorageFireRateLevelChanged");
        Hook(e.OnStorageStartingLevelChanged, "OnStorageStartingLevelChanged");
        Hook(e.OnStorageShieldLevelChanged, "OnStorageShieldLevelChanged");
        Hook(e.OnStoragePowerLevelChanged, "OnStoragePowerLevelChanged");
        Hook(e.OnStorageIncomeLevelChanged, "OnStorageIncomeLevelChanged");
        Hook(e.OnStoragePlayerLevelChanged, "OnStoragePlayerLevelChanged");
        Hook(e.OnStorageCleanerPoleWidthLevelChanged, "OnStorageCleanerPoleWidthLevelChanged");
        Hook(e.OnStorageCleanerPolePowerLevelChanged, "OnStorageCleanerPolePowerLevelChanged");
        Hook(e.OnMergeableSpawnGoalLevelChanged, "OnMergeableSpawnGoalLevelChanged");
        Hook(e.OnMergeableSpawnGoalSpawnedAmountChanged,
             "OnMergeableSpawnGoalSpawnedAmountChanged");
    }

    // Puts the stores back to their defaults between writes on one engine. Without it
    // IncreaseMoneyAmount(-30) would start from the 12.5 of the row before it and not from 0.
    void Clear() {
        eng->store().DeleteAll();
        raised.clear();
        logs.clear();
    }

    // Empty until Load(), since each test chooses the store contents first.
    std::optional<engine::Engine> eng;
    InventoryManager* inv = nullptr;
    PlayerStatsManager* stats = nullptr;
    // Kept in the order raised, which the pending win test compares too.
    std::vector<std::string> raised;
    std::vector<std::string> logs;
    engine::LogSink previousSink;
};

TEST_F(StorageTest, FreshInstallReadsDefaults) {
    Load(true);
    EXPECT_EQ(inv->GetMoneyAmount(), 0.0f);
    struct Row {
        const char* name;
        int value;
        int expected;
    };
    // The getters run while this table is built, all on the same empty store. Counts start at 0
    // and levels at 1, but the unlocked milestone starts at 3.
    const Row rows[] = {
        {"coins", inv->GetCoinsCount(), 0},
        {"gems", inv->GetGemsCount(), 0},
        {"starting", inv->GetStartingLevel(), 1},
        {"shield", inv->GetShieldLevel(), 1},
        {"range", inv->GetRangeLevel(), 1},
        {"power", inv->GetPowerLevel(), 1},
        {"fire rate", inv->GetFireRateLevel(), 1},
        {"income", inv->GetIncomeLevel(), 1},
        {"cleaner width", inv->GetCleanerWidthLevel(), 1},
        {"cleaner power", inv->GetCleanerPowerLevel(), 1},
        {"player level", inv->GetPlayerLevel(), 1},
        {"laser gun", inv->GetMaxUnlockedLaserGunLevel(), 1},
        {"spawn goal", inv->GetMergeableSpawnGoalLevel(), 1},
        {"spawned amount", inv->GetMergeableSpawnGoalSpawnedAmount(), 0},
        {"max finished", stats->GetMaxFinishedLevel(), 0},
        {"last finished", stats->GetLastFinishedLevel(), 0},
        {"highscore", stats->GetHighscore(), 0},
        {"played games", stats->GetPlayedGamesCount(), 0},
        {"milestone", stats->GetMaxUnlockedMilestone(), 3},
        {"tutorial played", stats->GetTutorialPlayed(), 0},
    };
    for (const Row& r : rows) EXPECT_EQ(r.value, r.expected) << r.name;
    EXPECT_EQ(stats->GetTotalPlayDuration(), 0.0f);
    EXPECT_FALSE(stats->IsTutorialPlayed("Merge"));
    // Reading never writes.
    EXPECT_TRUE(eng->store().Entries().empty());
    EXPECT_TRUE(raised.empty());
    // A missing key is not an out-of-range value, so neither the load nor the reads log a line.
    EXPECT_TRUE(logs.empty());
}

TEST_F(StorageTest, EachWriteStoresOneKeyRaisesItsEventOnceAndLogs) {
    Load(true);
    struct Row {
        const char* name;
        // Takes both stores so that one table can hold the writes of either; each row uses the one
        // it needs.
        std::function<void(InventoryManager&, PlayerStatsManager&)> write;
        const char* key;
        StoreValue stored;
        const char* event;  // with its argument; empty when the write raises nothing
        const char* log;    // empty when nothing is logged
    };
    // The expected values follow from an emptied store. Raising the spawn goal level by 1 stores
    // 2, because it starts at 1, and raising the milestone stores 4, because it starts at 3.
    // Taking 2 coins from none stores -2: balances are not held at zero.
    const std::vector<Row> rows = {
        {"SetMoneyAmount", [](auto& i, auto&) { i.SetMoneyAmount(12.5f); }, "MoneyAmount",
         StoreValue::Float(12.5f), "OnStorageMoneyAmountChanged(12.5)",
         "<color='blue'>StorageMoneyAmountChanged</color>"},
        {"IncreaseMoneyAmount spends", [](auto& i, auto&) { i.IncreaseMoneyAmount(-30); },
         "MoneyAmount", StoreValue::Float(-30), "OnStorageMoneyAmountChanged(-30)",
         "<color='blue'>StorageMoneyAmountChanged</color>"},
        {"DecreaseMoneyAmount", [](auto& i, auto&) { i.DecreaseMoneyAmount(4.5f); }, "MoneyAmount",
         StoreValue::Float(-4.5f), "OnStorageMoneyAmountChanged(-4.5)",
         "<color='blue'>StorageMoneyAmountChanged</color>"},
        {"SetCoinsCount", [](auto& i, auto&) { i.SetCoinsCount(5); }, "CoinsCount",
         StoreValue::Int(5), "OnStorageCoinsCountChanged()",
         "<color='blue'>StorageCoinsCountChanged</color>"},
        {"IncreaseCoinsCount", [](auto& i, auto&) { i.IncreaseCoinsCount(3); }, "CoinsCount",
         StoreValue::Int(3), "OnStorageCoinsCountChanged()",
         "<color='blue'>StorageCoinsCountChanged</color>"},
        {"DecreaseCoinsCount below zero", [](auto& i, auto&) { i.DecreaseCoinsCount(2); },
         "CoinsCount", StoreValue::Int(-2), "OnStorageCoinsCountChanged()",
         "<color='blue'>StorageCoinsCountChanged</color>"},
        {"SetGemsCount", [](auto& i, auto&) { i.SetGemsCount(8); }, "GemsCount", StoreValue::Int(8),
         "OnStorageGemsCountChanged()", "<color='blue'>StorageGemsCountChanged</color>"},
        {"IncreaseGemsCount", [](auto& i, auto&) { i.IncreaseGemsCount(4); }, "GemsCount",
         StoreValue::Int(4), "OnStorageGemsCountChanged()",
         "<color='blue'>StorageGemsCountChanged</color>"},
        {"DecreaseGemsCount below zero", [](auto& i, auto&) { i.DecreaseGemsCount(6); },
         "GemsCount", StoreValue::Int(-6), "OnStorageGemsCountChanged()",
         "<color='blue'>StorageGemsCountChanged</color>"},
        {"SetStartingLevel", [](auto& i, auto&) { i.SetStartingLevel(4); }, "StartingLevel",
         StoreValue::Int(4), "OnStorageStartingLevelChanged(4)",
         "<color='blue'>StorageStartingLevelChanged</color>"},
        {"SetShieldLevel", [](auto& i, auto&) { i.SetShieldLevel(5); }, "ShieldLevel",
         StoreValue::Int(5), "OnStorageShieldLevelChanged(5)",
         "<color='blue'>StorageShieldLevelChanged</color>"},
        {"SetRangeLevel", [](auto& i, auto&) { i.SetRangeLevel(7); }, "RangeLevel",
         StoreValue::Int(7), "OnStorageRangeLevelChanged(7)",
         "<color='blue'>StorageRangeLevelChanged</color>"},
        {"SetPowerLevel", [](auto& i, auto&) { i.SetPowerLevel(2); }, "PowerLevel",
         StoreValue::Int(2), "OnStoragePowerLevelChanged(2)",
         "<color='blue'>StoragePowerLevelChanged</color>"},
        {"SetFireRateLevel", [](auto& i, auto&) { i.SetFireRateLevel(3); }, "FireRateLevel",
         StoreValue::Int(3), "OnStorageFireRateLevelChanged(3)",
         "<color='blue'>StorageFireRateLevelChanged</color>"},
        {"SetIncomeLevel", [](auto& i, auto&) { i.SetIncomeLevel(6); }, "IncomeLevel",
         StoreValue::Int(6), "OnStorageIncomeLevelChanged(6)",
         "<color='blue'>StorageIncomeLevelChanged</color>"},
        {"SetCleanerWidthLevel", [](auto& i, auto&) { i.SetCleanerWidthLevel(9); },
         "CleanerPoleWidthLevel", StoreValue::Int(9), "OnStorageCleanerPoleWidthLevelChanged(9)",
         "<color='blue'>StorageCleanerPoleWidthLevelChanged</color>"},
        {"SetCleanerPowerLevel", [](auto& i, auto&) { i.SetCleanerPowerLevel(11); },
         "CleanerPolePowerLevel", StoreValue::Int(11), "OnStorageCleanerPolePowerLevelChanged(11)",
         "<color='blue'>StorageCleanerPolePowerLevelChanged</color>"},
        {"SetPlayerLevel", [](auto& i, auto&) { i.SetPlayerLevel(-1); }, "PlayerLevel",
         StoreValue::Int(-1), "OnStoragePlayerLevelChanged(-1)",
         "<color='blue'>StoragePlayerLevelChanged</color>"},
        {"SetMergeableSpawnGoalLevel", [](auto& i, auto&) { i.SetMergeableSpawnGoalLevel(6); },
         "MergeableSpawnGoalLevel", StoreValue::Int(6), "OnMergeableSpawnGoalLevelChanged(6)",
         "<color='blue'>MergeableSpawnGoalLevelChanged</color>"},
        {"IncreaseMergeableSpawnGoalLevel",
         [](auto& i, auto&) { i.IncreaseMergeableSpawnGoalLevel(1); }, "MergeableSpawnGoalLevel",
         StoreValue::Int(2), "OnMergeableSpawnGoalLevelChanged(2)",
         "<color='blue'>MergeableSpawnGoalLevelChanged</color>"},
        {"SetMergeableSpawnGoalSpawnedAmount",
         [](auto& i, auto&) { i.SetMergeableSpawnGoalSpawnedAmount(3); },
         "MergeableSpawnGoalSpawnedAmount", StoreValue::Int(3),
         "OnMergeableSpawnGoalSpawnedAmountChanged(3)",
         "<color='blue'>MergeableSpawnGoalSpawnedAmountChanged</color>"},
        {"IncreaseMergeableSpawnGoalSpawnedAmount",
         [](auto& i, auto&) { i.IncreaseMergeableSpawnGoalSpawnedAmount(2); },
         "MergeableSpawnGoalSpawnedAmount", StoreValue::Int(2),
         "OnMergeableSpawnGoalSpawnedAmountChanged(2)",
         "<color='blue'>MergeableSpawnGoalSpawnedAmountChanged</color>"},
        {"SetMaxUnlockedLaserGunLevel", [](auto& i, auto&) { i.SetMaxUnlockedLaserGunLevel(3); },
         "MaxUnlockedLaserGunLevel", StoreValue::Int(3), "", ""},
        {"UpdateIfHighscore", [](auto&, auto& s) { s.UpdateIfHighscore(10); }, "Stats_Highscore",
         StoreValue::Int(10), "OnStorageHighscoreChanged()",
         "<color='blue'>StorageHighscoreChanged</color>"},
        {"IncreasePlayedGamesCount", [](auto&, auto& s) { s.IncreasePlayedGamesCount(); },
         "Stats_PlayedGamesCount", StoreValue::Int(1), "OnStoragePlayedGamesCountChanged()",
         "<color='blue'>StoragePlayedGamesCountChanged</color>"},
        {"SetMaxUnlockedMilestone", [](auto&, auto& s) { s.SetMaxUnlockedMilestone(5); },
         "Stats_MaxUnlockedMilestone", StoreValue::Int(5), "OnStorageMaxUnlockedMilestoneChanged()",
         "<color='blue'>StorageMaxUnlockedMilestoneChanged</color>"},
        {"IncreaseMaxUnlockedMilestone", [](auto&, auto& s) { s.IncreaseMaxUnlockedMilestone(); },
         "Stats_MaxUnlockedMilestone", StoreValue::Int(4), "OnStorageMaxUnlockedMilestoneChanged()",
         "<color='blue'>StorageMaxUnlockedMilestoneChanged</color>"},
        {"SetMaxFinishedLevel", [](auto&, auto& s) { s.SetMaxFinishedLevel(2); },
         "Stats_MaxFinishedLevel", StoreValue::Int(2), "", ""},
        {"SetLastFinishedLevel", [](auto&, auto& s) { s.SetLastFinishedLevel(2); },
         "Stats_LastFinishedLevel", StoreValue::Int(2), "", ""},
        {"IncreaseTotalPlayDuration", [](auto&, auto& s) { s.IncreaseTotalPlayDuration(1.5f); },
         "Stats_TotalPlayDuration", StoreValue::Float(1.5f), "", ""},
        {"SetTutorialPlayed flag", [](auto&, auto& s) { s.SetTutorialPlayed(1); },
         "Stats_TutorialPlayed", StoreValue::Int(1), "", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Clear();
        r.write(*inv, *stats);
        engine::StoreTable expected{{r.key, r.stored}};
        // Compares the whole store and not just the key, so a write that touches a second key
        // fails.
        EXPECT_EQ(eng->store().Entries(), expected);
        std::vector<std::string> wantEvents, wantLogs;
        // An empty text begins with its terminator, so such a row expects no event; the log text
        // works the same way.
        if (*r.event) wantEvents.push_back(r.event);
        if (*r.log) wantLogs.push_back(r.log);
        EXPECT_EQ(raised, wantEvents);
        EXPECT_EQ(logs, wantLogs);
    }
}

TEST_F(StorageTest, MoneyStaysExactToTheCentAtLargeBalances) {
    struct Row {
        double start, add, result;
    };
    // At 3e9 neighbouring floats are 256 apart, so adding 100 would round back to 3e9. In the
    // second row neighbouring doubles are 1/64 apart: .67 is held as .671875 and .68 as .6875,
    // still two different amounts.
    const Row rows[] = {
        {3e9, 100, 3000000100},  // a float would keep 3e9
        {123456789012345.67, 0.01, 123456789012345.68},
        {999999999999999.0, -0.25, 999999999999998.75},
        {-5e14, 0.5, -499999999999999.5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.start);
        Load(true, {{"MoneyAmount", engine::StoreValue::Float(r.start)}});
        inv->IncreaseMoneyAmount(r.add);
        // The tolerance is under half a cent, so a result that is one cent off fails.
        EXPECT_NEAR(inv->GetMoneyAmount(), r.result, 0.004);
        // The store must hold the very double that the getter returns, with no narrowing on the
        // way.
        EXPECT_EQ(eng->store().GetDouble("MoneyAmount", 0), inv->GetMoneyAmount());
        eng.reset();
    }
}

// At the largest balance kept exactly an earning has nowhere to go: it is neither stored nor
// told of, so no view shows money that was not added.
TEST_F(StorageTest, AnEarningThatCannotBeAddedIsNeitherStoredNorTold) {
    Load(true, {{"MoneyAmount", engine::StoreValue::Float(1e15)}});
    raised.clear();
    logs.clear();
    // 1e15 is already the limit, so the sum is held there and the balance does not change.
    inv->IncreaseMoneyAmount(100);
    // Neither a NaN nor an infinity may move the balance off 1e15 or raise an event.
    inv->IncreaseMoneyAmount(std::numeric_limits<double>::quiet_NaN());
    inv->SetMoneyAmount(std::numeric_limits<double>::infinity());
    EXPECT_EQ(inv->GetMoneyAmount(), 1e15);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(logs.empty());
    inv->IncreaseMoneyAmount(-100);  // a spend still goes through
    EXPECT_EQ(inv->GetMoneyAmount(), 1e15 - 100);
    // Holds the spend alone, so none of the three calls before it left an event behind.
    EXPECT_EQ(raised, std::vector<std::string>{"OnStorageMoneyAmountChanged(999999999999900)"});
}

TEST_F(StorageTest, AStoredIntOutOfItsRangeIsLoggedOnceAndStoredAsItReads) {
    using engine::StoreValue;
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Three of the four values lie outside their range. RangeLevel -7 does not, because a plain
    // level may be negative, while the spawn goal level may not go below 1.
    Load(false, {{"ShieldLevel", StoreValue::Int(kMax)},
                 {"MergeableSpawnGoalLevel", StoreValue::Int(-3)},
                 {"RangeLevel", StoreValue::Int(-7)},
                 {"Stats_MaxFinishedLevel", StoreValue::Int(kMin)}});
    // The lines are already there after Load(), before any getter has been called, so the check
    // belongs to the start of the stores and not to the reads.
    EXPECT_EQ(logs, (std::vector<std::string>{
                        "InventoryManager: the stored ShieldLevel 2147483647 is out of range; it "
                        "reads as 1000000",
                        "InventoryManager: the stored MergeableSpawnGoalLevel -3 is out of range; "
                        "it reads as 1",
                        "PlayerStatsManager: the stored Stats_MaxFinishedLevel -2147483648 is out "
                        "of range; it reads as -1000000",
                    }));
    EXPECT_EQ(inv->GetShieldLevel(), 1000000);
    EXPECT_EQ(inv->GetMergeableSpawnGoalLevel(), 1);
    EXPECT_EQ(inv->GetRangeLevel(), -7) << "within its range a level reads as stored";
    EXPECT_EQ(stats->GetMaxFinishedLevel(), -1000000);
    // The corrected number is written back to the store and not merely returned.
    EXPECT_EQ(eng->store().GetInt("ShieldLevel"), 1000000);

    // Copies the entries out before the engine that holds the store is destroyed. Loading them
    // again must log nothing, which shows that the correction lasts.
    engine::StoreTable after = eng->store().Entries();
    eng.reset();
    logs.clear();
    Load(false, std::move(after));
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

TEST_F(StorageTest, CountersSaturateInsteadOfWrapping) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Two counters start at the largest int32. The spawned amount starts one below its own limit
    // of 50000000, so any increase has to be cut.
    Load(false, {{"Stats_PlayedGamesCount", engine::StoreValue::Int(kMax)},
                 {"Stats_MaxUnlockedMilestone", engine::StoreValue::Int(kMax)},
                 {"MergeableSpawnGoalSpawnedAmount", engine::StoreValue::Int(49999999)}});
    stats->IncreasePlayedGamesCount();
    stats->IncreaseMaxUnlockedMilestone();
    // Adding kMax to 49999999 does not fit an int32, so the sum has to be limited before it is
    // narrowed. The level goes from its default 1 to its limit of 1000000 in the same way.
    inv->IncreaseMergeableSpawnGoalSpawnedAmount(kMax);
    inv->IncreaseMergeableSpawnGoalLevel(kMax);
    EXPECT_EQ(stats->GetPlayedGamesCount(), kMax);
    EXPECT_EQ(stats->GetMaxUnlockedMilestone(), kMax);
    EXPECT_EQ(inv->GetMergeableSpawnGoalSpawnedAmount(), 50000000) << "the largest goal's count";
    EXPECT_EQ(inv->GetMergeableSpawnGoalLevel(), 1000000);
    inv->SetCoinsCount(kMax);
    inv->IncreaseCoinsCount(5);
    EXPECT_EQ(inv->GetCoinsCount(), kMax);
    // Taking away kMin means adding 2147483648, a number an int32 cannot hold, so simply negating
    // the argument would overflow. The coins stay at kMax.
    inv->DecreaseCoinsCount(kMin);
    EXPECT_EQ(inv->GetCoinsCount(), kMax);
    inv->SetGemsCount(kMin);
    inv->DecreaseGemsCount(kMax);
    EXPECT_EQ(inv->GetGemsCount(), kMin);
    // The gems are at kMin from the lines above, so the true shortfall is 2147483647 + 2147483648
    // = 4294967295, which is cut to kMax.
    EXPECT_EQ(inv->CalculateRequiredGemsCount(kMax), kMax);
}

TEST_F(StorageTest, HandlersReadTheNewValueInsideTheEvent) {
    Load(true);
    // Written before the handlers below subscribe, so this 100 does not appear in the list they
    // fill.
    inv->SetMoneyAmount(100);
    auto& events = *StorageEventsManager::Instance();
    // Takes two entries per event: the argument, then what the getter says at that moment. 100 -
    // 40 must give 60 for both, which holds only if the amount is stored before the event is
    // raised.
    std::vector<double> seen;
    events.OnStorageMoneyAmountChanged.Subscribe(&seen, [&](double f) {
        seen.push_back(f);
        seen.push_back(inv->GetMoneyAmount());
    });
    int seenLevel = 0;
    // Subscribed under its own key, beside the fixture's handler on the same event.
    events.OnMergeableSpawnGoalLevelChanged.Subscribe(
        &seenLevel, [&](int) { seenLevel = inv->GetMergeableSpawnGoalLevel(); });
    int seenGames = 0;
    events.OnStoragePlayedGamesCountChanged.Subscribe(
        &seenGames, [&] { seenGames = stats->GetPlayedGamesCount(); });

    inv->IncreaseMoneyAmount(-40);
    inv->IncreaseMergeableSpawnGoalLevel(1);
    stats->IncreasePlayedGamesCount();

    EXPECT_EQ(seen, (std::vector<double>{60, 60}));
    // The level starts from its default of 1, so an increase of 1 reads as 2.
    EXPECT_EQ(seenLevel, 2);
    EXPECT_EQ(seenGames, 1);
}

TEST_F(StorageTest, WritingTheSameValueAgainRaisesAgain) {
    Load(true);
    inv->SetMoneyAmount(5);
    inv->SetMoneyAmount(5);
    // Unlike the on/off settings, a money write is not compared with the old amount, so listeners
    // must cope with being told the same balance twice.
    EXPECT_EQ(raised, (std::vector<std::string>{"OnStorageMoneyAmountChanged(5)",
                                                "OnStorageMoneyAmountChanged(5)"}));
    EXPECT_EQ(logs.size(), 2u);
}

TEST_F(StorageTest, WithoutTheEventHubWritesStillLandSilently) {
    Load(false);
    // Stops the test here if a hub exists, because the writes below would then not show the case
    // without one.
    ASSERT_EQ(StorageEventsManager::Instance(), nullptr);
    inv->IncreaseMoneyAmount(25);
    inv->SetRangeLevel(3);
    inv->IncreaseCoinsCount(2);
    stats->UpdateIfHighscore(7);
    stats->IncreasePlayedGamesCount();
    EXPECT_EQ(inv->GetMoneyAmount(), 25.0f);
    EXPECT_EQ(inv->GetRangeLevel(), 3);
    // The public mirror field follows the write even with no event to announce it.
    EXPECT_EQ(inv->nCoinsCount, 2);
    EXPECT_EQ(stats->GetHighscore(), 7);
    EXPECT_EQ(stats->GetPlayedGamesCount(), 1);
    // Several of these writes log a line when the hub is present; without it they log nothing.
    EXPECT_TRUE(logs.empty());
}

TEST_F(StorageTest, StoredValuesSurviveAFreshScene) {
    Load(true, {{"MoneyAmount", StoreValue::Float(300)},
                {"CoinsCount", StoreValue::Int(7)},
                {"GemsCount", StoreValue::Int(2)},
                {"Stats_Highscore", StoreValue::Int(40)},
                {"Stats_MaxFinishedLevel", StoreValue::Int(12)}});
    EXPECT_EQ(inv->GetMoneyAmount(), 300.0f);
    // The mirrors are filled when the stores start.
    EXPECT_EQ(inv->nCoinsCount, 7);
    EXPECT_EQ(inv->nGemsCount, 2);
    EXPECT_EQ(stats->nHighscore, 40);
    EXPECT_EQ(stats->nMaxFinishedLevel, 12);
    // Its key is not among the stored entries, so the mirror holds the default 0.
    EXPECT_EQ(stats->nLastFinishedLevel, 0);
    inv->DecreaseGemsCount(5);
    // The mirror follows later writes too: 2 - 5 = -3.
    EXPECT_EQ(inv->nGemsCount, -3);
}

TEST_F(StorageTest, MoneyAffordabilityAndShortfall) {
    Load(true);
    inv->SetMoneyAmount(100);
    struct Row {
        float price;
        bool enough;
        float required;
    };
    // With 100 in hand, a price of exactly 100 is affordable and 100.5 falls short by 0.5. A price
    // below zero is affordable, and its shortfall is 0 rather than a negative number.
    const Row rows[] = {
        {99, true, 0}, {100, true, 0}, {100.5f, false, 0.5f}, {150, false, 50}, {-1, true, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.price);
        EXPECT_EQ(inv->HasEnoughMoney(r.price), r.enough);
        EXPECT_EQ(inv->CalculateRequiredMoneyAmount(r.price), r.required);
    }
}

TEST_F(StorageTest, CoinAndGemAffordabilityAndShortfall) {
    Load(true);
    // Both currencies get the same balance, so one table of prices serves coins and gems alike.
    inv->SetCoinsCount(10);
    inv->SetGemsCount(10);
    struct Row {
        int price;
        bool enough;
        int required;
    };
    const Row rows[] = {{9, true, 0}, {10, true, 0}, {11, false, 1}, {25, false, 15}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.price);
        EXPECT_EQ(inv->HasEnoughCoins(r.price), r.enough);
        EXPECT_EQ(inv->CalculateRequiredCoinsCount(r.price), r.required);
        EXPECT_EQ(inv->HasEnoughGems(r.price), r.enough);
        EXPECT_EQ(inv->CalculateRequiredGemsCount(r.price), r.required);
    }
    // A negative balance needs the whole price plus the debt.
    inv->DecreaseCoinsCount(13);
    EXPECT_EQ(inv->GetCoinsCount(), -3);
    EXPECT_FALSE(inv->HasEnoughCoins(0));
    // 10 - 13 leaves -3, so a price of 4 needs 4 + 3 = 7. With a debt even a price of 0 is out of
    // reach.
    EXPECT_EQ(inv->CalculateRequiredCoinsCount(4), 7);
}

TEST_F(StorageTest, HighscoreStoresOnlyAGreaterValue) {
    Load(true, {{"Stats_Highscore", StoreValue::Int(10)}});
    // A tie counts as a highscore here, yet UpdateIfHighscore() below writes nothing for a tie. A
    // true result therefore does not promise that an update will store or announce anything.
    EXPECT_TRUE(stats->IsHighscore(10));
    EXPECT_TRUE(stats->IsHighscore(11));
    EXPECT_FALSE(stats->IsHighscore(9));

    stats->UpdateIfHighscore(10);
    stats->UpdateIfHighscore(3);
    EXPECT_EQ(stats->GetHighscore(), 10);
    EXPECT_TRUE(raised.empty());
    EXPECT_TRUE(logs.empty());

    stats->UpdateIfHighscore(11);
    EXPECT_EQ(stats->GetHighscore(), 11);
    // The mirror field has to move together with the stored value.
    EXPECT_EQ(stats->nHighscore, 11);
    EXPECT_EQ(raised, std::vector<std::string>{"OnStorageHighscoreChanged()"});
}

TEST_F(StorageTest, ZeroScoreOnAFreshInstallIsNoNewHighscore) {
    Load(true);
    stats->UpdateIfHighscore(0);
    // With no record the highscore reads 0, and 0 is not greater than 0, so the key is not even
    // created.
    EXPECT_FALSE(eng->store().HasKey("Stats_Highscore"));
    EXPECT_TRUE(raised.empty());
}

// The win noted at a level's completion and not yet stored by its finish: stored once, as the
// finish stores it, then gone.
TEST_F(StorageTest, APendingWinStoresTheFinishedGameOnce) {
    // The player has finished level 4, so a noted win counts from level 5 on.
    const engine::StoreTable records = {{"Stats_MaxFinishedLevel", StoreValue::Int(4)},
                                        {"Stats_LastFinishedLevel", StoreValue::Int(4)},
                                        {"Stats_Highscore", StoreValue::Int(10)},
                                        {"Stats_PlayedGamesCount", StoreValue::Int(3)},
                                        {"Stats_TotalPlayDuration", StoreValue::Float(1)}};
    struct Row {
        const char* name;
        int nNoted;  // 0: nothing noted
        bool bCleared;
        int nStored;
        int nMax, nHighscore, nPlayed;
        float fDuration;
        std::vector<std::string> raised;
    };
    // In the row that stores, the win of level 5 brings score 12 over the old 10, a fourth game
    // played and 1 + 2.5 = 3.5 of play time. Level 4 is already finished, so its note changes no
    // record, not even the highscore that 12 would beat.
    const Row rows[] = {
        {"nothing noted", 0, false, 0, 4, 10, 3, 1, {}},
        {"cleared by the finish", 5, true, 0, 4, 10, 3, 1, {}},
        {"the next level",
         5,
         false,
         5,
         5,
         12,
         4,
         3.5f,
         {"OnStorageHighscoreChanged()", "OnStoragePlayedGamesCountChanged()"}},
        {"a level already finished", 4, false, 0, 4, 10, 3, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Load(true, records);
        // The same score and run time go into each note, so the rows differ in the level and in
        // whether the note is cleared.
        if (row.nNoted) stats->NotePendingWin(row.nNoted, 12, 2.5f);
        if (row.bCleared) stats->ClearPendingWin();
        // Leaves just the events of StorePendingWin() in the list, without those of loading or
        // noting.
        raised.clear();
        EXPECT_EQ(stats->StorePendingWin(), row.nStored);
        EXPECT_EQ(stats->GetMaxFinishedLevel(), row.nMax);
        // One expected number serves both fields, because they start equal at 4 and the stored win
        // moves both to 5.
        EXPECT_EQ(stats->GetLastFinishedLevel(), row.nMax);
        EXPECT_EQ(stats->GetHighscore(), row.nHighscore);
        EXPECT_EQ(stats->GetPlayedGamesCount(), row.nPlayed);
        EXPECT_FLOAT_EQ(stats->GetTotalPlayDuration(), row.fDuration);
        EXPECT_EQ(raised, row.raised);
        EXPECT_EQ(stats->StorePendingWin(), 0) << "a second call finds nothing";
        // Looks for the prefix and not for single keys, so no part of a note may remain, even when
        // the win did not count.
        for (const auto& [key, value] : eng->store().Entries())
            EXPECT_FALSE(key.starts_with("Stats_PendingWin")) << key;
    }
}

// A note the game did not write: no level before the first counts, and no run time that is not
// a finite span is added.
TEST_F(StorageTest, AnEditedPendingWinAddsNothingOdd) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Row {
        int nLevel;
        float fRun;
        int nStored;
    };
    // A level below 1 stores nothing. A run time that is NaN, infinite or negative does not void
    // the win: level 2 is still stored and the game counted, and only the time is left out.
    const Row rows[] = {
        {0, 1, 0},
        {-3, 1, 0},
        {std::numeric_limits<int>::min(), 1, 0},
        {2, std::numeric_limits<float>::quiet_NaN(), 2},
        {2, kInf, 2},
        {2, -kInf, 2},
        {2, -4, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.nLevel) + " " + engine::FormatFloat(row.fRun));
        // The note is put straight into the store, past NotePendingWin(), as an edited save would
        // hold it.
        Load(true, {{"Stats_TotalPlayDuration", StoreValue::Float(1)},
                    {"Stats_PendingWinLevel", StoreValue::Int(row.nLevel)},
                    {"Stats_PendingWinScore", StoreValue::Int(0)},
                    {"Stats_PendingWinRunDuration", StoreValue::Float(row.fRun)}});
        EXPECT_EQ(stats->StorePendingWin(), row.nStored);
        // No finished level is stored beforehand, so the getter falls back to 0 when the note is
        // refused and the row's one number covers both outcomes.
        EXPECT_EQ(stats->GetMaxFinishedLevel(), row.nStored);
        EXPECT_EQ(stats->GetPlayedGamesCount(), row.nStored ? 1 : 0);
        // Stays at the stored 1 in each row. In the first three even a usable run time of 1 is not
        // added, because the win itself is refused.
        EXPECT_EQ(stats->GetTotalPlayDuration(), 1.0f);
        // A refused note is removed as well, so it is not examined again at the next call.
        EXPECT_FALSE(eng->store().HasKey("Stats_PendingWinLevel"));
    }
}

TEST_F(StorageTest, TutorialStepFlagsStoreAndAnnounce) {
    Load(true);
    std::vector<std::pair<std::string, bool>> seen;
    // Filled from inside the handler, so it shows whether the flag was already stored when the
    // event was raised.
    std::vector<bool> storedInside;
    stats->OnTutorialPlayed.Subscribe(&seen, [&](const std::string& key, bool set) {
        seen.emplace_back(key, set);
        storedInside.push_back(stats->IsTutorialPlayed(key));
    });

    stats->SetTutorialPlayed("Merge", true);
    // The name of the step is used as the store key as it stands, without the Stats_ prefix of the
    // other records.
    EXPECT_EQ(eng->store().GetInt("Merge", -1), 1);
    EXPECT_TRUE(stats->IsTutorialPlayed("Merge"));
    EXPECT_FALSE(stats->IsTutorialPlayed("SpawnNew"));

    stats->SetTutorialPlayed("Merge", false);
    // Unsetting a step stores a 0 and keeps the key; the fallback -1 would show if the key had
    // been removed.
    EXPECT_EQ(eng->store().GetInt("Merge", -1), 0);
    EXPECT_FALSE(stats->IsTutorialPlayed("Merge"));

    EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"Merge", true}, {"Merge", false}}));
    EXPECT_EQ(storedInside, (std::vector<bool>{true, false}));
    // The general flag is a separate key and announces nothing.
    stats->SetTutorialPlayed(1);
    // Still the two step calls from above.
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(logs.empty());
}

}  // namespace
