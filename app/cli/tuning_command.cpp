/*
 * Prints a tuning as JSON or checks a tuning file, returning 0 or 2. Both commands read a file
 * through session::ReadTuningFile, so dump with a file refuses what check refuses, in the same
 * words.
 */
#include "app/cli/tuning_command.h"

#include <sstream>

#include "app/session/tuning_file.h"

namespace cli {

namespace {

constexpr const char* kUsageText =
    "usage: voltrun tuning dump [--tuning FILE]   print the whole tuning as JSON (> t.json)\n"
    "       voltrun tuning check FILE             check a tuning file for voltrun play --tuning\n";

int Usage(std::ostream& err, const std::string& why) {
    err << "voltrun: " << why << '\n' << kUsageText;
    return 2;
}

// Each problem on its own line, as voltrun play says them.
int Refused(std::ostream& err, const std::string& problems) {
    // Splits on newlines so that every problem gets the prefix; a newline at the end adds no blank
    // line.
    std::istringstream lines(problems);
    for (std::string line; std::getline(lines, line);) err << "voltrun: " << line << '\n';
    return 2;
}

}  // namespace

int RunTuningCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // Help is recognised only as the sole argument; "dump --help" is a usage error.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsageText;
        return 0;
    }
    if (args.empty()) return Usage(err, "missing command");
    if (args[0] == "dump") {
        // Without a file this default-constructed tuning is what gets printed.
        game::Tuning tuning;
        // The file must be its own argument: "--tuning=FILE" makes two arguments in all and falls
        // to the usage error.
        if (args.size() == 3 && args[1] == "--tuning" && !args[2].empty()) {
            auto read = session::ReadTuningFile(args[2]);
            if (!read) return Refused(err, read.error());
            tuning = *read;
        } else if (args.size() != 1) {
            return Usage(err, "dump takes no arguments but --tuning FILE");
        }
        out << session::TuningText(tuning);
        return 0;
    }
    if (args[0] == "check") {
        if (args.size() != 2 || args[1].empty()) return Usage(err, "check needs one FILE");
        auto read = session::ReadTuningFile(args[1]);
        if (!read) return Refused(err, read.error());
        out << "voltrun: " << args[1] << " is a valid tuning\n";
        return 0;
    }
    return Usage(err, "unknown command '" + args[0] + "'");
}

}  // namespace cli
