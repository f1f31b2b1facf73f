/*
 * Checks the text form of play scripts: which lines are accepted, what they turn into, and the
 * exact message for a refused one. ParseScript reads a whole text into a list of commands or an
 * error, ScriptReader hands out one command at a time, and CheckScript goes through the text in
 * advance, also telling whether the script waits for log lines. CheckScript and ParseScript must
 * report the same error. ReadScriptText fetches the text from a file under a size limit and leaves
 * its content unjudged.
 */
#include "app/session/script.h"

#include <gtest/gtest.h>

#include "support/run_voltrun.h"

namespace {

using session::CommandKind;
using session::ParseScript;

TEST(Script, GoodLinesBecomeCommands) {
    auto p = ParseScript(
        "# a comment\n"
        "\n"
        "wait 1.5\n"
        "frames 10\n"
        "wait-for LevelEventsManager OnStageLoaded: \n"
        "expect-store PlayerName Some Name\n"
        "key W\n"
        "touch 540 960\n"
        "move 600.5 900\n"
        "release\n"
        "pause\n"
        "resume\n"
        "focus off\n"
        "focus on\n"
        "world\n"
        "quit");
    ASSERT_TRUE(p) << p.error();
    const std::vector<session::ScriptCommand>& commands = *p;
    // The text has 16 lines. The comment and the empty line make no command, which leaves 14, and
    // the final quit counts although no newline ends it.
    ASSERT_EQ(commands.size(), 14u);
    EXPECT_EQ(commands[0].kind, CommandKind::Wait);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 1.5);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].frames, 10);
    // The space after the colon is trimmed from the end of the line, while the one between the
    // words stays.
    EXPECT_EQ(commands[2].text, "LevelEventsManager OnStageLoaded:");
    EXPECT_EQ(commands[3].text, "PlayerName");
    // The key ends at the first space and the value is the rest of the line, so a value may
    // contain spaces.
    EXPECT_EQ(commands[3].value, "Some Name");
    EXPECT_EQ(commands[4].key, engine::Key::W);
    // 600.5 has an exact float form, so an exact comparison works here.
    EXPECT_EQ(commands[6].position, (engine::Vec2{600.5f, 900}));
    EXPECT_EQ(commands[8].kind, CommandKind::Pause);
    EXPECT_EQ(commands[9].kind, CommandKind::Resume);
    EXPECT_EQ(commands[10].kind, CommandKind::Focus);
    // Both focus lines have the same kind; only this flag tells them apart.
    EXPECT_FALSE(commands[10].on);
    EXPECT_TRUE(commands[11].on);
    EXPECT_EQ(commands[12].kind, CommandKind::World);
    EXPECT_EQ(commands[13].kind, CommandKind::Quit);
}

