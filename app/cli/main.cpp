// voltrun: headless play, scripts and the store tool.
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/headless_game.h"
#include "app/cli/play_options.h"
#include "app/cli/store_command.h"

namespace {
const char* kUsage =
    "usage: voltrun play [options]     play the game (see voltrun play --help)\n"
    "       voltrun store COMMAND ...  dump | get KEY | set KEY int|float|string VALUE | delete "
    "KEY | reset\n"
    "                                  [--store FILE]\n";
}

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "store") return cli::RunStoreCommand(args, std::cout, std::cerr);
    if (command != "play") {
        std::cerr << "voltrun: unknown command '" << command << "'\n" << kUsage;
        return 2;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << cli::PlayUsage();
        return 0;
    }
    // No options at all: a short headless game with its log in colour.
    bool bare = args.empty();
    cli::ParseResult parsed = cli::ParsePlayOptions(args);
    if (!parsed.error.empty()) {
        std::cerr << "voltrun: " << parsed.error << '\n' << cli::PlayUsage();
        return 2;
    }
    if (bare) {
        parsed.options.headless = true;
        parsed.options.color = true;
    }
    // Only the headless front end exists so far; every play runs it.
    return cli::RunHeadless(parsed.options, std::cout, std::cerr);
}
