// Whole games played headless through the voltrun binary, as a script or a person would.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// Win level 1, fail level 2, then win its rematch; the finish view's play button goes on.
const char* kThreeLevels = R"(# W, L, W
wait-for OnStageLoaded
key W
wait-for <color='cyan'>GameMotor.FinishGame</color>
expect-store Stats_MaxFinishedLevel 1
wait-for <color='yellow'>ViewPlayController OnHide</color>
tap play
wait-for <color='white'>Current Level</color>: 2
key L
expect-store Stats_PlayedGamesCount 2
wait-for <color='yellow'>ViewPlayController OnHide</color>
tap play
wait-for <color='white'>Current Level</color>: 2
key W
wait-for UpdatePlayerStats level:2
quit
)";

// Progress has to pass between processes through the store file alone: one run seeds the money,
// one plays, one dumps and one starts again. The script checks the store while the game runs; the
// report and the dump are checked once it has ended.
TEST(LevelFlow, ThreeLevelsWithWinFailWinKeepProgressInTheStore) {
    std::string dir = testsupport::TempDir();
    std::string store = dir + "/store.db", script = dir + "/three.txt",
                report = dir + "/report.json";
    WriteFile(script, kThreeLevels);
    ASSERT_EQ(RunVoltrun("store set MoneyAmount float 500 --store " + ShellQuote(store)).status, 0);

    auto run = RunVoltrun("play --headless --store " + ShellQuote(store) + " --script " +
                          ShellQuote(script) + " --report " + ShellQuote(report));
    ASSERT_EQ(run.status, 0) << run.out;

    auto j = nlohmann::json::parse(ReadFile(report));
    ASSERT_EQ(j["levels"].size(), 3u) << j.dump();
    const char* results[] = {"win", "fail", "win"};
    // A win on 1 leads to 2, and the failure there gives 2 again, so the third entry repeats the
    // number and not the result.
    const int numbers[] = {1, 2, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(j["levels"][i]["number"], numbers[i]);
        EXPECT_EQ(j["levels"][i]["result"], results[i]);
        // Ending a level by key neither pays nor costs anything, so the seeded 500 must come
        // through all three levels unchanged.
        EXPECT_EQ(j["levels"][i]["moneyBefore"], 500.0);
        EXPECT_EQ(j["levels"][i]["moneyAfter"], 500.0);
    }
    // The tolerance accepts 1.5 to 1.7 s: the wait itself plus a few frames around the key press.
    EXPECT_NEAR(j["levels"][0]["seconds"].get<double>(), 1.6, 0.1)
        << "the win waits 1.5 s to finish";
    // At 60 frames a second, 180 frames are three seconds.
    EXPECT_GT(j["frames"].get<int>(), 180);

    auto dump = nlohmann::json::parse(RunVoltrun("store dump --store " + ShellQuote(store)).out);
    // The failure counts as a played game but finishes nothing: three games played, while the
    // highest finished level is 2.
    EXPECT_EQ(dump["Stats_MaxFinishedLevel"], 2);
    EXPECT_EQ(dump["Stats_LastFinishedLevel"], 2);
    EXPECT_EQ(dump["Stats_PlayedGamesCount"], 3);
    EXPECT_EQ(dump["MoneyAmount"], 500.0);

    // The next start goes on from level 3.
    WriteFile(script, "wait-for OnStageLoaded\nquit\n");
    auto again = RunVoltrun("play --headless --store " + ShellQuote(store) + " --script " +
                            ShellQuote(script));
    EXPECT_NE(again.out.find("<color='white'>Current Level</color>: 3"), std::string::npos)
        << again.out;
}

// Both runs keep their store in memory, so neither can inherit progress from the other and any
// difference comes from the run itself.
TEST(LevelFlow, TheSameScriptGivesTheSameLogByteForByte) {
    std::string dir = testsupport::TempDir();
    std::string script = dir + "/three.txt";
    WriteFile(script, kThreeLevels);
    std::string args = "play --headless --memory-store --script " + ShellQuote(script);
    auto first = RunVoltrun(args);
    // Sending the second log to a file lets one comparison prove two things: the runs are
    // identical, and the file holds the same bytes that would otherwise go to standard output.
    auto second = RunVoltrun(args + " --log " + ShellQuote(dir + "/log.txt"));
    ASSERT_EQ(first.status, 0);
    // Two empty logs would also be equal, so the first must have some substance before the
    // comparison means anything.
    EXPECT_GT(first.out.size(), 1000u);
    EXPECT_EQ(first.out, ReadFile(dir + "/log.txt"));
    EXPECT_EQ(second.out, "") << "with --log the lines go only to the file";
}

// The first script line is valid and the second is not. Empty output shows that the script is
// checked as a whole, since otherwise the wait would have started the game before the bad line was
// reached. Status 2 marks input that cannot be used; a run that fails gives 1.
TEST(LevelFlow, ABadScriptLineIsReportedBeforeAnythingRuns) {
    std::string dir = testsupport::TempDir();
    WriteFile(dir + "/bad.txt", "wait 1\nfly 3\n");
    auto run = RunVoltrun("play --headless --memory-store --script " + ShellQuote(dir + "/bad.txt"),
                          dir + "/err");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "") << "nothing ran";
    EXPECT_NE(ReadFile(dir + "/err").find("line 2: unknown command 'fly'"), std::string::npos);
}

