/*
 * Tests how a report file is opened, written and given up again, using real paths in temporary
 * folders. Open must find out at once whether the path can be written, yet leave the disk as it
 * was unless Write follows. The tests use inner blocks so that the report objects are destroyed
 * before the folder is looked at.
 */
#include "app/session/report_file.h"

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
        session::ReportFile report;
        const engine::Status opened = report.Open(c.path);
        EXPECT_FALSE(opened) << c.path;
        EXPECT_EQ(opened.error(), c.reason) << c.path;
        // A refused Open must not leave the object looking usable.
        EXPECT_FALSE(report.IsOpen());
    }
}

TEST(ReportFile, AReportNeverWrittenLeavesTheFolderAsItWas) {
    const std::string dir = testsupport::TempDir();
    const std::string fresh = dir + "/fresh.json", old = dir + "/old.json";
    WriteFile(old, "{\"levels\": [1, 2, 3]}\n");
    {
        // One path is new and one already holds a report, since giving up has to remove the first
        // file and keep the second.
        session::ReportFile a, b;
        const engine::Status openedA = a.Open(fresh);
        ASSERT_TRUE(openedA) << openedA.error();
        const engine::Status openedB = b.Open(old);
        ASSERT_TRUE(openedB) << openedB.error();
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
    // The old content is longer on purpose: writing 3 bytes over 1000 without cutting the file
    // would leave 997 x's after them.
    WriteFile(path, std::string(1000, 'x'));
    {
        session::ReportFile report;
        const engine::Status opened = report.Open(path);
        ASSERT_TRUE(opened) << opened.error();
        const engine::Status written = report.Write("{}\n");
        ASSERT_TRUE(written) << written.error();
    }
    EXPECT_EQ(ReadFile(path), "{}\n");

    session::ReportFile full;
    // This Linux device opens normally and fails on writing with a full disk error, so Write has
    // to get its bytes out before it returns; bytes left in a buffer would look like success.
    const engine::Status opened = full.Open("/dev/full");
    ASSERT_TRUE(opened) << opened.error();
    const engine::Status written = full.Write("{}\n");
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error(), "No space left on device");
}

}  // namespace
