#pragma once
// `voltrun play`: a session driven by a script or a bot until a limit, its log, report,
// analytics and sounds files written, headless or on a platform that draws (the window).
#include <ostream>

#include "app/session/platform.h"
#include "app/session/play_options.h"

namespace session {

// Exit status: 0 done, 1 a script expectation failed, a store could not be used or progress
// stayed unsaved, 2 bad input.
// With a platform, a run with no script, bot or limit plays until it is closed.
int Play(const PlayOptions& options, std::ostream& out, std::ostream& err,
         Platform* platform = nullptr);

// Reads options.tuningPath into options.tuning (once). Returns 0, or 2 with each of the file's
// problems on its own line in err.
int ReadPlayTuning(PlayOptions& options, std::ostream& err);

}  // namespace session