TEST(Script, BadLinesNameTheirLineAndTheProblem) {
    // One message serves the malformed store lines below, whether the value is missing, does not
    // fit its type, is out of range or is badly quoted. A repeated key, a misplaced line and a mix
    // with store empty have messages of their own.
    const char* kStoreUsage =
        "line 1: store needs a key, a type and a value (store KEY int|float|double|string VALUE, "
        "a string in double quotes), or store empty";
    struct Case {
        const char* text;
        const char* error;
    };
    // Several rows sit just past a limit. 1e39 is a valid double but exceeds the largest float,
    // about 3.4e38, and 4294967296 is 2 to the power of 32, one more than 32 bits can hold. Rows
    // with a good line first show that the error carries the number of the bad line, not of the
    // first.
    const Case cases[] = {
        {"wait\n", "line 1: wait needs a number of seconds (wait S)"},
        {"wait -1", "line 1: wait needs a number of seconds (wait S)"},
        {"wait 1\nwait soon", "line 2: wait needs a number of seconds (wait S)"},
        {"frames 1.5", "line 1: frames needs a whole number of frames (frames N)"},
        {"wait-for", "line 1: wait-for needs the text of a log line (wait-for TEXT)"},
        {"expect-store Money",
         "line 1: expect-store needs a key and a value (expect-store KEY VALUE)"},
        {"key Q", "line 1: key needs one of L, W, Escape, Space, Return, not 'Q'"},
        {"touch 1", "line 1: touch needs screen coordinates (touch X Y)"},
        {"move 1 2 3", "line 1: move needs screen coordinates (move X Y)"},
        {"touch 1e300 5", "line 1: touch needs screen coordinates (touch X Y)"},
        {"steer -1e39", "line 1: steer needs a sideways distance in pixels (steer DX)"},
        {"quit now", "line 1: quit takes no arguments"},
        {"steer left", "line 1: steer needs a sideways distance in pixels (steer DX)"},
        {"tap", "line 1: tap needs one button name (tap BUTTON)"},
        {"drag 0 0 1", "line 1: drag needs two cells (drag ROW COLUMN ROW2 COLUMN2)"},
        {"drag-bin 0 -1", "line 1: drag-bin needs a cell (drag-bin ROW COLUMN)"},
        {"\n\n# c\nteleport", "line 4: unknown command 'teleport'"},
        {"pause 2", "line 1: pause takes no arguments"},
        {"resume now", "line 1: resume takes no arguments"},
        {"world all", "line 1: world takes no arguments"},
        {"focus", "line 1: focus needs on or off (focus on|off)"},
        {"focus yes", "line 1: focus needs on or off (focus on|off)"},
        {"focus on off", "line 1: focus needs on or off (focus on|off)"},
        // A recording's lines.
        {"input touch 1 2",
         "line 1: input touch needs a finger and screen coordinates (input touch FINGER X Y)"},
        {"input move -1 2 3",
         "line 1: input move needs a finger and screen coordinates (input move FINGER X Y)"},
        {"input touch 0 1e39 3",
         "line 1: input touch needs a finger and screen coordinates (input touch FINGER X Y)"},
        {"input release", "line 1: input release needs a finger (input release FINGER)"},
        {"input cancel 0 5", "line 1: input cancel needs a finger (input cancel FINGER)"},
        {"input key-down Q",
         "line 1: input key-down needs one of L, W, Escape, Space, Return, not 'Q'"},
        {"input tap 0",
         "line 1: input needs touch, move, release, cancel, key-down or key-up, "
         "not 'tap'"},
        {"screen 540", "line 1: screen needs a width and a height in pixels (screen W H)"},
        {"screen 0 960", "line 1: screen needs a width and a height in pixels (screen W H)"},
        {"safe-area 1 2 3",
         "line 1: safe-area needs four insets in pixels (safe-area TOP BOTTOM "
         "LEFT RIGHT)"},
        {"safe-area 1 2 3 -4",
         "line 1: safe-area needs four insets in pixels (safe-area TOP "
         "BOTTOM LEFT RIGHT)"},
        {"store Money float", kStoreUsage},
        {"store Money int 1.5", kStoreUsage},
        {"store Money int 4294967296", kStoreUsage},
        {"store Money float 1e39", kStoreUsage},
        {"store Name string plain", kStoreUsage},
        {"store Name string \"open", kStoreUsage},
        {"store Name string \"bad \\q escape\"", kStoreUsage},
        {"store Name string \"a\" more", kStoreUsage},
        {"store Money long 1", kStoreUsage},
        {"frames 1\nstore Money int 1",
         "line 2: store lines give the store a run starts from: they go before every other line"},
        {"store Money int 1\nstore Money int 2", "line 2: store Money is given twice"},
        {"store empty\nstore Money int 1",
         "line 2: store empty starts from no stored values: it takes no other store line"},
        {"store Money int 1\nstore empty",
         "line 2: store empty starts from no stored values: it takes no other store line"},
        // Going on after a level is the finish view's play button, as for a player.
        {"wait 1\nnext", "line 2: unknown command 'next' (tap play on the finish view to go on)"},
    };
    for (const Case& c : cases) {
        auto p = ParseScript(c.text);
        EXPECT_FALSE(p) << c.text;
        // The whole message is compared, so rewording one in the parser means changing its row
        // here.
        EXPECT_EQ(p.error(), c.error) << c.text;
    }
}

