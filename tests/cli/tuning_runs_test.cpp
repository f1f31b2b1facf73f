// voltrun play --tuning and voltrun tuning, run as a designer runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/json/json.h"
#include "support/run_voltrun.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// What one run of level 1 leaves to compare. moneyEarned stays 0 when the report cannot be read,
// so check status before using it.
struct Level1 {
    int status = -1;
    std::string log;
    double moneyEarned = 0;  // by level 1, from a fresh store
};

// Level 1 of a fresh store played by the casual bot, which reaches the podium.
Level1 PlayLevel1(const std::string& dir, const std::string& name, const std::string& tuning) {
    // The name is the stem of the run's log, report and error files, so two runs in one directory
    // need different names.
    const std::string out = dir + "/" + name;
    Level1 r;
    r.status = RunVoltrun("play --headless --memory-store --bot casual --levels 1 --log " +
                              ShellQuote(out + ".log") + " --report " + ShellQuote(out + ".json") +
                              (tuning.empty() ? "" : " --tuning " + ShellQuote(tuning)),
                          out + ".err")
                   .status;
    r.log = ReadFile(out + ".log");
    // With exceptions turned off, text that is not JSON gives a value that is not an object, so a
    // broken run skips the block below and shows through its status rather than a throw.
    const auto report = engine::Json::parse(ReadFile(out + ".json"), nullptr, false);
    if (report.is_object() && report["levels"].size() == 1) {
        const auto& level = report["levels"][0];
        EXPECT_EQ(level["result"], "win") << name;
        r.moneyEarned = level["moneyAfter"].get<double>() - level["moneyBefore"].get<double>();
    }
    return r;
}

TEST(TuningRuns, TheDumpedTuningPlaysALevelAsTheShippedOne) {
    const std::string dir = testsupport::TempDir();
    const std::string file = dir + "/t.json";
    const auto dump = RunVoltrun("tuning dump");
    ASSERT_EQ(dump.status, 0);
    WriteFile(file, dump.out);
    const auto check = RunVoltrun("tuning check " + ShellQuote(file));
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.out, "voltrun: " + file + " is a valid tuning\n");
    // Dumping again with the dump loaded must give the same text, so no dumped value may change on
    // its way through the file.
    EXPECT_EQ(RunVoltrun("tuning dump --tuning " + ShellQuote(file)).out, dump.out);

    const Level1 shipped = PlayLevel1(dir, "shipped", "");
    const Level1 dumped = PlayLevel1(dir, "dumped", file);
    ASSERT_EQ(shipped.status, 0);
    ASSERT_EQ(dumped.status, 0) << ReadFile(dir + "/dumped.err");
    // Two empty logs would compare equal, so the shipped one must first prove to hold something.
    EXPECT_GT(shipped.log.size(), 1000u);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole logs on a mismatch.
    EXPECT_TRUE(shipped.log == dumped.log) << "the dumped tuning changed the level's log";
}

// If the rest of the level earns R and the shipped podium payment is p, the three runs earn R, R +
// p and R + 10000. Taking R away leaves p and 10000, which is 2 * p when p is 5000. A new shipped
// payment needs the 10000 below set to twice its value.
TEST(TuningRuns, DoublingThePodiumPaymentDoublesWhatTheLevelPaysForIt) {
    const std::string dir = testsupport::TempDir();
    auto podium = [&](const std::string& name, int money) {
        // The .tuning ending keeps this input apart from the report, which PlayLevel1 sends to the
        // same name with .json.
        const std::string file = dir + "/" + name + ".tuning";
        WriteFile(file, R"({"levelMetaData": {"nMoneyEarningForReachingToPodium": )" +
                            std::to_string(money) + "}}");
        return PlayLevel1(dir, name, file);
    };
    const Level1 none = podium("none", 0);
    const Level1 shipped = PlayLevel1(dir, "shipped", "");
    const Level1 doubled = podium("doubled", 10000);
    ASSERT_EQ(none.status, 0) << ReadFile(dir + "/none.err");
    ASSERT_EQ(shipped.status, 0);
    ASSERT_EQ(doubled.status, 0) << ReadFile(dir + "/doubled.err");
    // The level plays alike up to the podium, so the rest of its earnings cancel out.
    const double paid = shipped.moneyEarned - none.moneyEarned;
    // Without this, three runs whose reports gave no money would pass the check below as 0 == 2 *
    // 0.
    EXPECT_GT(paid, 0) << "the podium pays something";
    EXPECT_EQ(doubled.moneyEarned - none.moneyEarned, 2 * paid);
}

