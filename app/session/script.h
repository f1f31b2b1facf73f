#pragma once
// Play scripts: one command per line, run in order, each waiting for the one before.
// Blank lines and lines starting with '#' are skipped. The whole script is checked first; a run
// then reads its commands one at a time from the text, so a long script costs its text alone.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/session/input_feed.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/core/screen_insets.h"
#include "engine/input/input.h"
#include "engine/store/store.h"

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
    // What a recording is made of (recorder.h):
    Input,     // input touch|move F X Y, input release|cancel F, input key-down|key-up K
               //               the front end's input for the coming frame, playing none
    Screen,    // screen W H    the screen becomes W x H pixels
    SafeArea,  // safe-area T B L R  the safe-area insets become these
    Store,     // store KEY int|float|double|string VALUE, store empty
               //               the store the run starts from (before every other line)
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
    engine::Vec2i from, to;         // drag cells (row, column)
    bool on = false;                // focus on
    PlatformInput input;            // input
    int width = 0, height = 0;      // screen
    engine::ScreenInsets insets;    // safe-area
    engine::StoreValue storeValue;  // store (its key in text; none for store empty)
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
    // Why a store line stands where it may not, or empty.
    std::string CheckStoreOrder(const ScriptCommand& c);

    std::string_view rest_;
    std::set<std::string> storeKeys_;
    bool pastStore_ = false;    // a line other than a store line came
    bool startsEmpty_ = false;  // store empty came
    int lineNo_ = 0;
    bool done_ = false;
    std::string error_;  // "line N: ..."
};

struct ScriptCheck {
    bool waitsForLines = false;  // a wait-for: the run keeps log lines for it
    // The script's store lines: the store its run starts from (a recording's).
    std::optional<engine::StoreTable> startingStore;
};

// Text as one word of a script line: itself when it is one, else quoted as ScriptQuoted does.
std::string ScriptWord(std::string_view text);
// Text in double quotes, with \\, \" and control bytes escaped (\n, \t, \r, \xHH); other
// bytes as they are.
std::string ScriptQuoted(std::string_view text);

// Checks every line of a script before it runs, keeping none of its commands; fails at the
// first bad line, "line N: ...".
engine::Result<ScriptCheck> CheckScript(std::string_view text);

}  // namespace session
