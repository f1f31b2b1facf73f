// `voltrun balance`: a small run of whole players, its rows, and what it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/balance/failed_player.h"
#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;

// Splits on line ends and commas only, with no support for quoted cells, so a comma inside a value
// would shift the columns after it. An empty last cell is dropped, because getline finds nothing
// after the final comma.
std::vector<std::vector<std::string>> Cells(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// Four players of five levels each, played once for the whole suite (each run costs seconds
// under the sanitizers).
class BalanceRun : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = new std::string(testsupport::TempDir());
        auto run = RunVoltrun("balance --players 4 --levels 5 --seed 7 --jobs 4" + Profiles() +
                                  " --out " + ShellQuote(*dir_ + "/a"),
                              *dir_ + "/a.err");
        // The status is only stored here. SetUp asserts it before each test, so a failed run stops
        // every test of the suite with the program's own error text.
        status_ = run.status;
        summary_ = new std::string(run.out);
    }
    static void TearDownTestSuite() {
        delete dir_;
        delete summary_;
    }
    // Two names for four players, so the profiles are dealt in turn and each is played twice. Both
    // runs of the suite must use the same list for their rows to be comparable.
    static std::string Profiles() { return " --profiles casual,careless"; }
    static std::string Csv(const std::string& run) {
        return ReadFile(*dir_ + "/" + run + "/levels.csv");
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can read the run's
    // files without checking the status again.
    void SetUp() override { ASSERT_EQ(status_, 0) << ReadFile(*dir_ + "/a.err"); }

    static std::string* dir_;
    static std::string* summary_;
    static int status_;
};
std::string* BalanceRun::dir_ = nullptr;
std::string* BalanceRun::summary_ = nullptr;
// Starts as a failure, so SetUp passes only after a run has really reported 0.
int BalanceRun::status_ = -1;

TEST_F(BalanceRun, TheSameRunGivesTheSameRowsAgainAtAnotherNumberOfJobs) {
    // The suite's run had four players at once; here two share the time and finish in
    // another order.
    auto run = RunVoltrun("balance --players 4 --levels 5 --seed 7 --jobs 2" + Profiles() +
                              " --out " + ShellQuote(*dir_ + "/b"),
                          *dir_ + "/b.err");
    ASSERT_EQ(run.status, 0) << ReadFile(*dir_ + "/b.err");
    // Compares the whole file as text, so the order of rows must not depend on which player
    // finishes first.
    EXPECT_EQ(Csv("b"), Csv("a"));
}

TEST_F(BalanceRun, RowsComeByPlayerThenLevelWithEachPlayersProfileAndSeed) {
    auto rows = Cells(Csv("a"));
    // One header row, then five level rows for each of the four players.
    ASSERT_EQ(rows.size(), 1u + 4 * 5);
    EXPECT_EQ(rows[0][0], "tuning");
    EXPECT_EQ(rows[0][4], "level");
    const char* profiles[] = {"casual", "careless", "casual", "careless"};
    std::map<std::string, std::string> seedOf;
    std::map<std::string, std::string> gameOf;  // the figures alone, player and seed left out
    for (size_t i = 1; i < rows.size(); ++i) {
        // Row 0 is the header, so rows 1 to 5 are player index 0 and rows 6 to 10 index 1: row 7
        // gives (7 - 1) / 5 = 1, written as player "2" in the file.
        const size_t player = (i - 1) / 5;
        EXPECT_EQ(rows[i][0], "shipped");
        EXPECT_EQ(rows[i][1], std::to_string(player + 1)) << "row " << i;
        EXPECT_EQ(rows[i][2], profiles[player]) << "row " << i;
        // Levels as played: a failed one comes again, none goes back.
        const int level = std::stoi(rows[i][4]);
        // Rows 1, 6, 11 and 16 open a new player. The row before them is the header or another
        // player's last level, so there is nothing to compare with.
        if (i % 5 != 1) {
            EXPECT_GE(level, std::stoi(rows[i - 1][4])) << "row " << i;
        }
        seedOf[rows[i][1]] = rows[i][3];
        // Starts at the level column, past the tuning, player, profile and seed, which would make
        // the players differ even if their games were the same.
        for (size_t c = 4; c < rows[i].size(); ++c) gameOf[rows[i][1]] += rows[i][c] + ",";
    }
    // The map is keyed by player number, so this counts players, not distinct seeds.
    EXPECT_EQ(seedOf.size(), 4u);
    // Players 1 and 3 are both casual, so any difference between their games cannot come from the
    // profile.
    EXPECT_NE(seedOf["1"], seedOf["3"]);
    EXPECT_NE(gameOf["1"], gameOf["3"]) << "two players of one profile play their own games";
    EXPECT_NE(summary_->find("money per level"), std::string::npos) << *summary_;
    EXPECT_TRUE(testsupport::FileExists(*dir_ + "/a/report.html"));
    EXPECT_FALSE(testsupport::FileExists(*dir_ + "/a/.players")) << "the players' files are gone";
}

