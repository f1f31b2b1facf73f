// `voltrun play` when its store cannot be used as it should: a store that stops taking
// writes mid-run, a store another game holds, and a damaged store moved aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/cli/store_command.h"
#include "app/session/play.h"
#include "engine/store/store.h"
#include "support/run_voltrun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// Gives each test its own folder and store path, and runs the game inside the test process with
// its output caught in out and err. TearDown removes the folder, including lock files and moved
// stores beside the database.
class PlayStore : public testing::Test {
  protected:
    void TearDown() override {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so cleaning up cannot
        // fail a test.
        fs::remove_all(dir_, ec);
    }
    // Takes the options by value and overrides headless and storePath, so a test sets only what it
    // is about. Each call replaces out and err, so they must be checked before the next one.
    int Play(session::PlayOptions o) {
        o.headless = true;
        o.storePath = path_;
        std::ostringstream outStream, errStream;
        int status = session::Play(o, outStream, errStream);
        out = outStream.str();
        err = errStream.str();
        return status;
    }

    std::string dir_ = testsupport::TempDir();
    // Built from dir_, so it has to stay declared after it: members are initialised in the order
    // of declaration.
    std::string path_ = dir_ + "/store.db";
    std::string out, err;
};

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(PlayStore, StoreThatStopsTakingWritesIsSaidShownAndEndsTheRunWithStatusOne) {
    // The files may not grow past 100 KiB: the store opens and saves for a while (the first
    // level), then its journal can grow no more. SIGXFSZ is ignored, so a write fails as on a full
    // disk.
    const std::string script = dir_ + "/script.txt";
    // Waiting for the failure line first makes sure that ui lists the views after saving has
    // failed, with half a second for the notice to appear.
    WriteFile(script, "wait-for store: cannot save\nwait 0.5\nui\n");
    const std::string run = dir_ + "/run.sh";
    // The limit counts blocks of 512 bytes: 200 of them are 102400 bytes. The ignored signal and
    // the limit both survive exec, and exec makes the game's exit status the script's own. The log
    // goes to standard output, a pipe here, because a log file would come under the same limit.
    WriteFile(run, "trap '' XFSZ\nulimit -f 200\nexec " + ShellQuote(VOLTRUN_BINARY) +
                       " play --headless --store " + ShellQuote(path_) +
                       " --bot casual --levels 2 --script " + ShellQuote(script) + " --log -\n");
    const std::string errFile = dir_ + "/err.txt";
    const std::string cmd = "sh " + ShellQuote(run) + " 2>" + ShellQuote(errFile);
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string log;
    char buf[4096];
    // The pipe is read to its end before pclose; a game with a full pipe would block on its next
    // write and never exit.
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) log.append(buf, n);
    const int raw = pclose(p);
    ASSERT_TRUE(WIFEXITED(raw)) << "killed by signal " << WTERMSIG(raw);
    const std::string errText = ReadFile(errFile);

    EXPECT_EQ(WEXITSTATUS(raw), 1) << errText;
    EXPECT_EQ(Count(log, "store: cannot save to sqlite:" + path_ +
                             ": disk I/O error; keeping the changes and trying again\n"),
              1u)
        << "one line when saving starts failing, however many frames fail after it";
    EXPECT_EQ(Count(log, "works again"), 0u);
    EXPECT_NE(log.find("\"view\":\"save-notice\",\"kind\":\"text\",\"name\":\"save-notice-text\","
                       "\"text\":\"Progress can't be saved: write error\""),
              std::string::npos)
        << "the ui command shows the notice";
    EXPECT_NE(log.find("OnLevelCompleted"), std::string::npos) << "the game played on";
    const std::string last = "voltrun: progress could not be saved to sqlite:" + path_ +
                             " (disk I/O error); the changes since the last save are lost\n";
    // Guards the subtraction below: with a shorter text the unsigned result would wrap round and
    // substr would throw.
    ASSERT_GE(errText.size(), last.size());
    EXPECT_EQ(errText.substr(errText.size() - last.size()), last) << errText;
}

TEST_F(PlayStore, SecondGameOnAStoreIsRefusedWhileTheStoreToolStillReads) {
    auto first = engine::OpenSqliteStore(path_, engine::DamagedStore::MoveAside);
    ASSERT_TRUE(first.backend) << first.error();
    {
        // The store takes over the backend and with it the lock, which lasts until this block
        // ends. The second game runs in this same process, so the lock must hold between two
        // openings in one process too.
        engine::Store s(std::move(first.backend));
        s.SetInt("Onboarding", 1);
        ASSERT_TRUE(s.Commit());

        session::PlayOptions o;
        // Bounds the run should the store be wrongly accepted.
        o.maxSeconds = 1;
        EXPECT_EQ(Play(o), 1);
        EXPECT_EQ(err, "voltrun: cannot use the store " + path_ + ": cannot open store " + path_ +
                           ": it is in use by another game (" + path_ +
                           ".lock is locked); close that one first\n");
        EXPECT_EQ(out, "") << "refused before anything ran";

        std::ostringstream toolOut, toolErr;
        // Reading works beside the open game and sees the committed 1, while the set further down
        // is refused because it would write.
        EXPECT_EQ(cli::RunStoreCommand({"get", "Onboarding", "--store", path_}, toolOut, toolErr),
                  0);
        EXPECT_EQ(toolOut.str(), "1\n");
        std::ostringstream setOut, setErr;
        EXPECT_EQ(cli::RunStoreCommand({"set", "Onboarding", "int", "0", "--store", path_}, setOut,
                                       setErr),
                  1);
        EXPECT_NE(setErr.str().find("in use by another game"), std::string::npos) << setErr.str();
    }
    // The first one closed: the store is free again.
    session::PlayOptions o;
    o.maxSeconds = 0.5;
    EXPECT_EQ(Play(o), 0) << err;
}

TEST_F(PlayStore, DamagedStoreMovedAsideIsReportedWithItsReason) {
    // An SQLite file starts with a fixed header, so 4096 x's cannot pass for a database.
    WriteFile(path_, std::string(4096, 'x'));
    session::PlayOptions o;
    o.maxSeconds = 0.1;
    EXPECT_EQ(Play(o), 0) << err;
    EXPECT_EQ(err, "voltrun: the store " + path_ +
                       " was damaged (file is not a database); moved it to " + path_ +
                       ".damaged and started a fresh store\n");
    // The damaged bytes are kept whole under the new name, so nothing is lost by starting afresh.
    EXPECT_EQ(ReadFile(path_ + ".damaged"), std::string(4096, 'x'));
}

}  // namespace
