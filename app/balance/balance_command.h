#pragma once
// `voltrun balance`: plays simulated players, each a headless child `voltrun play` of this
// executable on a memory store, a few at a time, and writes DIR/levels.csv, DIR/report.html
// and a summary table. Exit status: 0 done, 1 a player failed or a file could not be written,
// 2 a usage error.
#include <ostream>
#include <string>
#include <vector>

namespace balance {

// progressBar: err is a terminal, so a bar redrawn in place (else a line per player).
int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool progressBar);

}  // namespace balance
