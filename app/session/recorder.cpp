/*
 * Writes a session to a stream as script lines, and puts a recording's starting store back before
 * a replay. Time is kept as a count: EndFrame adds one, and the next line written is preceded by
 * "frames N" for the frames since the last. Begin comes first, each event goes in before the
 * EndFrame of the frame it is meant for, and End comes last to write the remaining count. Stream
 * failures are looked for after a flush and kept in status_.
 */
#include "app/session/recorder.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "app/session/script.h"
#include "engine/engine.h"
#include "engine/log/log.h"

namespace session {

namespace {

// Null makes Input leave the event out, so a key that gains a use in the game needs its name here,
// or its presses go missing from recordings.
const char* KeyName(engine::Key k) {
    switch (k) {
        case engine::Key::L:
            return "L";
        case engine::Key::W:
            return "W";
        case engine::Key::Escape:
            return "Escape";
        case engine::Key::Space:
            return "Space";
        case engine::Key::Return:
            return "Return";
        default:
            return nullptr;
    }
}

// The float's shortest text reads back as the very same float.
std::string Pixels(engine::Vec2 p) {
    return engine::FormatFloat(p.x) + " " + engine::FormatFloat(p.y);
}

std::string InsetsText(const engine::ScreenInsets& in) {
    return std::to_string(in.top) + " " + std::to_string(in.bottom) + " " +
           std::to_string(in.left) + " " + std::to_string(in.right);
}

}  // namespace

std::string StoreLine(const std::string& key, const engine::StoreValue& v) {
    std::string line = "store " + ScriptWord(key) + " ";
    switch (v.type) {
        case engine::StoreType::Int:
            return line + "int " + std::to_string(v.i);
        // The FLT_MAX test precedes the cast, as casting a finite double beyond float's range is
        // undefined. A stored 0.1f survives the round trip and is written "float 0.1"; the double
        // 0.1 changes in it and becomes "double 0.1". Infinities and NaN go out as floats.
        case engine::StoreType::Float: {
            // A float's text would read back as a double apart from it ("0.1"), so a value
            // that only a double holds says so.
            const bool isFloat =
                !std::isfinite(v.f) || (std::fabs(v.f) <= static_cast<double>(FLT_MAX) &&
                                        static_cast<double>(static_cast<float>(v.f)) == v.f);
            return line + (isFloat ? "float " + engine::FormatFloat(static_cast<float>(v.f))
                                   : "double " + engine::FormatDouble(v.f));
        }
        case engine::StoreType::String:
            return line + "string " + ScriptQuoted(v.s);
    }
    return line;
}

// `origin` and `replay` are pasted into # lines, so a line break in either would put its remainder
// into the script itself.
std::string RecordingHeader(std::string_view origin, std::string_view replay,
                            const engine::StoreTable& store, int screenWidth, int screenHeight,
                            const engine::ScreenInsets& safeArea) {
    std::string text = "# A session played in " + std::string(origin) +
                       ", recorded frame by frame. Replay it with\n#   " + std::string(replay) +
                       "\n# into a new store (or --memory-store): the store lines below are the "
                       "progress it started from.\n";
    if (store.empty()) text += "store empty\n";
    for (const auto& [key, value] : store) text += StoreLine(key, value) + '\n';
    text += "screen " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) + '\n';
    if (safeArea != engine::ScreenInsets{}) text += "safe-area " + InsetsText(safeArea) + '\n';
    return text;
}

engine::Status PutStartingStore(engine::StoreBackend& backend, const engine::StoreTable& start) {
    const engine::StoreTable now = backend.Load();
    // Equality comes first, so a store that already matches passes without a write, including when
    // both are empty.
    if (now == start) return {};
    if (!now.empty())
        return engine::Fail("it holds other progress (" + std::to_string(now.size()) +
                            " keys); replay into a new --store file or --memory-store");
    // The changes point at the keys and values inside `start`, so the loop must bind by reference
    // and `start` must outlive the Commit.
    engine::StoreChanges changes;
    for (const auto& [key, value] : start) changes.push_back({&key, &value});
    if (!backend.Commit(changes, true))
        return engine::Fail("it cannot be written: " + backend.LastFailure().why);
    return {};
}

void Recorder::Begin(engine::Engine& eng) {
    out_ << RecordingHeader(origin_, replay_, eng.store().Entries(), eng.screenWidth(),
                            eng.screenHeight(), eng.safeAreaInsets());
    // The header bypasses Write, so the flag is set by hand; the first EndFrame then flushes it.
    wrote_ = true;
}

void Recorder::Input(const PlatformInput& e) {
    const std::string finger = std::to_string(e.finger);
    switch (e.kind) {
        case PlatformInput::Kind::Down:
            Write("input touch " + finger + " " + Pixels(e.position));
            break;
        case PlatformInput::Kind::Move:
            Write("input move " + finger + " " + Pixels(e.position));
            break;
        case PlatformInput::Kind::Up:
            Write("input release " + finger);
            break;
        case PlatformInput::Kind::Cancel:
            Write("input cancel " + finger);
            break;
        case PlatformInput::Kind::KeyDown:
        case PlatformInput::Kind::KeyUp:
            // Keys the game has no name for never reach it.
            if (const char* name = KeyName(e.key))
                Write(std::string(e.kind == PlatformInput::Kind::KeyDown ? "input key-down "
                                                                         : "input key-up ") +
                      name);
            break;
    }
}

void Recorder::Focus(bool focused) {
    Write(focused ? "focus on" : "focus off");
}

void Recorder::Pause(bool paused) {
    Write(paused ? "pause" : "resume");
}

void Recorder::Quit() {
    Write("quit");
}

void Recorder::Screen(int width, int height) {
    Write("screen " + std::to_string(width) + " " + std::to_string(height));
}

void Recorder::SafeArea(const engine::ScreenInsets& insets) {
    Write("safe-area " + InsetsText(insets));
}

// The text goes out as it is with a line break added, so it has to be one complete script line.
void Recorder::Line(std::string_view line) {
    Write(line);
}

// With chunks of 60, the 60th quiet frame writes "frames 60" and flushes it in the same call,
// which is why FlushFrames runs before wrote_ is tested. Quiet frames in between do not touch the
// stream.
void Recorder::EndFrame() {
    ++idleFrames_;
    if (chunkFrames_ > 0 && idleFrames_ >= chunkFrames_) FlushFrames();
    if (!wrote_) return;
    wrote_ = false;
    out_.flush();
    Check();
}

void Recorder::End() {
    FlushFrames();
    out_.flush();
    Check();
}

// Only the first failure is kept. It must run right after the flush, before another call can
// change errno.
void Recorder::Check() {
    // The stream keeps no reason; the write that failed left it in errno.
    if (!out_ && status_) status_ = engine::Fail(std::strerror(errno));
}

// Leaves the count as it is, so the recording itself still gets these frames with its next line.
std::string Recorder::PendingFrames() const {
    return idleFrames_ > 0 ? "frames " + std::to_string(idleFrames_) + '\n' : std::string();
}

// Writes nothing for a count of zero, so events given for the same frame stand on consecutive
// lines.
void Recorder::FlushFrames() {
    if (idleFrames_ == 0) return;
    out_ << "frames " << idleFrames_ << '\n';
    idleFrames_ = 0;
    wrote_ = true;
}

// The frames already played go out before the line: a touch after 7 quiet frames gives "frames 7",
// then "input touch ...". Reversed, the replay would touch 7 frames early.
void Recorder::Write(std::string_view line) {
    FlushFrames();
    out_ << line << '\n';
    wrote_ = true;
}

}  // namespace session
