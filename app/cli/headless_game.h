#pragma once
// The headless game: builds the game scene, runs frames of exactly 1/60 s, drives a script,
// and reports the levels played.
#include <ostream>

#include "app/cli/play_options.h"

namespace cli {

// Exit status: 0 done, 1 a script expectation failed or a store could not be used, 2 bad input.
int RunHeadless(const PlayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli
