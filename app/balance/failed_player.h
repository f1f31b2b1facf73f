#pragma once
// What the balance says of a player whose process failed.
#include <string>
#include <vector>

#include "app/balance/child_processes.h"

namespace balance {

// The last count lines of text, whole.
std::string LastLines(const std::string& text, size_t count);

// "voltrun balance: WHO failed (exit status N)" and the last lines the player wrote to stderr,
// or, when an earlier player wrote the same (said holds those texts), a pointer to it: many
// players failing alike say it once.
std::string FailedPlayerText(const std::string& who, const ChildResult& result,
                             const std::string& errors, std::vector<std::string>& said);

}  // namespace balance
