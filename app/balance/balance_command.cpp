/*
 * Carries out the balance subcommand: it checks the options, tuning files and plotting library,
 * then starts one child process per tuning and player and gathers what they wrote. Players and
 * jobs are two lists with a shared index, which also picks out a child's result and its files in
 * the work folder. The children's CSV texts go into one LevelsTable, from which levels.csv, the
 * page and the summary are made. Replotting skips the playing and joins at the last stage, with
 * the table read from disk. A run's results are written only if no player failed.
 */
#include "app/balance/balance_command.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/balance/balance_options.h"
#include "app/balance/child_processes.h"
#include "app/balance/failed_player.h"
#include "app/balance/levels_table.h"
#include "app/balance/report_page.h"
#include "app/balance/summary_table.h"
#include "app/session/tuning_file.h"

namespace balance {

namespace {

namespace fs = std::filesystem;

struct Player {
    int tuning = 0;
    int number = 0;  // from 1
    const session::BotProfile* profile = nullptr;
    uint64_t seed = 0;
};

// Players' seeds from the run's: neighbours in number play unrelated games.
uint64_t PlayerSeed(uint64_t seed, int player) {
    // The tuning takes no part, so player 3 has the same seed under both tunings and the two can
    // be compared. The arithmetic wraps modulo 2^64 and each step can be undone (odd multipliers,
    // xor with a right shift), so two player numbers of one run cannot share a seed.
    uint64_t z = seed + 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(player);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A file that cannot be opened reads as an empty text, which AddPlayerRows refuses when it stands
// for a player's rows.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a disk that fills up at the end still shows in the state
    // tested next.
    out.close();
    return static_cast<bool>(out);
}

// Rounds to the nearest second, and minutes are not carried into hours: 59.6 gives 1:00, 3725
// gives 62:05.
std::string Clock(double seconds) {
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

// The system counts only children that have ended and been waited for, so one run's share is the
// difference between a reading before the first start and one after the last child is collected.
double ChildrenCpuSeconds() {
    rusage use{};
    ::getrusage(RUSAGE_CHILDREN, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The page and the summary, from the rows.
int WriteResults(const LevelsTable& table, const ChartLibrary& library, const fs::path& dir,
                 const std::string& title, std::ostream& out, std::ostream& err) {
    const std::vector<TuningStats> stats = LevelStatsOf(table);
    const fs::path page = dir / "report.html";
    if (!WriteText(page, ReportPage(table, stats, library, title))) {
        err << "voltrun balance: cannot write " << page.string() << '\n';
        return 1;
    }
    out << SummaryText(table, stats);
    return 0;
}

std::vector<std::string> TuningLabels(const BalanceOptions& o) {
    std::vector<std::string> labels{o.tuning.empty() ? "shipped"
                                                     : fs::path(o.tuning).filename().string()};
    if (!o.vs.empty()) {
        std::string vs = fs::path(o.vs).filename().string();
        if (vs == labels[0]) vs += " (vs)";
        labels.push_back(vs);
    }
    return labels;
}

}  // namespace

int RunBalanceCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                      bool progressBar) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << BalanceUsage();
        return 0;
    }
    auto parsed = ParseBalanceOptions(args);
    if (!parsed) {
        err << "voltrun balance: " << parsed.error() << '\n' << BalanceUsage();
        return 2;
    }
    const BalanceOptions& o = *parsed;
    // A bad tuning would fail every player alike: refuse it once, before anyone plays.
    for (const std::string* file : {&o.tuning, &o.vs}) {
        if (file->empty()) continue;
        if (fs::is_directory(*file)) {
            err << "voltrun balance: cannot read the tuning file " << *file << '\n';
            return 2;
        }
        auto read = session::ReadTuningFile(*file);
        if (!read) {
            // The error may run over several lines; each gets the command's prefix.
            std::istringstream lines(read.error());
            for (std::string line; std::getline(lines, line);)
                err << "voltrun balance: " << line << '\n';
            return 2;
        }
    }
    // The page needs the plotting library: find out before anything is played.
    auto library = FindChartLibrary();
    if (!library) {
        err << "voltrun balance: " << library.error() << '\n';
        return 1;
    }
    // Placed after the library check because replotting draws the page too, and before anything
    // that creates or clears folders.
    if (!o.replotDir.empty()) {
        const fs::path dir = o.replotDir;
        auto table = ReadLevelsCsv((dir / "levels.csv").string());
        if (!table) {
            err << "voltrun balance: " << table.error() << '\n';
            return 1;
        }
        return WriteResults(*table, *library, dir, "Balance run " + dir.filename().string(), out,
                            err);
    }
    const std::string self = SelfExecutable();
    if (self.empty()) {
        err << "voltrun balance: cannot find this executable to start the players\n";
        return 1;
    }
    const fs::path dir = o.outDir;
    const fs::path work = dir / ".players";
    std::error_code ec;
    fs::create_directories(dir, ec);
    fs::remove_all(work, ec);
    // True comes back only when a folder was made, so the old one must be removed first. That also
    // keeps an earlier run's files from being read as this run's.
    if (!fs::create_directories(work, ec)) {
        err << "voltrun balance: cannot make the folder " << work.string() << ": " << ec.message()
            << '\n';
        return 1;
    }

