// `voltrun play --headless` killed (SIGKILL) at random moments, again and again on one store:
// the store always opens whole (its full integrity check) and holds, after the kill, exactly
// what a reader saw committed the moment before it. Frames commit without waiting for the disk;
// this holds them to outliving the process (a power cut is another matter: pause, focus loss
// and quit sync). That a commit is on the file once Commit returns is store_test.cpp's kill test.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>

#include "support/run_voltrun.h"

namespace {

using testsupport::RunVoltrun;
using testsupport::ShellQuote;

pid_t StartRun(const std::string& store) {
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own log and none of ours on the test's output.
        execl(VOLTRUN_BINARY, VOLTRUN_BINARY, "play", "--headless", "--store", store.c_str(),
              "--bot", "casual", "--levels", "40", "--log", "/dev/null",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// Opening with the full integrity check, refusing a damaged file instead of moving it aside.
nlohmann::json Dump(const std::string& store) {
    const auto dump = RunVoltrun("store --store " + ShellQuote(store) + " dump");
    EXPECT_EQ(dump.status, 0) << "the store does not open whole: " << dump.out;
    return dump.status == 0 ? nlohmann::json::parse(dump.out) : nlohmann::json::object();
}

TEST(KilledRun, EveryKillKeepsExactlyWhatWasCommittedAndLeavesAStoreThatOpensWhole) {
    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    // Tutorial done, money to spend: the bot merges and runs from the first frames.
    for (const char* set :
         {"set MoneyAmount float 3000", "set Onboarding int 1", "set Stats_MaxFinishedLevel int 3"})
        ASSERT_EQ(RunVoltrun("store --store " + ShellQuote(store) + " " + set).status, 0);
    // Seeded, and said, so a failing round can be played again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> playMs(100, 3000);

    const nlohmann::json setUp = Dump(store);
    bool committed = false;  // some round got as far as committing a frame
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartRun(store);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(playMs(random)));
        // Stopped wherever it was, mid-commit or not: what a reader sees now is what was
        // committed, and the kill must keep all of it and add nothing.
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
        ASSERT_TRUE(WIFSTOPPED(status)) << "the run ended by itself before the kill";
        const nlohmann::json seen = Dump(store);
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status));

        const nlohmann::json kept = Dump(store);
        EXPECT_EQ(kept, seen);
        committed = committed || seen != setUp;
    }
    EXPECT_TRUE(committed) << "no run got as far as a commit: the kills tested nothing";
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