// The script parses, so this is status 1 and not 2. A fresh store cannot have level 5 finished,
// and the long wait behind the expectation is there to be skipped.
TEST(LevelFlow, AFailedExpectationStopsTheRunWithStatusOne) {
    std::string dir = testsupport::TempDir();
    WriteFile(dir + "/s.txt",
              "wait-for OnStageLoaded\nexpect-store Stats_MaxFinishedLevel 5\nwait 100\n");
    auto run = RunVoltrun("play --headless --memory-store --script " + ShellQuote(dir + "/s.txt"),
                          dir + "/err");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(ReadFile(dir + "/err").find("script line 2"), std::string::npos);
}

// A file that cannot be opened as a store must not end the run or be overwritten. Its content
// moves to the same path with ".damaged" added, the message names that path, and play begins at
// level 1 with status 0.
TEST(LevelFlow, ADamagedStoreIsMovedAsideAndTheGameStartsFresh) {
    std::string dir = testsupport::TempDir();
    std::string store = dir + "/store.db";
    WriteFile(store, "this is not a database, just some text that must survive");
    WriteFile(dir + "/s.txt", "wait-for OnStageLoaded\n");
    auto run = RunVoltrun(
        "play --headless --store " + ShellQuote(store) + " --script " + ShellQuote(dir + "/s.txt"),
        dir + "/err");
    EXPECT_EQ(run.status, 0);
    std::string err = ReadFile(dir + "/err");
    EXPECT_NE(err.find(store), std::string::npos) << err;
    EXPECT_NE(err.find(store + ".damaged"), std::string::npos) << err;
    EXPECT_EQ(ReadFile(store + ".damaged"),
              "this is not a database, just some text that must survive");
    EXPECT_NE(run.out.find("Current Level</color>: 1"), std::string::npos);
}

TEST(LevelFlow, PauseResumeFocusAndQuitReachTheGameBetweenFrames) {
    std::string dir = testsupport::TempDir();
    WriteFile(dir + "/s.txt",
              "wait-for OnStageLoaded\npause\nresume\nframes 2\npause\nfocus off\nfocus on\n"
              "frames 2\nquit\nwait 5\n");
    auto run = RunVoltrun("play --headless --memory-store --script " + ShellQuote(dir + "/s.txt"),
                          dir + "/err");
    ASSERT_EQ(run.status, 0) << ReadFile(dir + "/err");
    // Cutting the log at the stage marker keeps start-up lines out of the counts below. substr
    // throws if the marker is absent, because find then returns npos.
    std::string tail = run.out.substr(run.out.find("OnStageLoaded"));
    const std::string pause = "LEVEL-INIT: OnApplicationPause true\n",
                      focus = "LEVEL-INIT: OnApplicationFocus out-of-focus\n",
                      quit = "LEVEL-INIT: OnApplicationQuit\n";
    size_t first = tail.find(pause);
    ASSERT_NE(first, std::string::npos) << tail;
    // Searching from one past the previous hit finds the next occurrence. Two hits and then npos
    // mean exactly two pauses, one for each pause command in the script.
    size_t second = tail.find(pause, first + 1);
    ASSERT_NE(second, std::string::npos) << "paused again after the resume";
    EXPECT_EQ(tail.find(pause, second + 1), std::string::npos);
    // These checks lean on each other, because npos is larger than any position. A missing focus
    // line would pass here but fail the next check, and a missing quit line would pass that one
    // but fail the comparison with the end of the log.
    EXPECT_GT(tail.find(focus), second);
    EXPECT_GT(tail.find(quit), tail.find(focus));
    EXPECT_EQ(tail.find(quit, tail.find(quit) + 1), std::string::npos) << "one quit only";
    // The script still has a wait after quit, so the log ending in the quit line shows that the
    // wait was dropped.
    EXPECT_EQ(tail.substr(tail.size() - quit.size()), quit) << "nothing runs after quit";
}

// The output path is tried before the game starts. The options themselves are well formed, so the
// status is 1 and not the 2 of a usage error. The time limit bounds the run should it start after
// all.
TEST(LevelFlow, AnAnalyticsFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    std::string dir = testsupport::TempDir();
    std::string bad = dir + "/no-such-folder/analytics.jsonl";
    auto run = RunVoltrun("play --headless --memory-store --max-seconds 5 --analytics " +
                              ShellQuote(bad) + " --report " + ShellQuote(dir + "/report.json"),
                          dir + "/err");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "") << "nothing ran";
    std::string err = ReadFile(dir + "/err");
    EXPECT_NE(err.find("cannot write the analytics file " + bad), std::string::npos) << err;
    EXPECT_EQ(ReadFile(dir + "/report.json"), "") << "no report of a run that never began";
}

TEST(LevelFlow, UnknownOptionsPrintUsage) {
    std::string dir = testsupport::TempDir();
    auto run = RunVoltrun("play --headless --warp 9", dir + "/err");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(ReadFile(dir + "/err").find("usage: voltrun play"), std::string::npos);
}

}  // namespace
