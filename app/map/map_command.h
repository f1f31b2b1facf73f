#pragma once
// `voltrun map`: a level's road from above as a PNG, or a strip of levels side by side.
#include <ostream>
#include <string>
#include <vector>

namespace levelmap {

// Status 0 when the picture is written; 2 for a bad command line; 1 when there is no GL to
// draw with, a level cannot be built or the file cannot be written (one line on `err` each).
int RunMapCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace levelmap
