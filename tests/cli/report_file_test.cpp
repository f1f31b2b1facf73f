#include "app/cli/report_file.h"

#include <gtest/gtest.h>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(ReportFile, APathThatCannotBeWrittenIsRefusedWithItsReason) {
    const std::string dir = testsupport::TempDir();
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {dir + "/no-such-folder/report.json", "No such file or directory"},
        {dir, "Is a directory"},
    };
    for (const Case& c : cases) {
        cli::ReportFile report;
        std::string error;
        EXPECT_FALSE(report.Open(c.path, error)) << c.path;
        EXPECT_EQ(error, c.reason) << c.path;
        EXPECT_FALSE(report.IsOpen());
    }
}

TEST(ReportFile, AReportNeverWrittenLeavesTheFolderAsItWas) {
    const std::string dir = testsupport::TempDir();
    const std::string fresh = dir + "/fresh.json", old = dir + "/old.json";
    WriteFile(old, "{\"levels\": [1, 2, 3]}\n");
    {
        cli::ReportFile a, b;
        std::string error;
        ASSERT_TRUE(a.Open(fresh, error)) << error;
        ASSERT_TRUE(b.Open(old, error)) << error;
        EXPECT_TRUE(testsupport::FileExists(fresh)) << "made at once, so the check is the real one";
        EXPECT_EQ(ReadFile(old), "{\"levels\": [1, 2, 3]}\n") << "not truncated at open";
    }
    EXPECT_FALSE(testsupport::FileExists(fresh))
        << "no stray empty report of a run that never began";
    EXPECT_EQ(ReadFile(old), "{\"levels\": [1, 2, 3]}\n");
}

TEST(ReportFile, WritingReplacesALongerReportAndAFullDiskIsAnError) {
    const std::string dir = testsupport::TempDir();
    const std::string path = dir + "/report.json";
    WriteFile(path, std::string(1000, 'x'));
    {
        cli::ReportFile report;
        std::string error;
        ASSERT_TRUE(report.Open(path, error)) << error;
        ASSERT_TRUE(report.Write("{}\n", error)) << error;
    }
    EXPECT_EQ(ReadFile(path), "{}\n");

    cli::ReportFile full;
    std::string error;
    ASSERT_TRUE(full.Open("/dev/full", error)) << error;
    EXPECT_FALSE(full.Write("{}\n", error));
    EXPECT_EQ(error, "No space left on device");
}

}  // namespace