TEST_F(BalanceRun, EachLevelsMoneyIsWhatItStartedWithPlusEarningsLessSpending) {
    auto rows = Cells(Csv("a"));
    ASSERT_GT(rows.size(), 1u);
    const std::vector<std::string>& header = rows[0];
    // Looks a column up by its header name, so the test does not depend on column order.
    // ADD_FAILURE does not stop the test, hence the fallback value; it is written size_t{0}
    // because both returns of the lambda must have the same type.
    auto column = [&](const std::string& name) {
        for (size_t c = 0; c < header.size(); ++c)
            if (header[c] == name) return c;
        ADD_FAILURE() << "no column " << name;
        return size_t{0};
    };
    const size_t before = column("money_before"), after = column("money_after");
    double earnedAnything = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        double flow = 0;
        for (size_t c = 0; c < header.size(); ++c) {
            // rfind with position 0 matches only at the start of the name, so it works as a prefix
            // test. Any column named earned_ or spent_ joins the sum without a change here.
            if (header[c].rfind("earned_", 0) == 0) flow += std::stod(rows[i][c]);
            if (header[c].rfind("spent_", 0) == 0) flow -= std::stod(rows[i][c]);
        }
        // Collected over all rows so that the balance below cannot pass merely because every
        // figure is zero.
        earnedAnything += std::stod(rows[i][column("earned_end_line")]) +
                          std::stod(rows[i][column("earned_podium")]);
        // The flow is a floating-point sum, so a gap of up to 0.05 is accepted. The carry-over to
        // the next level is compared as text instead and must match exactly.
        EXPECT_NEAR(std::stod(rows[i][before]) + flow, std::stod(rows[i][after]), 0.05)
            << "player " << rows[i][1] << " level " << rows[i][4];
        // A player's next level starts with what the last one left.
        if (i + 1 < rows.size() && rows[i + 1][1] == rows[i][1]) {
            EXPECT_EQ(rows[i + 1][before], rows[i][after]) << "player " << rows[i][1];
        }
    }
    EXPECT_GT(earnedAnything, 0) << "the runs were paid";
}