    const std::vector<std::string> labels = TuningLabels(o);
    std::vector<Player> players;
    std::vector<ChildJob> jobs;
    for (int t = 0; t < static_cast<int>(labels.size()); ++t) {
        for (int p = 1; p <= o.players; ++p) {
            // Profiles go round by player number: with three of them, players 1 and 4 both take
            // the first, under either tuning.
            Player player{t, p, o.profiles[static_cast<size_t>(p - 1) % o.profiles.size()],
                          PlayerSeed(o.seed, p)};
            const std::string stem = "t" + std::to_string(t) + "_p" + std::to_string(p);
            ChildJob job;
            job.progressPath = (work / (stem + ".csv")).string();
            job.stderrPath = (work / (stem + ".err")).string();
            job.argv = {self,           "play",
                        "--headless",   "--memory-store",
                        "--bot",        "casual",
                        "--profile",    player.profile->name,
                        "--seed",       std::to_string(player.seed),
                        "--levels",     std::to_string(o.levels),
                        "--log",        "/dev/null",
                        "--levels-csv", job.progressPath};
            const std::string& tuning = t == 0 ? o.tuning : o.vs;
            if (!tuning.empty()) {
                job.argv.push_back("--tuning");
                job.argv.push_back(tuning);
            }
            // Both lists grow together; the callbacks and the loop over results rely on players[i]
            // describing jobs[i].
            players.push_back(player);
            jobs.push_back(std::move(job));
        }
    }

    const auto started = std::chrono::steady_clock::now();
    const double cpuBefore = ChildrenCpuSeconds();
    // Assumes that each player gets through its full count: 2 tunings of 10 players at 50 levels
    // make 20 jobs and 1000 levels.
    const size_t totalLevels = jobs.size() * static_cast<size_t>(o.levels);
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    auto describe = [&](const Player& p) {
        return "player " + std::to_string(p.number) + " (" + p.profile->name + ", seed " +
               std::to_string(p.seed) + ", tuning " + labels[static_cast<size_t>(p.tuning)] + ")";
    };
    auto finished = [&](size_t i, const ChildResult& r) {
        // With a bar, a line here would break into it. Failures wait for the loop over the
        // results, where the child's stderr text is at hand.
        if (progressBar || !r.ok()) return;
        err << "balance: " << describe(players[i]) << " done after " << Clock(elapsed()) << '\n';
    };
    auto tick = [&](const ChildProgress& p) {
        // The subtraction is unsigned, hence the comparison before it: 3 started and 40 lines give
        // 37 levels, while 3 started and 2 lines give 0. Capping at the total keeps the bar within
        // its width and the remaining count from wrapping.
        if (!progressBar) return;
        // Each started player's header line is not a level.
        const size_t done = p.lines > p.started ? std::min(totalLevels, p.lines - p.started) : 0;
        constexpr int kWidth = 30;
        // Rounds down: 250 of 1000 levels fill 7 of the 30 places.
        const int filled = static_cast<int>(kWidth * done / std::max<size_t>(1, totalLevels));
        std::string bar(static_cast<size_t>(filled), '#');
        bar.resize(kWidth, '.');
        std::string left = "--:--";
        // Scales the time spent by levels left over levels done: 20 s for 250 of 1000 gives 20 *
        // 750 / 250 = 60 s, shown as 1:00. With nothing done there is no rate to go by.
        if (done > 0)
            left = Clock(elapsed() * static_cast<double>(totalLevels - done) /
                         static_cast<double>(done));
        err << "\rbalance [" << bar << "] " << done << "/" << totalLevels << " levels, "
            << p.finished << "/" << jobs.size() << " players, " << left << " left " << std::flush;
    };
    // Blocks until the last child has ended, calling both callbacks on this thread, so they can
    // use the locals without locking.
    const std::vector<ChildResult> results = RunChildren(jobs, o.jobs, finished, tick);
    // Leaves the bar's line, so that what follows starts on a fresh one.
    if (progressBar) err << '\n';

