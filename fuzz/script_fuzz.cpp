// Feeds arbitrary text to the script reader: it must never crash or trip a sanitizer, a bad
// script names a line it has, and the check before a run agrees with the commands it then reads.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/cli/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    cli::ScriptParse parsed = cli::ParseScript(text);
    cli::ScriptCheck checked = cli::CheckScript(text);
    if (checked.error != parsed.error) std::abort();
    if (!parsed.error.empty()) {
        int line = 0;
        if (parsed.error.rfind("line ", 0) != 0 || !parsed.commands.empty()) std::abort();
        for (size_t i = 5; i < parsed.error.size() && parsed.error[i] != ':'; ++i)
            line = line * 10 + (parsed.error[i] - '0');
        if (line < 1 || line > lines) std::abort();
        return 0;
    }
    bool waits = false;
    int previous = 0;
    for (const cli::ScriptCommand& c : parsed.commands) {
        if (c.line <= previous || c.line > lines) std::abort();
        previous = c.line;
        if (!std::isfinite(c.seconds) || c.seconds < 0 || c.frames < 0) std::abort();
        if (!std::isfinite(c.position.x) || !std::isfinite(c.position.y)) std::abort();
        const bool needsText =
            c.kind == cli::CommandKind::WaitFor || c.kind == cli::CommandKind::Tap ||
            c.kind == cli::CommandKind::Screenshot || c.kind == cli::CommandKind::ExpectStore;
        if (needsText && c.text.empty()) std::abort();
        waits = waits || c.kind == cli::CommandKind::WaitFor;
    }
    if (checked.waitsForLines != waits) std::abort();
    return 0;
}
