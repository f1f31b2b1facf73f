#pragma once
// `voltrun store`: look at and edit the stored settings file from a shell.
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// args are what follows `voltrun store`:
//   dump | get KEY | set KEY int|float|string VALUE | delete KEY | reset   [--store FILE]
// Exit codes: 0 done, 1 missing key or unusable store (a damaged file is never modified),
// 2 usage error or a value that does not parse as its type.
int RunStoreCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace cli
