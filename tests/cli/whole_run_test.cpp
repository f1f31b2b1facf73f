// Whole runs played now against recordings made before the game layer was restructured: any
// change to a log line, analytics line, sound cue, report or stored byte shows here.
// To record again after a deliberate change of behaviour, see tests/data/whole_run/README.md.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;

const std::string kRecordings = std::string(VOLTRUN_SOURCE_DIR) + "/tests/data/whole_run/";

// Names the first line that differs, so a failure says where the run went another way.
std::string FirstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(a, la));
        const bool moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "same lines, different bytes (line endings?)";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(line) + ":\n  recorded: " + (moreA ? la : "<end>") +
                   "\n  played:   " + (moreB ? lb : "<end>");
    }
}

struct RecordedRun {
    const char* name;
    const char* setup;  // store commands run first, one per line
    std::string play;   // how the run is driven
};

void PlayAndCompare(const RecordedRun& run) {
    const std::string dir = testsupport::TempDir();
    const std::string store = ShellQuote(dir + "/store.db");
    std::istringstream setup(run.setup);
    for (std::string line; std::getline(setup, line);)
        ASSERT_EQ(RunVoltrun("store --store " + store + " " + line).status, 0) << line;

    const std::string out = dir + "/" + run.name;
    const auto played = RunVoltrun(
        "play --headless --store " + store + " " + run.play + " --log " + ShellQuote(out + ".log") +
            " --analytics " + ShellQuote(out + ".analytics") + " --sounds " +
            ShellQuote(out + ".sounds") + " --report " + ShellQuote(out + ".report.json"),
        dir + "/stderr");
    ASSERT_EQ(played.status, 0) << ReadFile(dir + "/stderr");
    const auto dump = RunVoltrun("store --store " + store + " dump");
    ASSERT_EQ(dump.status, 0);

    for (const char* part : {".log", ".analytics", ".sounds", ".report.json"}) {
        const std::string want = ReadFile(kRecordings + run.name + part);
        const std::string got = ReadFile(out + part);
        EXPECT_TRUE(want == got) << part << " differs at " << FirstDifference(want, got);
    }
    const std::string want = ReadFile(kRecordings + run.name + ".store");
    EXPECT_TRUE(want == dump.out) << "store differs at " << FirstDifference(want, dump.out);
}

// Two tests, so a parallel test run plays them side by side.
TEST(WholeRun, TheCasualBotPlaysTenLevelsAsRecorded) {
    PlayAndCompare({"casual", "", "--bot casual --levels 10"});
}

TEST(WholeRun, AScriptedSessionPlaysAsRecorded) {
    PlayAndCompare(
        {"session",
         "set MoneyAmount float 3000\nset Onboarding int 1\nset Stats_MaxFinishedLevel int 3\n",
         "--script " + ShellQuote(kRecordings + "session.script")});
}

}  // namespace
