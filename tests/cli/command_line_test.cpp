// The voltrun binary's command line: help, and what it refuses before a run starts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// Runs each spelling of help as a real process, with its stderr sent to a file that is read back
// after the run. Asking for help is a success on stdout, while giving no command prints the usage
// on stderr and ends with status 2.
TEST(CommandLine, HelpPrintsTheUsageAndSucceeds) {
    const std::string dir = testsupport::TempDir();
    struct Case {
        const char* args;
        const char* usage;
    };
    const Case cases[] = {
        {"help", "usage: voltrun play [options]"},
        {"--help", "usage: voltrun play [options]"},
        {"-h", "usage: voltrun play [options]"},
        {"play --help", "usage: voltrun play [--headless]"},
        {"play -h", "usage: voltrun play [--headless]"},
        {"store --help", "usage: voltrun store COMMAND"},
        {"store -h", "usage: voltrun store COMMAND"},
        {"map --help", "usage: voltrun map --level N"},
        {"map -h", "usage: voltrun map --level N"},
    };
    for (const Case& c : cases) {
        auto run = RunVoltrun(c.args, dir + "/err");
        EXPECT_EQ(run.status, 0) << c.args;
        // rfind with position 0 can match only at index 0, so this is a starts-with test: the text
        // after the usage line may change freely.
        EXPECT_EQ(run.out.rfind(c.usage, 0), 0u) << c.args << ": " << run.out;
        EXPECT_EQ(ReadFile(dir + "/err"), "") << c.args;
    }
    // Reuses the same err file as the loop, whose last check found it empty, so the usage found
    // below comes from this run.
    auto none = RunVoltrun("", dir + "/err");
    EXPECT_EQ(none.status, 2) << "no command at all is a usage error";
    EXPECT_NE(ReadFile(dir + "/err").find("usage: voltrun play"), std::string::npos);
}

// The expected line carries the system's own reason after the path, or after "stdin" when the
// script is "-".
TEST(CommandLine, AScriptThatCannotBeReadIsRefusedWithItsReason) {
    const std::string dir = testsupport::TempDir();
    struct Case {
        std::string args;
        std::string line;
    };
    // A directory can be opened for reading on Linux and fails only at the first read, so two
    // cases reach an error that checking the open alone would miss. The third fails at the open.
    const Case cases[] = {
        {"--script " + ShellQuote(dir),
         "voltrun: cannot read the script " + dir + ": Is a directory"},
        {"--script - < " + ShellQuote(dir),
         "voltrun: cannot read the script from stdin: Is a directory"},
        {"--script " + ShellQuote(dir + "/none.txt"),
         "voltrun: cannot read the script " + dir + "/none.txt: No such file or directory"},
    };
    for (const Case& c : cases) {
        // The arguments are joined as shell text, so the "<" in the second case redirects stdin
        // while the quoted paths stay single words.
        auto run = RunVoltrun("play --headless --memory-store " + c.args, dir + "/err");
        EXPECT_EQ(run.status, 2) << c.args;
        EXPECT_EQ(run.out, "") << c.args << ": nothing ran";
        EXPECT_EQ(ReadFile(dir + "/err"), c.line + "\n") << c.args;
    }
}

// An empty --store value must be an error, not the same as leaving the option out. XDG_DATA_HOME
// points at a fresh directory during both runs, so a default store opened by mistake would show up
// there and not among the player's real data.
TEST(CommandLine, AnEmptyStoreNameNeverFallsBackToThePlayersStore) {
    const std::string dir = testsupport::TempDir();
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. After this, before is
    // only tested for null.
    const std::string saved = before ? before : "";
    ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    auto play = RunVoltrun("play --headless --max-seconds 1 --store ''", dir + "/play-err");
    auto store = RunVoltrun("store set MoneyAmount float 5 --store ''", dir + "/store-err");
    // An unset variable and an empty one are different, so the variable is removed again if it was
    // not there at the start.
    if (before)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(play.status, 2);
    EXPECT_EQ(play.out, "");
    EXPECT_NE(ReadFile(dir + "/play-err").find("--store needs a file name"), std::string::npos);
    EXPECT_EQ(store.status, 2);
    EXPECT_NE(ReadFile(dir + "/store-err").find("--store needs a FILE"), std::string::npos);
    EXPECT_FALSE(testsupport::FileExists(dir + "/voltrun"))
        << "the default store was not made or opened";
}

// Output paths are tried before the simulation and before the store is opened: a bad path costs no
// run and leaves no store behind.
TEST(CommandLine, AnOutputFileThatCannotBeWrittenStopsTheRunBeforeItStarts) {
    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    struct Case {
        std::string option, what, file, reason;
    };
    std::vector<Case> cases;
    // Two options times two bad paths make four cases: a file in a missing folder, and a directory
    // in place of a file.
    for (const auto& [option, what] :
         {std::pair{"--report", "the report"}, std::pair{"--state-hash", "the state hashes"}}) {
        cases.push_back({option, what, dir + "/no-such-folder/out", "No such file or directory"});
        cases.push_back({option, what, dir, "Is a directory"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option + " " + c.file);
        auto run = RunVoltrun("play --headless --max-seconds 5 --store " + ShellQuote(store) + " " +
                                  c.option + " " + ShellQuote(c.file),
                              dir + "/err");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "") << "nothing ran";
        EXPECT_EQ(ReadFile(dir + "/err"),
                  "voltrun: cannot write " + c.what + " " + c.file + ": " + c.reason + "\n");
        EXPECT_FALSE(testsupport::FileExists(store)) << "the store is not touched";
    }
}

// /dev/full opens normally and then fails every write with "No space left on device", so these
// runs get past the open and must notice the failure while writing.
TEST(CommandLine, AnOutputThatFillsTheDiskFailsTheRun) {
    const std::string dir = testsupport::TempDir();
    auto log =
        RunVoltrun("play --headless --memory-store --max-seconds 5 --log /dev/full", dir + "/err");
    EXPECT_EQ(log.status, 1);
    EXPECT_EQ(ReadFile(dir + "/err"),
              "voltrun: cannot write the log /dev/full: No space left on device\n");
    for (const auto& [option, what] :
         {std::pair{"--report", "the report"}, std::pair{"--state-hash", "the state hashes"}}) {
        // The log goes to /dev/null so that the option under test is the only output that can
        // fail.
        auto full = RunVoltrun(std::string("play --headless --memory-store --max-seconds 1 ") +
                                   "--log /dev/null " + option + " /dev/full",
                               dir + "/err");
        EXPECT_EQ(full.status, 1) << option;
        EXPECT_EQ(ReadFile(dir + "/err"), std::string("voltrun: cannot write ") + what +
                                              " /dev/full: No space left on device\n");
    }
}

}  // namespace
