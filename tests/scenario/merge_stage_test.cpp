// The merge stage and pre-run played through touches, as a player does.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// Prepares a store for a player past the tutorial with 1000 to spend, and returns its path. The
// checks are EXPECT because ASSERT returns without a value, which does not compile in a function
// that returns a string.
std::string StoreWithMoney(const std::string& dir) {
    std::string store = dir + "/store.db";
    EXPECT_EQ(RunVoltrun("store set MoneyAmount float 1000 --store " + ShellQuote(store)).status,
              0);
    // The onboarding is done: the board is kept from level to level.
    EXPECT_EQ(RunVoltrun("store set Onboarding int 1 --store " + ShellQuote(store)).status, 0);
    return store;
}

// Once the camera has reached the board: buys four batteries, merges two pairs, bins one
// merged battery, and presses GO.
const char* kMergeScript = R"(wait-for OnStageLoaded
wait 2.5
tap spawn
tap spawn
tap spawn
tap spawn
expect-store MoneyAmount 600
drag 0 1 0 0
drag 0 3 0 2
expect-store SavedGrid {"nRows":2,"nColumns":5,"listMergeableLevels":[2,0,2,0,0,0,0,0,0,0]}
drag-bin 0 2
expect-store MoneyAmount 700
drag 0 0 0 0
tap go
expect-store SavedGrid {"nRows":2,"nColumns":5,"listMergeableLevels":[2,0,0,0,0,0,0,0,0,0]}
wait-for <color='purple'>LevelEventsManager OnStageChanged: </color>LevelRun
)";

// The numbers in the script follow from its moves. Four batteries at 100 take 1000 to 600, and
// binning a merged one gives back 100. The saved list runs row by row with five columns, so cell
// (0, 2) is index 2 and (1, 4) is 1 × 5 + 4 = 9, where the kept battery ends up.
TEST(MergeStage, BuyMergeBinAndGoByTouchesAloneThenTheBoardComesBack) {
    std::string dir = testsupport::TempDir();
    std::string store = StoreWithMoney(dir);
    // On the next level the kept battery is at (0, 0): moving it proves it came back.
    WriteFile(dir + "/s.txt", std::string(kMergeScript) + R"(key W
wait-for <color='yellow'>ViewPlayController OnHide</color>
tap play
wait-for OnStageLoaded
wait 2.5
drag 0 0 1 4
expect-store SavedGrid {"nRows":2,"nColumns":5,"listMergeableLevels":[0,0,0,0,0,0,0,0,0,2]}
quit
)");
    auto run = RunVoltrun(
        "play --headless --store " + ShellQuote(store) + " --script " + ShellQuote(dir + "/s.txt"),
        dir + "/err");
    ASSERT_EQ(run.status, 0) << ReadFile(dir + "/err") << run.out;
    // The script waits only for the run stage, so the stage before it is looked up in the log
    // afterwards.
    EXPECT_NE(run.out.find("<color='purple'>LevelEventsManager OnStageChanged: </color>PreRun"),
              std::string::npos);
    EXPECT_NE(run.out.find("<color='green'>ViewPlayController OnShow</color>"), std::string::npos);
    auto dump = nlohmann::json::parse(RunVoltrun("store dump --store " + ShellQuote(store)).out);
    // The second level buys nothing and the key win pays nothing, so the balance stays at 700. The
    // spawn count stays at four, whatever was merged or binned.
    EXPECT_EQ(dump["MoneyAmount"], 700.0);
    EXPECT_EQ(dump["MergeableSpawnGoalSpawnedAmount"], 4);
}

// The script waits for the play view first, so that there are visible buttons for the message to
// list.
TEST(MergeStage, TappingAButtonThatIsNotThereNamesTheVisibleOnes) {
    std::string dir = testsupport::TempDir();
    WriteFile(dir + "/s.txt",
              "wait-for <color='green'>ViewPlayController OnShow</color>\ntap teleport\n");
    auto run = RunVoltrun("play --headless --memory-store --script " + ShellQuote(dir + "/s.txt"),
                          dir + "/err");
    EXPECT_EQ(run.status, 1);
    std::string err = ReadFile(dir + "/err");
    EXPECT_NE(err.find("teleport"), std::string::npos) << err;
    EXPECT_NE(err.find("spawn"), std::string::npos) << err;
}

TEST(MergeStage, TheMergeBotPlaysToTheRunTheSameWayEveryTime) {
    std::string dir = testsupport::TempDir();
    std::string first, second;
    for (std::string* out : {&first, &second}) {
        // Each run gets its own folder and store; with a shared one, the second would start from
        // the first one's saved board and money.
        std::string store = StoreWithMoney(dir + (out == &first ? "/a" : "/b"));
        auto run = RunVoltrun("play --headless --store " + ShellQuote(store) + " --bot merge",
                              dir + "/err");
        ASSERT_EQ(run.status, 0) << ReadFile(dir + "/err");
        *out = run.out;
    }
    EXPECT_EQ(first, second);
    // Two runs stuck at the same place would also match, so the log must show that the run stage
    // was reached.
    EXPECT_NE(first.find("OnStageChanged: </color>LevelRun"), std::string::npos);
    EXPECT_NE(ReadFile(dir + "/err").find("bot merge: the merge stage is played"),
              std::string::npos);
}

// A bot with no move left is a normal end, so the status is 0 and the reason is given in the error
// output. With level 1 recorded as finished the game opens level 2, and no money is ever put in
// the store.
TEST(MergeStage, TheMergeBotStopsWhenItCanAffordNothing) {
    std::string dir = testsupport::TempDir();
    // Level 2 with no money: past the tutorial, which would give some.
    std::string store = dir + "/store.db";
    ASSERT_EQ(
        RunVoltrun("store set Stats_MaxFinishedLevel int 1 --store " + ShellQuote(store)).status,
        0);
    auto run =
        RunVoltrun("play --headless --store " + ShellQuote(store) + " --bot merge", dir + "/err");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(ReadFile(dir + "/err").find("the board is empty and no battery is affordable"),
              std::string::npos);
}

}  // namespace
