// The same game on every build: three levels of the casual bot from a fresh store, played by
// this build and by the command line built for the web toolchain (WebAssembly under node),
// give the same state hash at every frame and the same log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/files.h"
#include "support/line_diff.h"
#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::ShellQuote;

const std::string kSource = VOLTRUN_SOURCE_DIR;
const std::string kNodeCli = kSource + "/build/web/node/voltrun.js";
const std::string kRun = "play --headless --memory-store --bot casual --levels 3";

bool OnPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Status and what it printed (both streams).
testsupport::RunResult Shell(const std::string& command) {
    testsupport::RunResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
    const int raw = pclose(p);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

TEST(CrossBuild, ThreeLevelsPlayAlikeNativelyAndAsWebAssembly) {
    if (!OnPath("node") || !OnPath("emcc"))
        GTEST_SKIP() << "emscripten or node is not installed (./voltrun test installs both), so "
                        "there is no WebAssembly build to compare with";
    // Up to date in the web preset's tree, as the page test brings the page.
    const auto built = Shell("cd " + ShellQuote(kSource) +
                             " && { [ -f build/web/build.ninja ] || cmake --preset web; }"
                             " && cmake --build build/web --target voltrun_node");
    ASSERT_EQ(built.status, 0) << built.out;

    const std::string dir = testsupport::TempDir();
    const auto native =
        testsupport::RunVoltrun(kRun + " --log " + ShellQuote(dir + "/native.log") +
                                    " --state-hash " + ShellQuote(dir + "/native.hash"),
                                dir + "/native.err");
    ASSERT_EQ(native.status, 0) << ReadFile(dir + "/native.err");
    // Relative names: the node build reads and writes the working folder.
    const auto web = Shell("cd " + ShellQuote(dir) + " && node " + ShellQuote(kNodeCli) + " " +
                           kRun + " --log web.log --state-hash web.hash");
    ASSERT_EQ(web.status, 0) << web.out;

    const std::string hashes = ReadFile(dir + "/native.hash");
    ASSERT_FALSE(hashes.empty());
    const std::string hashDiff =
        testsupport::FirstDifference("native", hashes, "web", ReadFile(dir + "/web.hash"));
    EXPECT_TRUE(hashDiff.empty()) << "the state hashes differ (" << dir << "): " << hashDiff;
    const std::string logDiff = testsupport::FirstDifference(
        "native", ReadFile(dir + "/native.log"), "web", ReadFile(dir + "/web.log"));
    EXPECT_TRUE(logDiff.empty()) << "the logs differ (" << dir << "): " << logDiff;
}

}  // namespace
