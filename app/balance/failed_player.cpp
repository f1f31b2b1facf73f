/*
 * Words the message for a failed player, quoting the end of its stderr text once and pointing back
 * to it when a later player wrote exactly the same.
 */
#include "app/balance/failed_player.h"

#include <algorithm>

namespace balance {

// A closing newline ends the last line and does not start another: for "a\nb\nc\n" and 2, at goes
// 5, 3, 1 and the result is "b\nc\n". A text with fewer lines comes back whole.
std::string LastLines(const std::string& text, size_t count) {
    size_t at = text.size();
    if (at > 0 && text[at - 1] == '\n') --at;
    for (size_t n = 0; n < count && at > 0; ++n) {
        at = text.rfind('\n', at - 1);
        if (at == std::string::npos) return text;
    }
    return text.substr(at == 0 ? 0 : at + 1);
}

std::string FailedPlayerText(const std::string& who, const ChildResult& result,
                             const std::string& errors, std::vector<std::string>& said) {
    std::string text = "voltrun balance: " + who + " failed";
    if (!result.error.empty()) text += ": " + result.error;
    if (result.signal) text += " (signal " + std::to_string(result.signal) + ")";
    if (result.exitStatus > 0) text += " (exit status " + std::to_string(result.exitStatus) + ")";
    // Compares whole texts, not just the lines quoted.
    if (std::find(said.begin(), said.end(), errors) != said.end())
        return text + ", saying what a player above said\n";
    said.push_back(errors);
    text += '\n' + LastLines(errors, 20);
    if (!errors.empty() && errors.back() != '\n') text += '\n';
    return text;
}

}  // namespace balance