TEST(Script, TheReaderGivesCommandsInOrderAndStopsAtTheFirstBadLine) {
    // The bad line is the fifth of six, with a valid quit after it. That tells a reader that stops
    // apart from one that skips the line and goes on.
    session::ScriptReader reader("wait 1\n# note\n\nframes 2\nfly\nquit\n");
    auto first = reader.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->kind, CommandKind::Wait);
    auto second = reader.Next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, CommandKind::Frames);
    EXPECT_EQ(second->line, 4);
    // Still empty although a bad line lies ahead: the error appears only when Next reaches it. A
    // caller that must know before the first command runs needs CheckScript.
    EXPECT_EQ(reader.error(), "");
    EXPECT_FALSE(reader.Next()) << "the bad line is no command";
    EXPECT_EQ(reader.error(), "line 5: unknown command 'fly'");
    EXPECT_FALSE(reader.Next()) << "nothing after a bad line";
}

TEST(Script, TheCheckAgreesWithTheFullReadAndSaysWhetherLinesAreAwaited) {
    struct Case {
        const char* text;
        const char* error;
        // Compared only when the check succeeds, so the true in the "wait soon" row has no effect
        // on the result.
        bool waitsForLines;
    };
    // The last row uses Windows line endings: its message must name 'Q' without the carriage
    // return, and frames 1 must still be accepted.
    const Case cases[] = {
        {"", "", false},
        {"wait 1\nquit", "", false},
        {"wait 1\nwait-for OnStageLoaded\n", "", true},
        {"wait-for OnStageLoaded\nwait soon\n", "line 2: wait needs a number of seconds (wait S)",
         true},
        {"frames 1\r\nkey Q\r\n", "line 2: key needs one of L, W, Escape, Space, Return, not 'Q'",
         false},
    };
    for (const Case& c : cases) {
        auto check = session::CheckScript(c.text);
        EXPECT_EQ(check.error(), c.error) << c.text;
        EXPECT_EQ(check.error(), ParseScript(c.text).error()) << c.text;
        // An empty expected error marks a good script, so its first character is the terminator
        // exactly when ok() should be true.
        EXPECT_EQ(check.ok(), *c.error == '\0') << c.text;
        // A bad script never runs: what it waits for matters only for a good one.
        if (check) {
            EXPECT_EQ(check->waitsForLines, c.waitsForLines) << c.text;
        }
    }
}

TEST(Script, AFileIsReadWholeUpToTheLimit) {
    const std::string path = testsupport::TempDir() + "/s.txt";
    // The length is given because a string built from the bare literal would end at the NUL, after
    // 7 bytes. The full count is 7 for the first line, 1 for the NUL, 8 for the comment line and 4
    // for quit: 20.
    const std::string text("wait 1\n\0# a NUL\nquit", 20);
    testsupport::WriteFile(path, text);
    // The limit is inclusive: 20 bytes pass with a limit of 20, and the same file is refused below
    // with 19.
    auto read = session::ReadScriptText(path, 20);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, text) << "every byte, no newline added";

    // A device that never ends is refused once it passes the limit.
    auto endless = session::ReadScriptText("/dev/zero", 1 << 20);
    EXPECT_FALSE(endless) << "nothing half read is kept";
    // The message picks its unit by size: 1 << 20 bytes is written as 1 MiB, while 19 stays in
    // bytes.
    EXPECT_EQ(endless.error(), "cannot read the script /dev/zero: longer than 1 MiB");
    auto tooLong = session::ReadScriptText(path, 19);
    EXPECT_FALSE(tooLong);
    EXPECT_EQ(tooLong.error(), "cannot read the script " + path + ": longer than 19 bytes");
}

TEST(Script, EmptyScriptHasNoCommands) {
    // Having nothing to do is a success with an empty list, not an error. The second text shows
    // that a line holding only a carriage return counts as blank.
    for (const char* text : {"", "\r\n# only a comment\r\n"}) {
        auto p = ParseScript(text);
        ASSERT_TRUE(p) << p.error();
        EXPECT_TRUE(p->empty()) << text;
    }
}

}  // namespace
