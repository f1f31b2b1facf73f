#include "app/session/script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace session {

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; the rest keeps its inner spaces.
std::string_view Word(std::string_view& s) {
    s = Trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return w;
}

bool Number(std::string_view s, double& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// Screen pixels and distances are floats: a number beyond one's range would turn infinite.
bool Pixels(std::string_view s, float& out) {
    double d = 0;
    if (!Number(s, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool Whole(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

bool KeyNamed(std::string_view s, engine::Key& k) {
    struct Entry {
        std::string_view name;
        engine::Key key;
    };
    static constexpr Entry kKeys[] = {{"L", engine::Key::L},
                                      {"W", engine::Key::W},
                                      {"Escape", engine::Key::Escape},
                                      {"Space", engine::Key::Space},
                                      {"Return", engine::Key::Return}};
    for (const auto& e : kKeys)
        if (e.name == s) {
            k = e.key;
            return true;
        }
    return false;
}

// One line's command; nullopt for a blank line or a comment, or with why set for a bad line.
std::optional<ScriptCommand> ParseLine(std::string_view line, int lineNo, std::string& why) {
    line = Trim(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    };
    std::string_view rest = line;
    std::string_view name = Word(rest);
    ScriptCommand c;
    c.line = lineNo;
    if (name == "wait") {
        c.kind = CommandKind::Wait;
        if (!Number(Word(rest), c.seconds) || c.seconds < 0 || !rest.empty())
            return fail("wait needs a number of seconds (wait S)");
    } else if (name == "frames") {
        c.kind = CommandKind::Frames;
        if (!Whole(Word(rest), c.frames) || c.frames < 0 || !rest.empty())
            return fail("frames needs a whole number of frames (frames N)");
    } else if (name == "wait-for") {
        c.kind = CommandKind::WaitFor;
        c.text = std::string(rest);
        if (c.text.empty()) return fail("wait-for needs the text of a log line (wait-for TEXT)");
    } else if (name == "expect-store") {
        c.kind = CommandKind::ExpectStore;
        c.text = std::string(Word(rest));
        c.value = std::string(rest);
        if (c.text.empty() || c.value.empty())
            return fail("expect-store needs a key and a value (expect-store KEY VALUE)");
    } else if (name == "key") {
        c.kind = CommandKind::Key;
        std::string_view k = Word(rest);
        if (!KeyNamed(k, c.key) || !rest.empty())
            return fail("key needs one of L, W, Escape, Space, Return, not '" + std::string(k) +
                        "'");
    } else if (name == "touch" || name == "move") {
        c.kind = name == "touch" ? CommandKind::Touch : CommandKind::Move;
        float x = 0, y = 0;
        if (!Pixels(Word(rest), x) || !Pixels(Word(rest), y) || !rest.empty())
            return fail(std::string(name) + " needs screen coordinates (" + std::string(name) +
                        " X Y)");
        c.position = {x, y};
    } else if (name == "steer") {
        c.kind = CommandKind::Steer;
        float dx = 0;
        if (!Pixels(Word(rest), dx) || !rest.empty())
            return fail("steer needs a sideways distance in pixels (steer DX)");
        c.position = {dx, 0};
    } else if (name == "tap") {
        c.kind = CommandKind::Tap;
        c.text = std::string(Word(rest));
        if (c.text.empty() || !rest.empty()) return fail("tap needs one button name (tap BUTTON)");
    } else if (name == "drag" || name == "drag-bin") {
        bool bin = name == "drag-bin";
        c.kind = bin ? CommandKind::DragBin : CommandKind::Drag;
        int v[4] = {};
        int count = bin ? 2 : 4;
        for (int i = 0; i < count; ++i)
            if (!Whole(Word(rest), v[i]) || v[i] < 0)
                return fail(bin ? "drag-bin needs a cell (drag-bin ROW COLUMN)"
                                : "drag needs two cells (drag ROW COLUMN ROW2 COLUMN2)");
        if (!rest.empty())
            return fail(bin ? "drag-bin needs a cell (drag-bin ROW COLUMN)"
                            : "drag needs two cells (drag ROW COLUMN ROW2 COLUMN2)");
        c.from = {v[0], v[1]};
        c.to = {v[2], v[3]};
    } else if (name == "screenshot") {
        c.kind = CommandKind::Screenshot;
        c.text = std::string(rest);
        if (c.text.empty()) return fail("screenshot needs a file name (screenshot FILE.png)");
    } else if (name == "focus") {
        c.kind = CommandKind::Focus;
        std::string_view state = Word(rest);
        if ((state != "on" && state != "off") || !rest.empty())
            return fail("focus needs on or off (focus on|off)");
        c.on = state == "on";
    } else if (name == "release" || name == "quit" || name == "ui" || name == "world" ||
               name == "pause" || name == "resume") {
        c.kind = name == "release"  ? CommandKind::Release
                 : name == "ui"     ? CommandKind::Ui
                 : name == "world"  ? CommandKind::World
                 : name == "pause"  ? CommandKind::Pause
                 : name == "resume" ? CommandKind::Resume
                                    : CommandKind::Quit;
        if (!rest.empty()) return fail(std::string(name) + " takes no arguments");
    } else if (name == "next") {
        // A script goes on from a finished level as a player does: through the finish view.
        return fail("unknown command 'next' (tap play on the finish view to go on)");
    } else {
        return fail("unknown command '" + std::string(name) + "'");
    }
    return c;
}

}  // namespace

engine::Result<std::string> ReadScriptText(const std::string& path, size_t maxBytes) {
    const bool fromStdin = path == "-";
    const int fd = fromStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    auto fail = [&](const std::string& why) -> engine::Failure {
        if (fd >= 0 && !fromStdin) ::close(fd);
        return engine::Fail("cannot read the script " +
                            (fromStdin ? std::string("from stdin") : path) + ": " + why);
    };
    if (fd < 0) return fail(std::strerror(errno));
    std::string text;
    // A file's size is known: read it into one buffer, so its text costs its size once.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        text.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char chunk[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        if (static_cast<size_t>(n) > maxBytes - text.size())
            return fail("longer than " + (maxBytes % (1 << 20) == 0
                                              ? std::to_string(maxBytes >> 20) + " MiB"
                                              : std::to_string(maxBytes) + " bytes"));
        text.append(chunk, static_cast<size_t>(n));
    }
    if (!fromStdin) ::close(fd);
    return text;
}

std::optional<ScriptCommand> ScriptReader::Next() {
    while (!done_) {
        const size_t nl = rest_.find('\n');
        const std::string_view line = rest_.substr(0, nl);
        rest_ = nl == std::string_view::npos ? std::string_view{} : rest_.substr(nl + 1);
        // The text after the last newline is a line only when it holds something.
        done_ = rest_.empty();
        ++lineNo_;
        std::string why;
        std::optional<ScriptCommand> c = ParseLine(line, lineNo_, why);
        if (!why.empty()) {
            error_ = "line " + std::to_string(lineNo_) + ": " + why;
            done_ = true;
            return std::nullopt;
        }
        if (c) return c;
    }
    return std::nullopt;
}

engine::Result<std::vector<ScriptCommand>> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    ScriptReader reader(text);
    while (auto c = reader.Next()) commands.push_back(std::move(*c));
    if (!reader.error().empty()) return engine::Fail(reader.error());
    return commands;
}

engine::Result<ScriptCheck> CheckScript(std::string_view text) {
    ScriptCheck check;
    ScriptReader reader(text);
    while (auto c = reader.Next())
        if (c->kind == CommandKind::WaitFor) check.waitsForLines = true;
    if (!reader.error().empty()) return engine::Fail(reader.error());
    return check;
}

}  // namespace session
