/*
 * Turns the text of a play script into commands and writes text back in the form a script can
 * hold. ReadScriptText loads the bytes; a ScriptReader then cuts one line per step, has ParseLine
 * build a ScriptCommand from it and checks the placing of store lines across the script.
 * ParseScript and CheckScript are both loops over that reader, so they accept and refuse the same
 * scripts. The reader and the small parsers work on views, so the text must outlive the reader;
 * what a command keeps is copied into it.
 */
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
// Returns a narrower view of the same bytes, with nothing copied. A carriage return goes only from
// the back, so a line ending in \r\n reads like one ending in \n.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Splits off the first word; the rest keeps its inner spaces.
std::string_view Word(std::string_view& s) {
    // Blanks go first, so an empty word means that nothing was left. The callers rely on this: a
    // missing argument comes out as an empty word, which the number parsers refuse.
    s = Trim(s);
    size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    // With no blank found, end is npos and the word is all of s, so s becomes empty. Otherwise the
    // rest is trimmed too, which lets callers test rest.empty() to refuse extra arguments.
    s = end == std::string_view::npos ? std::string_view{} : Trim(s.substr(end));
    return w;
}

bool Number(std::string_view s, double& out) {
    // from_chars stops at the first character it cannot use, so the ptr test is what refuses
    // "1.5s". It also reads "inf" and "nan", which isfinite turns away.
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

// A whole number in int's range, sign allowed: "3.5" stops at the dot and fails, and a number too
// large for int fails by its error code. Callers set their own lower limit.
bool Whole(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size();
}

// A float read as a float: a recorded position's shortest text gives back that very float.
bool ExactPixels(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The value of one hex digit in either case; v is left alone when c is not one.
bool Hex(char c, int& v) {
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else
        return false;
    return true;
}

// A word, or text in double quotes as ScriptQuoted writes it; false for an unclosed quote
// or a bad escape.
bool WordOrQuoted(std::string_view& s, std::string& out) {
    s = Trim(s);
    // Without an opening quote this is a plain word, possibly an empty one, and it still succeeds;
    // a caller that needs some text must test for it.
    if (s.empty() || s.front() != '"') {
        out = std::string(Word(s));
        return true;
    }
    out.clear();
    // Starts after the opening quote. The loop ends well only at a closing quote, so running off
    // the end means the quote was never closed.
    for (size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            // s moves past the quoted text only here; after a failure it still stands at the
            // opening quote.
            s = Trim(s.substr(i + 1));
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // Steps to the character after the backslash; a backslash at the very end has none.
        if (++i >= s.size()) return false;
        switch (s[i]) {
            case '\\':
            case '"':
                out += s[i];
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'x': {
                int hi = 0, lo = 0;
                // i stands on the x, so both digits exist only if i + 2 is inside s. \x1f gives hi
                // 1 and lo 15, and so the byte 31.
                if (i + 2 >= s.size() || !Hex(s[i + 1], hi) || !Hex(s[i + 2], lo)) return false;
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits; the loop's own ++i then moves on to what follows them.
                i += 2;
                break;
            }
            default:
                return false;
        }
    }
    return false;
}

// Reads top, bottom, left, right in that order, each from 0 to 16384, and nothing after them.
// Insets read before a bad one stay written, which does no harm because the caller then drops the
// whole command.
bool Insets(std::string_view& rest, engine::ScreenInsets& in) {
    int* v[4] = {&in.top, &in.bottom, &in.left, &in.right};
    for (int* p : v)
        if (!Whole(Word(rest), *p) || *p < 0 || *p > 16384) return false;
    return rest.empty();
}

// store KEY TYPE VALUE, or store empty.
bool StoreEntry(std::string_view rest, ScriptCommand& c) {
    // Leaves c.text empty, which is how CheckStoreOrder and CheckScript recognise store empty. The
    // whole rest is compared, so "store empty int 3" still sets a key named empty.
    if (Trim(rest) == "empty") return true;
    // An empty key, written "", is refused because it would look like store empty later on.
    if (!WordOrQuoted(rest, c.text) || c.text.empty()) return false;
    const std::string_view type = Word(rest);
    if (type == "string") {
        std::string text;
        // WordOrQuoted would also take a bare word, so the opening quote is tested first. The
        // value itself may be empty: string "" is accepted.
        if (rest.empty() || rest.front() != '"' || !WordOrQuoted(rest, text) || !rest.empty())
            return false;
        c.storeValue = engine::StoreValue::String(std::move(text));
        return true;
    }
    // The number types take exactly one word.
    const std::string_view v = Word(rest);
    if (!rest.empty() || v.empty()) return false;
    const char* end = v.data() + v.size();
    if (type == "int") {
        int32_t i = 0;
        auto r = std::from_chars(v.data(), end, i);
        // Set before the parse is judged; on false the caller discards c, so a half-read value
        // goes nowhere. The float and double branches work the same way.
        c.storeValue = engine::StoreValue::Int(i);
        return r.ec == std::errc{} && r.ptr == end;
    }
    if (type == "float") {
        // Parsed as a float and then widened, which is exact. 0.1 therefore becomes the float
        // nearest to 0.1, about 0.1000000015, and not the double that the double type would give.
        float f = 0;
        auto r = std::from_chars(v.data(), end, f);
        c.storeValue = engine::StoreValue::Float(static_cast<double>(f));
        return r.ec == std::errc{} && r.ptr == end;
    }
    if (type == "double") {
        double d = 0;
        auto r = std::from_chars(v.data(), end, d);
        c.storeValue = engine::StoreValue::Float(d);
        return r.ec == std::errc{} && r.ptr == end;
    }
    return false;
}

// Names match exactly, case included, and k is untouched when none does. The key and input
// messages in ParseLine spell out the same five names, so a new entry here must be added there
// too.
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
    // Next tells a bad line from a blank one only by why being non-empty, so each failure has to
    // pass some text.
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    };
    // Words are taken off the front of rest as the branches parse, while line stays whole.
    std::string_view rest = line;
    std::string_view name = Word(rest);
    ScriptCommand c;
    c.line = lineNo;
    if (name == "wait") {
        c.kind = CommandKind::Wait;
        // The order of the tests matters: Word takes the number off first, and only then does rest
        // show whether something followed it. The other branches use the same pattern.
        if (!Number(Word(rest), c.seconds) || c.seconds < 0 || !rest.empty())
            return fail("wait needs a number of seconds (wait S)");
    } else if (name == "frames") {
        c.kind = CommandKind::Frames;
        if (!Whole(Word(rest), c.frames) || c.frames < 0 || !rest.empty())
            return fail("frames needs a whole number of frames (frames N)");
    } else if (name == "wait-for") {
        c.kind = CommandKind::WaitFor;
        // The rest of the line with its inner spaces, so the text may be several words; blanks at
        // its two ends are gone.
        c.text = std::string(rest);
        if (c.text.empty()) return fail("wait-for needs the text of a log line (wait-for TEXT)");
    } else if (name == "expect-store") {
        c.kind = CommandKind::ExpectStore;
        // The key is the first word and the value is all that follows: "expect-store coins 12 3"
        // looks for "12 3" under coins.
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
        // Fractions and negative coordinates pass; the only limit is what a float can hold.
        c.position = {x, y};
    } else if (name == "steer") {
        c.kind = CommandKind::Steer;
        float dx = 0;
        if (!Pixels(Word(rest), dx) || !rest.empty())
            return fail("steer needs a sideways distance in pixels (steer DX)");
        // The sideways distance travels in position.x, since a command has no field of its own for
        // it.
        c.position = {dx, 0};
    } else if (name == "tap") {
        c.kind = CommandKind::Tap;
        c.text = std::string(Word(rest));
        if (c.text.empty() || !rest.empty()) return fail("tap needs one button name (tap BUTTON)");
    } else if (name == "drag" || name == "drag-bin") {
        bool bin = name == "drag-bin";
        c.kind = bin ? CommandKind::DragBin : CommandKind::Drag;
        // Starts as zeros, so drag-bin, which fills only the first two, leaves c.to at cell 0, 0.
        // "drag 1 2 3 4" gives from {1, 2} and to {3, 4}. Cells are checked for being negative,
        // not against a board size.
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
        // Takes the rest of the line, so a file name may contain spaces.
        c.text = std::string(rest);
        if (c.text.empty()) return fail("screenshot needs a file name (screenshot FILE.png)");
    } else if (name == "focus") {
        c.kind = CommandKind::Focus;
        std::string_view state = Word(rest);
        if ((state != "on" && state != "off") || !rest.empty())
            return fail("focus needs on or off (focus on|off)");
        c.on = state == "on";
    } else if (name == "input") {
        c.kind = CommandKind::Input;
        using Kind = PlatformInput::Kind;
        const std::string_view what = Word(rest);
        if (what == "key-down" || what == "key-up") {
            c.input.kind = what == "key-down" ? Kind::KeyDown : Kind::KeyUp;
            const std::string_view k = Word(rest);
            if (!KeyNamed(k, c.input.key) || !rest.empty())
                return fail("input " + std::string(what) +
                            " needs one of L, W, Escape, Space, Return, not '" + std::string(k) +
                            "'");
        } else if (what == "touch" || what == "move" || what == "release" || what == "cancel") {
            // The last case stands for cancel alone, as the enclosing test lets no other word
            // through.
            c.input.kind = what == "touch"     ? Kind::Down
                           : what == "move"    ? Kind::Move
                           : what == "release" ? Kind::Up
                                               : Kind::Cancel;
            const bool at = what == "touch" || what == "move";
            // Built once because three checks below share it; a release or cancel is told that it
            // takes a finger and no position.
            const std::string usage =
                "input " + std::string(what) +
                (at ? " needs a finger and screen coordinates (input " + std::string(what) +
                          " FINGER X Y)"
                    : " needs a finger (input " + std::string(what) + " FINGER)");
            if (!Whole(Word(rest), c.input.finger) || c.input.finger < 0) return fail(usage);
            // ExactPixels and not Pixels, so that a replayed position is bit for bit the recorded
            // one. Going through a double could round twice.
            if (at && (!ExactPixels(Word(rest), c.input.position.x) ||
                       !ExactPixels(Word(rest), c.input.position.y)))
                return fail(usage);
            if (!rest.empty()) return fail(usage);
        } else {
            return fail("input needs touch, move, release, cancel, key-down or key-up, not '" +
                        std::string(what) + "'");
        }
    } else if (name == "screen") {
        c.kind = CommandKind::Screen;
        // Both sides must be from 1 to 16384, the same upper limit as for the insets.
        if (!Whole(Word(rest), c.width) || !Whole(Word(rest), c.height) || c.width < 1 ||
            c.height < 1 || c.width > 16384 || c.height > 16384 || !rest.empty())
            return fail("screen needs a width and a height in pixels (screen W H)");
    } else if (name == "safe-area") {
        c.kind = CommandKind::SafeArea;
        if (!Insets(rest, c.insets))
            return fail("safe-area needs four insets in pixels (safe-area TOP BOTTOM LEFT RIGHT)");
    } else if (name == "store") {
        c.kind = CommandKind::Store;
        if (!StoreEntry(rest, c))
            return fail(
                "store needs a key, a type and a value (store KEY int|float|double|string VALUE, "
                "a string in double quotes), or store empty");
    } else if (name == "release" || name == "quit" || name == "ui" || name == "world" ||
               name == "pause" || name == "resume") {
        // Quit is the fallback of this chain. A name added to the condition above without its own
        // case here would end the run.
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
    // A folder can be opened this way as well; the failure then comes from the first read and is
    // reported by the loop below.
    const int fd = fromStdin ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Closes the file on each failing path, but leaves stdin open since it was not opened here.
    // Callers turn errno into text before the call, so the close cannot change the reason.
    auto fail = [&](const std::string& why) -> engine::Failure {
        if (fd >= 0 && !fromStdin) ::close(fd);
        return engine::Fail("cannot read the script " +
                            (fromStdin ? std::string("from stdin") : path) + ": " + why);
    };
    if (fd < 0) return fail(std::strerror(errno));
    std::string text;
    // A file's size is known: read it into one buffer, so its text costs its size once.
    struct stat st {};
    // Only a regular file reports a useful size; a pipe or device just grows the string. The
    // reservation is capped at maxBytes, so a huge file is not given its full size before being
    // refused.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        text.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char chunk[1 << 16];
    for (;;) {
        // A read may return less than asked for, so only 0 means the end.
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data came; it is tried again.
            if (errno == EINTR) continue;
            return fail(std::strerror(errno));
        }
        // text never exceeds maxBytes, so the subtraction cannot wrap. With a limit of 10 and 8
        // bytes held, 2 more fit and 3 fail.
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
    // Goes round again for blank lines and comments, so a caller sees only commands or the end.
    while (!done_) {
        const size_t nl = rest_.find('\n');
        // Without a newline nl is npos and the line is all that remains. "a\nb\n" gives two lines,
        // because nothing is left after the second newline.
        const std::string_view line = rest_.substr(0, nl);
        rest_ = nl == std::string_view::npos ? std::string_view{} : rest_.substr(nl + 1);
        // The text after the last newline is a line only when it holds something.
        done_ = rest_.empty();
        // Counts skipped lines too, so the number in an error matches the line in the file.
        ++lineNo_;
        std::string why;
        std::optional<ScriptCommand> c = ParseLine(line, lineNo_, why);
        if (c && why.empty()) why = CheckStoreOrder(*c);
        if (!why.empty()) {
            error_ = "line " + std::to_string(lineNo_) + ": " + why;
            // Reading stops for good: later calls return nullopt and error_ keeps the first bad
            // line.
            done_ = true;
            return std::nullopt;
        }
        if (c) return c;
    }
    return std::nullopt;
}

std::string ScriptReader::CheckStoreOrder(const ScriptCommand& c) {
    if (c.kind != CommandKind::Store) {
        // Blank lines and comments never get here, so they may stand between or before store
        // lines.
        pastStore_ = true;
        return {};
    }
    if (pastStore_)
        return "store lines give the store a run starts from: they go before every other line";
    const bool empty = c.text.empty();
    // Refuses store empty after a key or after another store empty, and a key after store empty.
    // The two forms therefore never mix in one script.
    if (empty ? !storeKeys_.empty() || startsEmpty_ : startsEmpty_)
        return "store empty starts from no stored values: it takes no other store line";
    startsEmpty_ = empty;
    // insert reports false for a key already in the set; without this test the later value would
    // silently replace the earlier one in CheckScript.
    if (!empty && !storeKeys_.insert(c.text).second) return "store " + c.text + " is given twice";
    return {};
}

std::string ScriptWord(std::string_view text) {
    // Empty text has to be quoted to be seen at all. A leading quote would be read as the start of
    // quoted text, and a leading # makes a comment when it opens a line.
    bool plain = !text.empty() && text.front() != '"' && text.front() != '#';
    // The cast matters where char is signed: bytes of 0x80 and up would be negative and fail the
    // test, though UTF-8 text may stay unquoted.
    for (char ch : text) plain = plain && static_cast<unsigned char>(ch) > ' ' && ch != 0x7f;
    return plain ? std::string(text) : ScriptQuoted(text);
}

// The inverse of WordOrQuoted, which reads the result back to the same bytes. Newlines must be
// escaped because ScriptReader cuts lines before it looks at quotes.
std::string ScriptQuoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char ch : text) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7f) {
            out += "\\x";
            // High half first, then low: byte 27 gives 1 and 11, written \x1b.
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += ch;
        }
    }
    return out + '"';
}

engine::Result<std::vector<ScriptCommand>> ParseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    ScriptReader reader(text);
    while (auto c = reader.Next()) commands.push_back(std::move(*c));
    // The loop ends alike at the end of the script and at a bad line; only error() tells them
    // apart. Commands read before a bad line are dropped.
    if (!reader.error().empty()) return engine::Fail(reader.error());
    return commands;
}

engine::Result<ScriptCheck> CheckScript(std::string_view text) {
    ScriptCheck check;
    ScriptReader reader(text);
    while (auto c = reader.Next()) {
        if (c->kind == CommandKind::WaitFor) check.waitsForLines = true;
        if (c->kind != CommandKind::Store) continue;
        // Made for store empty as well, so an empty table means "start with nothing stored", while
        // no table means the script said nothing about the store.
        if (!check.startingStore) check.startingStore.emplace();
        if (!c->text.empty()) (*check.startingStore)[c->text] = std::move(c->storeValue);
    }
    if (!reader.error().empty()) return engine::Fail(reader.error());
    return check;
}

}  // namespace session