TEST(TuningRuns, ABadFileIsRefusedBeforeAnythingRuns) {
    const std::string dir = testsupport::TempDir();
    struct Case {
        std::string name, text;
        std::vector<std::string> problems;  // after "voltrun: FILE: "
    };
    const std::vector<Case> cases = {
        {"unknown",
         R"({"levelMetaData": {"nMoneyEarningForReachingPodium": 1}})",
         {"levelMetaData.nMoneyEarningForReachingPodium: unknown field (did you mean "
          "nMoneyEarningForReachingToPodium?)"}},
        {"type",
         R"({"board": {"nStartRows": "two"}, "levelContent": {"fMovingGateChance": 2}})",
         {"board.nStartRows: wrong type: needs a whole number, not string",
          "levelContent.fMovingGateChance: out of range: 2 is not within 0 to 1"}},
        {"malformed",
         "{\n  \"board\": {\"fWidth\" 2}\n}",
         {"malformed JSON at line 2, column 22: syntax error while parsing object separator - "
          "unexpected number literal; expected ':'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/" + c.name + ".json";
        WriteFile(file, c.text);
        std::string want;
        for (const std::string& p : c.problems) want += "voltrun: " + file + ": " + p + "\n";
        const std::string log = dir + "/" + c.name + ".log";
        const auto play =
            RunVoltrun("play --headless --memory-store --bot casual --levels 1 --log " +
                           ShellQuote(log) + " --tuning " + ShellQuote(file),
                       dir + "/play.err");
        EXPECT_EQ(play.status, 2);
        EXPECT_EQ(ReadFile(dir + "/play.err"), want);
        EXPECT_FALSE(FileExists(log)) << "nothing ran";
        const std::string picture = dir + "/" + c.name + ".png";
        const auto map = RunVoltrun(
            "map --level 1 --out " + ShellQuote(picture) + " --tuning " + ShellQuote(file),
            dir + "/map.err");
        EXPECT_EQ(map.status, 2);
        std::string mapWant;
        for (const std::string& p : c.problems) mapWant += "voltrun map: " + file + ": " + p + "\n";
        EXPECT_EQ(ReadFile(dir + "/map.err"), mapWant);
        EXPECT_FALSE(FileExists(picture)) << "nothing drawn";
        const auto check = RunVoltrun("tuning check " + ShellQuote(file), dir + "/check.err");
        EXPECT_EQ(check.status, 2);
        EXPECT_EQ(check.out, "");
        EXPECT_EQ(ReadFile(dir + "/check.err"), want);
    }
    // Nothing in this test writes none.json, so reading it fails and the message ends with the
    // system's text for a missing file.
    const auto missing =
        RunVoltrun("play --headless --memory-store --tuning " + ShellQuote(dir + "/none.json"),
                   dir + "/missing.err");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(ReadFile(dir + "/missing.err"), "voltrun: " + dir +
                                                  "/none.json: cannot read the tuning file: No "
                                                  "such file or directory\n");
}

// Unlike a refused file, this one loads: the game uses 20 in place of the 0, logs that and still
// exits with 0. "--log -" sends the log to stdout, which is why run.out is searched.
TEST(TuningRuns, AValueThatCannotWorkFallsBackWithItsLine) {
    const std::string dir = testsupport::TempDir();
    const std::string file = dir + "/step.json";
    WriteFile(file, R"({"levelMetaData": {"fSpawnStepLength": 0}})");
    const auto run = RunVoltrun(
        "play --headless --memory-store --max-seconds 5 --log - --tuning " + ShellQuote(file),
        dir + "/err");
    EXPECT_EQ(run.status, 0) << ReadFile(dir + "/err");
    EXPECT_NE(run.out.find("<color='orange'>LevelMetaDataSO</color>: fSpawnStepLength = 0 cannot "
                           "be used; using 20\n"),
              std::string::npos)
        << run.out.substr(0, 2000);
}

TEST(TuningRuns, TheToolSaysHowItIsUsed) {
    struct Case {
        std::string args, error;
    };
    const Case cases[] = {
        {"", "voltrun: missing command"},
        {"list", "voltrun: unknown command 'list'"},
        {"check", "voltrun: check needs one FILE"},
        {"dump extra", "voltrun: dump takes no arguments but --tuning FILE"},
    };
    const std::string dir = testsupport::TempDir();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto run = RunVoltrun("tuning " + c.args, dir + "/err");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        // rfind from position 0 can match only at the start, so the error must be the first line
        // with the usage right after it, while the rest of the usage text may change.
        EXPECT_EQ(ReadFile(dir + "/err").rfind(c.error + "\nusage: voltrun tuning", 0), 0u)
            << ReadFile(dir + "/err");
    }
    // Help that was asked for is a success and goes to stdout; usage after an error goes to stderr
    // with status 2.
    for (const char* flag : {"--help", "-h"}) {
        const auto help = RunVoltrun(std::string("tuning ") + flag);
        EXPECT_EQ(help.status, 0) << flag;
        EXPECT_EQ(help.out.rfind("usage: voltrun tuning dump", 0), 0u) << help.out;
    }
}

}  // namespace