TEST(LevelFigures, ARunLogsAndStoresTheSameBytesWithTheirFileAsWithout) {
    const std::string dir = testsupport::TempDir();
    std::map<std::string, std::string> files[2];
    // Plays the same two levels twice, differing only in --levels-csv. Each pass has its own
    // directory and store, so the second does not start from the progress the first one saved.
    for (int withFigures = 0; withFigures < 2; ++withFigures) {
        const std::string d = dir + "/" + std::to_string(withFigures);
        ASSERT_EQ(::mkdir(d.c_str(), 0755), 0);
        std::string args = "play --headless --store " + ShellQuote(d + "/s.db") +
                           " --bot casual --levels 2 --log " + ShellQuote(d + "/log") +
                           " --analytics " + ShellQuote(d + "/an") + " --report " +
                           ShellQuote(d + "/rep");
        if (withFigures) args += " --levels-csv " + ShellQuote(d + "/levels.csv");
        ASSERT_EQ(RunVoltrun(args, d + "/err").status, 0) << ReadFile(d + "/err");
        // The store is compared through its dump, that is by its contents and not by the bytes of
        // the database file.
        files[withFigures]["store"] =
            RunVoltrun("store --store " + ShellQuote(d + "/s.db") + " dump").out;
        for (const char* f : {"log", "an", "rep", "err"})
            files[withFigures][f] = ReadFile(d + "/" + f);
        if (withFigures) {
            auto rows = Cells(ReadFile(d + "/levels.csv"));
            EXPECT_EQ(rows.size(), 3u) << "the header and the two levels";
        }
    }
    // Walks the files of the plain run. A name missing from the other map would read as empty text
    // and fail against any file with content.
    for (const auto& [name, text] : files[0]) EXPECT_EQ(files[1][name], text) << name;

    // The directory "none" is never created, so the file cannot be opened. This ends with status
    // 1, while the refused arguments in the tests below end with 2.
    auto unwritable = RunVoltrun(
        "play --headless --memory-store --bot casual --levels 1 "
        "--levels-csv " +
            ShellQuote(dir + "/none/levels.csv"),
        dir + "/err");
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(ReadFile(dir + "/err")
                  .find("voltrun: the levels file " + dir +
                        "/none/levels.csv cannot be opened for writing"),
              std::string::npos)
        << ReadFile(dir + "/err");
}

TEST(BalanceCommand, BadArgumentsAreRefusedWithALineAndStatus2) {
    const std::string dir = testsupport::TempDir();
    // Shared by nearly all cases, so the check at the end of the loop can look for one directory
    // that no refused command may create.
    const std::string out = " --out " + ShellQuote(dir + "/out");
    struct Case {
        std::string args;
        std::string line;
    };
    // Each case pairs the arguments with only a part of the expected message. The --vs case passes
    // an existing directory where a file is wanted, while the --tuning case names a file that does
    // not exist.
    const Case cases[] = {
        {"--levels 2" + out, "--players K is needed"},
        {"--players 2" + out, "--levels N is needed"},
        {"--players 2 --levels 2", "--out DIR is needed"},
        {"--players 0 --levels 2" + out, "--players needs a whole number of players from 1"},
        {"--players two --levels 2" + out, "not 'two'"},
        {"--players 2 --levels 2 --jobs 0" + out, "--jobs needs a whole number"},
        {"--players 2 --levels 2 --seed -1" + out, "--seed needs a whole number"},
        {"--players 2 --levels 2 --profiles skilled,lazy" + out,
         "--profiles takes names from skilled, casual, careless, not 'lazy'"},
        {"--players 2 --levels 2 --out ''", "--out needs a file name, not an empty one"},
        {"--players 2 --levels 2 --tuning " + ShellQuote(dir + "/none.json") + out,
         dir + "/none.json: cannot read the tuning file"},
        {"--players 2 --levels 2 --vs " + ShellQuote(dir) + out,
         "cannot read the tuning file " + dir},
        {"--players 2 --levels 2 --frob 1" + out, "unknown option '--frob'"},
        {"stray --players 2 --levels 2" + out, "unknown argument 'stray'"},
        {"--players 2" + out + " --levels", "--levels needs a value"},
        {"--replot " + ShellQuote(dir) + " --players 2", "--replot DIR takes no other option"},
    };
    for (const Case& c : cases) {
        auto run = RunVoltrun("balance " + c.args, dir + "/err");
        // Read straight after the run, because every case writes its errors to the same path.
        const std::string err = ReadFile(dir + "/err");
        EXPECT_EQ(run.status, 2) << c.args << ": " << err;
        // The prefix and the case's own words are searched separately, so the text between them
        // may vary.
        EXPECT_NE(err.find("voltrun balance: "), std::string::npos) << c.args << ": " << err;
        EXPECT_NE(err.find(c.line), std::string::npos) << c.args << ": " << err;
        EXPECT_FALSE(testsupport::FileExists(dir + "/out")) << c.args << ": nothing was played";
    }
}

