/*
 * Checks where log lines go, how a failed write is reported and how a script waits for a line. A
 * LogOutput writes to the file it is given, or to the stream when the file is null. Write adds the
 * newline itself, while PrintRaw takes text that already ends in one. A write error stays in
 * status, and lines are kept for Take only after KeepForWaits(true).
 */
#include "app/session/log_output.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "support/run_voltrun.h"

namespace {

using session::LogOutput;

TEST(LogOutput, EachLineIsInTheFileAsSoonAsItIsWritten) {
    // What a run that aborts right after a line leaves behind: the file as it stands.
    const std::string path = testsupport::TempDir() + "/log.txt";
    std::ostringstream stdoutText;
    // Ansi colour is asked for on purpose: the mark-up must still reach the file unchanged.
    LogOutput log(stdoutText, std::make_unique<std::ofstream>(path, std::ios::binary),
                  LogOutput::Color::Ansi);
    log.Write("<color='cyan'>GameMotor.StartGame</color>");
    EXPECT_EQ(testsupport::ReadFile(path), "<color='cyan'>GameMotor.StartGame</color>\n")
        << "the mark-up stays as it is in a file";
    log.PrintRaw("{\"view\":\"ViewPlay\"}\n");
    log.Write("second");
    EXPECT_EQ(testsupport::ReadFile(path),
              "<color='cyan'>GameMotor.StartGame</color>\n{\"view\":\"ViewPlay\"}\nsecond\n");
    EXPECT_EQ(stdoutText.str(), "") << "with a file the lines go there alone";
}

// /dev/full opens without error, so status is good until the first line is written.
TEST(LogOutput, ALineThatCannotBeWrittenIsNotLostSilently) {
    LogOutput full(std::cout, std::make_unique<std::ofstream>("/dev/full", std::ios::binary),
                   LogOutput::Color::Plain);
    EXPECT_TRUE(full.status());
    full.Write("first");
    EXPECT_FALSE(full.status());
    EXPECT_EQ(full.status().error(), "No space left on device");
    full.Write("second");
    EXPECT_EQ(full.status().error(), "No space left on device") << "the first reason stays";

    std::ostringstream fine;
    LogOutput ok(fine, nullptr, LogOutput::Color::Plain);
    ok.Write("a line");
    ok.PrintRaw("{}\n");
    EXPECT_TRUE(ok.status()) << ok.status().error();
}

// A match drops its own line and those before it. Taking "two" removes "A one" and "B two" and
// leaves "A three", which the next Take("A") uses up.
TEST(LogOutput, AWaitMatchesAnyLineSinceThePreviousMatch) {
    std::ostringstream out;
    LogOutput log(out, nullptr, LogOutput::Color::Plain);
    log.Write("not kept");
    log.KeepForWaits(true);
    log.Write("A one");
    log.Write("B two");
    log.Write("A three");
    EXPECT_FALSE(log.Take("not kept")) << "lines before a script waits are not kept";
    EXPECT_TRUE(log.Take("two"));
    EXPECT_FALSE(log.Take("one")) << "forgotten with the match after it";
    EXPECT_TRUE(log.Take("A"));
    EXPECT_FALSE(log.Take("A"));
    EXPECT_EQ(out.str(), "not kept\nA one\nB two\nA three\n");
}

}  // namespace
