// The pause and the exit question driven by scripts, as a player (or a front end) drives the
// built game: taps on the views' buttons and the platform's focus notices between frames.
#include <gtest/gtest.h>

#include <string>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

struct Played {
    int status = -1;
    std::string out, err;
};

Played PlayScript(const std::string& script) {
    std::string dir = testsupport::TempDir();
    std::string store = dir + "/store.db";
    RunVoltrun("store set MoneyAmount float 1000 --store " + ShellQuote(store));
    RunVoltrun("store set Onboarding int 1 --store " + ShellQuote(store));
    WriteFile(dir + "/s.txt", script);
    auto run = RunVoltrun(
        "play --headless --store " + ShellQuote(store) + " --script " + ShellQuote(dir + "/s.txt"),
        dir + "/err");
    return {run.status, run.out, ReadFile(dir + "/err")};
}

// The log between two lines, without the `ui` command's widget lines.
std::string Between(const std::string& out, const std::string& from, const std::string& to) {
    size_t a = out.find(from);
    size_t b = out.find(to, a == std::string::npos ? 0 : a);
    if (a == std::string::npos || b == std::string::npos) return "<missing>";
    std::string lines, kept;
    lines = out.substr(a + from.size(), b - a - from.size());
    size_t at = 0;
    while (at < lines.size()) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        std::string line = lines.substr(at, end - at);
        if (!line.empty() && line[0] != '{') kept += line + "\n";
        at = end + 1;
    }
    return kept;
}

constexpr const char* kToTheRun = R"(wait-for OnStageLoaded
wait 2.5
tap spawn
tap spawn
tap spawn
tap spawn
drag 0 1 0 0
drag 0 3 0 2
tap go
wait-for <color='purple'>LevelEventsManager OnStageChanged: </color>LevelRun
touch 270 480
wait 2
)";

// Focus lost in the run: the pause view comes and the level writes nothing for as long as it
// stays; coming back leaves the view up until RESUME, and the level then plays to its end.
TEST(PauseScript, FocusLostInTheRunPausesUntilResume) {
    auto run = PlayScript(std::string(kToTheRun) + R"(focus off
wait 30
focus on
wait 30
ui
release
tap resume
wait-for LevelEventsManager OnLevelCompleted
)");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string focus = "LEVEL-INIT: OnApplicationFocus out-of-focus\n";
    EXPECT_EQ(Between(run.out, focus, "<color='cyan'>GameMotor.ResumeGame</color>"),
              "<color='cyan'>GameMotor.PauseGame</color>\n"
              "<color='white'>GameMotor.SetState</color>: PAUSED\n"
              "<color='green'>ViewPauseController OnShow</color>\n")
        << "nothing of the level in a minute of pause";
    // The `ui` after focus came back still shows the pause view.
    EXPECT_NE(
        run.out.find(
            R"({"view":"pause","kind":"button","name":"resume","text":"RESUME","interactable":true,"rect":[)"),
        std::string::npos);
    EXPECT_NE(run.out.find("<color='white'>GameMotor.SetState</color>: RESUMING\n"
                           "<color='white'>GameMotor.SetState</color>: PLAYING\n"),
              std::string::npos);
}

// X asks; cancel plays on from where the level stood, confirm leaves as X used to.
TEST(PauseScript, ExitIsConfirmedByTapsAndCancelKeepsTheLevel) {
    auto run = PlayScript(R"(wait-for OnStageLoaded
wait 2.5
tap exit
wait 1
tap exit-cancel
wait 1
tap spawn
expect-store MoneyAmount 900
tap exit
wait 1
tap exit-confirm
wait-for ViewMainController OnShow
)");
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string ask = "<color='green'>ViewExitConfirmController OnShow</color>\n";
    const std::string exit = "<color='cyan'>GameMotor.ExitGame</color>\n";
    size_t first = run.out.find(ask);
    ASSERT_NE(first, std::string::npos);
    size_t second = run.out.find(ask, first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(run.out.find(exit), run.out.find(exit, second)) << "no exit before the confirm";
    EXPECT_NE(run.out.find("<color='cyan'>GameMotor.ResumeGame</color>", first), std::string::npos);
    // The old lines of the exit, in their order.
    EXPECT_NE(run.out.find(exit + "<color='white'>GameMotor.SetState</color>: NONE\n" +
                           "<color='cyan'>GameMotor.PrepareNewGame</color>\n"),
              std::string::npos);
}

}  // namespace