TEST(BalanceCommand, ABadTuningFileIsRefusedOnceBeforeAnyonePlays) {
    const std::string dir = testsupport::TempDir();
    // The text is well-formed JSON, so the refusal has to come from reading it as tuning, and the
    // message must give the path to the key.
    testsupport::WriteFile(dir + "/bad.json",
                           "{\"levelMetaData\": {\"fPlayerForwardSpeedDefualt\": 7}}\n");
    auto run = RunVoltrun("balance --players 2 --levels 1 --jobs 2 --vs " +
                              ShellQuote(dir + "/bad.json") + " --out " + ShellQuote(dir + "/out"),
                          dir + "/err");
    const std::string err = ReadFile(dir + "/err");
    EXPECT_EQ(run.status, 2) << err;
    EXPECT_NE(
        err.find("voltrun balance: " + dir + "/bad.json: levelMetaData.fPlayerForwardSpeedDefualt"),
        std::string::npos)
        << err;
    // If the file were first read by the players, their failures would be reported by number. The
    // absence of "player 1" shows that the refusal came earlier.
    EXPECT_EQ(err.find("player 1"), std::string::npos) << "no player ran: " << err;
    EXPECT_FALSE(testsupport::FileExists(dir + "/out")) << err;
}

TEST(BalanceCommand, AFailedPlayerIsNamedWithWhatItSaidAndTheSameWordsComeOnce) {
    // Carries what earlier players said from one call to the next, so the cases below must run in
    // the order they are listed.
    std::vector<std::string> said;
    balance::ChildResult exited;
    exited.started = true;
    exited.exitStatus = 2;
    balance::ChildResult killed;
    killed.started = true;
    killed.signal = 9;
    balance::ChildResult unstarted;
    unstarted.error = "no such file";
    struct Case {
        const char* who;
        // Only a reference: the three results above must outlive the table, and two cases share
        // the same one.
        const balance::ChildResult& result;
        std::string errors;
        std::string text;
    };
    const Case cases[] = {
        {"player 1", exited, "voltrun: one\nvoltrun: two",
         "voltrun balance: player 1 failed (exit status 2)\nvoltrun: one\nvoltrun: two\n"},
        {"player 2", exited, "voltrun: one\nvoltrun: two",
         "voltrun balance: player 2 failed (exit status 2), saying what a player above said\n"},
        {"player 3", killed, "", "voltrun balance: player 3 failed (signal 9)\n"},
        {"player 4", unstarted, "other\n",
         "voltrun balance: player 4 failed: no such file\nother\n"},
    };
    // Player 2 repeats player 1's words and gets a short pointer to them in place of the text.
    // Player 3 said nothing, so only its signal is given. Player 1's last line lacks a newline and
    // is given one, while player 4's already has it and gets no second.
    for (const Case& c : cases)
        EXPECT_EQ(balance::FailedPlayerText(c.who, c.result, c.errors, said), c.text) << c.who;

    std::string many;
    for (int i = 1; i <= 30; ++i) many += "line " + std::to_string(i) + "\n";
    const std::string text = balance::FailedPlayerText("player 5", exited, many, said);
    EXPECT_EQ(text.find("line 10\n"), std::string::npos) << "only the last 20 lines: " << text;
    // The leading newline also checks that the kept text begins on a line of its own after the
    // heading.
    EXPECT_NE(text.find("\nline 11\n"), std::string::npos) << text;
    EXPECT_NE(text.find("line 30\n"), std::string::npos) << text;
}

}  // namespace