    int status = 0;
    LevelsTable table;
    table.tunings = labels;
    std::vector<std::string> stopped;
    std::vector<std::string> said;  // the failed players' stderr texts
    // Goes by job order and not by who finished first, which gives the table its order of tuning,
    // then player.
    for (size_t i = 0; i < jobs.size(); ++i) {
        const ChildResult& r = results[i];
        const std::string errors = ReadText(jobs[i].stderrPath);
        if (!r.ok()) {
            err << FailedPlayerText(describe(players[i]), r, errors, said);
            status = 1;
            // One failure settles the exit status, but the loop goes on so that the other failed
            // players are reported in the same run.
            continue;
        }
        const std::string csv = ReadText(jobs[i].progressPath);
        if (engine::Status added = AddPlayerRows(table, players[i].tuning, players[i].number,
                                                 players[i].profile->name, players[i].seed, csv);
            !added) {
            err << "voltrun balance: " << describe(players[i]) << ": " << added.error() << '\n';
            status = 1;
            continue;
        }
        // A bot that could do nothing more stops its player early: the economy left it stuck.
        size_t rows = 0;
        for (char c : csv) rows += c == '\n';
        // The header is one of the counted newlines: 31 of them mean 30 levels, short of 50. Rows
        // were added above, so there is at least the header. Stopping early is reported but is not
        // a failure.
        if (rows - 1 < static_cast<size_t>(o.levels)) {
            stopped.push_back(describe(players[i]) + " stopped after " + std::to_string(rows - 1) +
                              " levels: " + LastLines(errors, 1));
        }
    }
    // Returns before anything is written, as the table may lack players or hold part of one's
    // rows. The work folder stays for inspection until the next run into the same DIR clears it.
    if (status != 0) {
        err << "voltrun balance: the players' files are kept in " << work.string() << '\n';
        return status;
    }
    // Written ahead of the page, so if the page fails the rows are on disk for --replot.
    if (!WriteText(dir / "levels.csv", LevelsCsvText(table))) {
        err << "voltrun balance: cannot write " << (dir / "levels.csv").string() << '\n';
        return 1;
    }
    std::string title = "Balance: " + std::to_string(o.players) + " players × " +
                        std::to_string(o.levels) + " levels, seed " + std::to_string(o.seed) +
                        ", tuning " + labels[0];
    if (labels.size() > 1) title += " vs " + labels[1];
    if (int written = WriteResults(table, *library, dir, title, out, err); written != 0)
        return written;
    // LastLines keeps a final newline where the child wrote one, so one is added only where it is
    // missing.
    for (const std::string& s : stopped) out << s << (s.empty() || s.back() != '\n' ? "\n" : "");
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "balance: %zu players, %zu levels in %.1f s (%.1f s of CPU), %d at a time\n",
                  jobs.size(), table.rows.size(), elapsed(), ChildrenCpuSeconds() - cpuBefore,
                  o.jobs);
    out << figures << "balance: " << (dir / "levels.csv").string() << ", "
        << (dir / "report.html").string() << '\n';
    // Reached only on success; from here on the rows live in levels.csv.
    fs::remove_all(work, ec);
    return 0;
}

}  // namespace balance
