#pragma once
// `voltrun tuning`: the tuning file a designer starts from, and a check of one they wrote.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args are what follows `voltrun tuning`:
//   dump [--tuning FILE]   the whole tuning as JSON: the shipped values, or FILE's over them
//   check FILE             says whether FILE would be taken by voltrun play --tuning
// Exit codes: 0 done (a valid file), 2 a usage error or a file that would be refused.
int RunTuningCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
