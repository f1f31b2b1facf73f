// voltrun: play in a window or headless, scripts and the store tool.
#include <iostream>
#include <string>
#include <vector>

#ifndef VOLTRUN_NO_STORE_TOOL
#include <unistd.h>

#include "app/balance/balance_command.h"
#include "app/cli/store_command.h"
#endif
#include "app/cli/tuning_command.h"
#include "app/session/play.h"
#include "app/session/play_options.h"
#ifdef VOLTRUN_WINDOW
#include "app/desktop/window_platform.h"
#endif
#ifdef VOLTRUN_MAP
#include "app/map/map_command.h"
#endif

namespace {
const char* kUsage =
    "usage: voltrun play [options]     play the game (see voltrun play --help)\n"
    "       voltrun store COMMAND ...  dump | get KEY | set KEY int|float|string VALUE | delete "
    "KEY | reset\n"
    "                                  [--store FILE] (see voltrun store --help)\n"
    "       voltrun balance --players K --levels N --out DIR ...\n"
    "                                  simulated players' economy, plotted (voltrun balance -h)\n"
    "       voltrun tuning COMMAND ... dump [--tuning FILE] | check FILE\n"
    "                                  (see voltrun tuning --help)\n"
#ifdef VOLTRUN_MAP
    "       voltrun map --level N | --levels A-B --out FILE.png\n"
    "                                  a level's road from above (see voltrun map --help)\n"
#endif
    "       voltrun help               this text\n";
}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << kUsage;
        return 2;
    }
    std::string command = args.front();
    args.erase(args.begin());
    if (command == "help" || command == "--help" || command == "-h") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "store") {
#ifdef VOLTRUN_NO_STORE_TOOL
        // Its stores are SQLite files, and this build has no SQLite.
        std::cerr << "voltrun: the store tool is not in this build; use the native voltrun\n";
        return 2;
#else
        if (args.size() == 1 && args[0] == "-h") args[0] = "--help";
        return cli::RunStoreCommand(args, std::cout, std::cerr);
#endif
    }
    if (command == "balance") {
#ifdef VOLTRUN_NO_STORE_TOOL
        // Its players are child processes of the native executable.
        std::cerr << "voltrun: balance runs are not in this build; use the native voltrun\n";
        return 2;
#else
        return balance::RunBalanceCommand(args, std::cout, std::cerr, ::isatty(2) != 0);
#endif
    }
    if (command == "tuning") return cli::RunTuningCommand(args, std::cout, std::cerr);
#ifdef VOLTRUN_MAP
    if (command == "map") return levelmap::RunMapCommand(args, std::cout, std::cerr);
#endif
    if (command != "play") {
        std::cerr << "voltrun: unknown command '" << command << "'\n" << kUsage;
        return 2;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << session::PlayUsage();
        return 0;
    }
    // No options at all: the log in colour (and, headless, a short game).
    bool bare = args.empty();
    auto parsed = session::ParsePlayOptions(args);
    if (!parsed) {
        std::cerr << "voltrun: " << parsed.error() << '\n' << session::PlayUsage();
        return 2;
    }
    session::PlayOptions& options = *parsed;
    if (bare) options.color = true;
    // A bad tuning file is refused before a window opens.
    if (int status = session::ReadPlayTuning(options, std::cerr); status != 0) return status;
#ifdef VOLTRUN_WINDOW
    // Without --headless the window opens where there is a display (else headless, said so).
    if (!options.headless) return desktop::RunWindowed(options, std::cout, std::cerr);
#endif
    return session::Play(options, std::cout, std::cerr);
}
