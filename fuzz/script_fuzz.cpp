// Feeds arbitrary text to the script reader: it must never crash or trip a sanitizer, a bad
// script names a line it has, and the check before a run agrees with the commands it then reads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/session/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    auto parsed = session::ParseScript(text);
    auto checked = session::CheckScript(text);
    if (checked.ok() != parsed.ok() || checked.error() != parsed.error()) std::abort();
    if (!parsed) {
        const std::string& error = parsed.error();
        int line = 0;
        if (error.rfind("line ", 0) != 0) std::abort();
        for (size_t i = 5; i < error.size() && error[i] != ':'; ++i)
            line = line * 10 + (error[i] - '0');
        if (line < 1 || line > lines) std::abort();
        return 0;
    }
    bool waits = false;
    int previous = 0;
    for (const session::ScriptCommand& c : *parsed) {
        if (c.line <= previous || c.line > lines) std::abort();
        previous = c.line;
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.frames < 0) std::abort();
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y)) std::abort();
        const bool needsText = c.kind == session::CommandKind::WaitFor ||
                               c.kind == session::CommandKind::Tap ||
                               c.kind == session::CommandKind::Screenshot ||
                               c.kind == session::CommandKind::ExpectStore;
        if (needsText && c.text.empty()) std::abort();
        waits = waits || c.kind == session::CommandKind::WaitFor;
    }
    if (checked->waitsForLines != waits) std::abort();
    return 0;
}
