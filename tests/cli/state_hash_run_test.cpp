// `voltrun play --state-hash FILE`: a file that cannot be written stops the run before it
// starts, the same run writes the same hashes, and hashing changes nothing the run logs.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;

// Every frame's hash when asked for each, one a second when asked every 60 frames.
TEST(StateHashRun, TheSameRunHashesAlikeAndLogsAsWithoutHashes) {
    const std::string dir = testsupport::TempDir();
    const std::string run = "play --headless --memory-store --bot casual --levels 1";
    auto play = [&](const std::string& name, const std::string& extra) {
        const auto r =
            RunVoltrun(run + " --log " + ShellQuote(dir + "/" + name + ".log") + " " + extra,
                       dir + "/" + name + ".err");
        EXPECT_EQ(r.status, 0) << name << ": " << ReadFile(dir + "/" + name + ".err");
    };
    play("plain", "--report " + ShellQuote(dir + "/plain.json"));
    play("a", "--state-hash " + ShellQuote(dir + "/a.hash"));
    play("b", "--state-hash " + ShellQuote(dir + "/b.hash"));
    play("c", "--state-hash " + ShellQuote(dir + "/c.hash") + " --state-hash-every 60");

    const std::string a = ReadFile(dir + "/a.hash");
    EXPECT_TRUE(a == ReadFile(dir + "/b.hash")) << "the same run twice";
    const std::string log = ReadFile(dir + "/plain.log");
    ASSERT_NE(log.find("OnLevelCompleted"), std::string::npos) << log;
    EXPECT_TRUE(log == ReadFile(dir + "/a.log")) << "hashing changed the log";
    EXPECT_TRUE(log == ReadFile(dir + "/c.log")) << "hashing changed the log";

    // One line per frame the report counts; the sparse file is every 60th of them.
    std::istringstream lines(a);
    std::string line, sparse;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        ASSERT_EQ(line.rfind("frame " + std::to_string(count) + " ", 0), 0u) << line;
        if (count % 60 == 0) sparse += line + "\n";
    }
    EXPECT_NE(ReadFile(dir + "/plain.json").find("\"frames\": " + std::to_string(count)),
              std::string::npos)
        << count << " hashes for " << ReadFile(dir + "/plain.json");
    EXPECT_GT(count, 1000);
    EXPECT_TRUE(sparse == ReadFile(dir + "/c.hash")) << ReadFile(dir + "/c.hash").substr(0, 200);
}

}  // namespace
