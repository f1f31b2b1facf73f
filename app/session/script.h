#pragma once
// Play scripts: one command per line, run in order, each waiting for the one before.
// Blank lines and lines starting with '#' are skipped. The whole script is checked first; a run
// then reads its commands one at a time from the text, so a long script costs its text alone.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/input.h"

namespace session {

enum class CommandKind {
    Wait,         // wait S        simulated seconds
    Frames,       // frames N
    WaitFor,      // wait-for TEXT a log line containing TEXT
    ExpectStore,  // expect-store KEY VALUE
    Key,          // key K
    Touch,        // touch X Y     screen pixels, origin bottom-left
    Move,         // move X Y
    Release,      // release
    Tap,          // tap BUTTON    touches the centre of the visible button of that name
    Drag,         // drag R C R2 C2  a battery from cell to cell
    DragBin,      // drag-bin R C  a battery into the bin
    Ui,           // ui            prints what a player sees
    World,        // world         prints where the world's things are on screen
    Screenshot,   // screenshot FILE  the frame as drawn, as a PNG (front ends that draw)
    Steer,        // steer DX      one finger moved DX screen pixels sideways over 0.5 s
    Pause,        // pause         the application is paused (OnApplicationPause(true))
    Resume,       // resume        the application comes back (OnApplicationPause(false))
    Focus,        // focus on|off  the application gains or loses focus
    Quit,         // quit
};

struct ScriptCommand {
    CommandKind kind = CommandKind::Quit;
    int line = 0;
    double seconds = 0;
    int frames = 0;
    std::string text;   // wait-for text, expect-store key, screenshot file
    std::string value;  // expect-store value
    engine::Key key = engine::Key::None;
    engine::Vec2 position;
    engine::Vec2i from, to;  // drag cells (row, column)
    bool on = false;         // focus on
};

// Reads a script file's text (stdin for "-"); fails with the reason: a folder, a read error,
// or more than maxBytes (a device that never ends, say).
constexpr size_t kMaxScriptBytes = size_t{1} << 30;
engine::Result<std::string> ReadScriptText(const std::string& path,
                                           size_t maxBytes = kMaxScriptBytes);

// Every command of a script, or the first bad line, "line N: ..." (for short scripts and
// tests).
engine::Result<std::vector<ScriptCommand>> ParseScript(std::string_view text);

// Reads a script's commands in order without keeping them.
class ScriptReader {
  public:
    explicit ScriptReader(std::string_view text) : rest_(text) {}
    // The next command; nullopt at the end, or at a bad line, which error() then names.
    std::optional<ScriptCommand> Next();
    const std::string& error() const { return error_; }

  private:
    std::string_view rest_;
    int lineNo_ = 0;
    bool done_ = false;
    std::string error_;  // "line N: ..."
};

struct ScriptCheck {
    bool waitsForLines = false;  // a wait-for: the run keeps log lines for it
};

// Checks every line of a script before it runs, keeping none of its commands; fails at the
// first bad line, "line N: ...".
engine::Result<ScriptCheck> CheckScript(std::string_view text);

}  // namespace session
