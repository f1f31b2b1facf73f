// `voltrun play --headless` killed (SIGKILL) at random moments, again and again on one store:
// the store always opens whole (its full integrity check), and nothing a reader saw committed
// before the kill is gone after it. Frames commit without waiting for the disk, so this is what
// holds them to it: a kill loses no commit, only a power cut may.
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

// Counts that only grow while a bot plays on.
constexpr const char* kGrowing[] = {"Stats_PlayedGamesCount", "Stats_MaxFinishedLevel"};

TEST(KilledRun, EveryKillKeepsWhatWasCommittedAndLeavesAStoreThatOpensWhole) {
    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    // Seeded, and said, so a failing round can be played again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> beforeRead(100, 2500), afterRead(0, 300);

    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = StartRun(store);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(beforeRead(random)));
        // What a reader sees is committed: the game's commit returned.
        const nlohmann::json seen = Dump(store);
        std::this_thread::sleep_for(std::chrono::milliseconds(afterRead(random)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself before the kill";

        const nlohmann::json kept = Dump(store);
        for (const auto& [key, value] : seen.items()) {
            // A win's note is taken back when its records are stored.
            if (key.rfind("Stats_PendingWin", 0) == 0) continue;
            EXPECT_TRUE(kept.contains(key)) << key << " was committed, then lost by the kill";
        }
        for (const char* key : kGrowing)
            if (seen.contains(key))
                EXPECT_GE(kept.value(key, -1), seen[key].get<int>()) << key << " went back";
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
