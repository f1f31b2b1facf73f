/*
 * Turns the per-level statistics into two fixed-width text tables with a group of three columns
 * per tuning: the most failed levels, then a sample of levels with the median money. Both tables
 * share the header lambda and the same widths, 7 for the level, then 2 spaces and 20 + 8 + 8 per
 * tuning. A width changed in one place must therefore change in the header, in both kinds of row
 * and in the 36-wide dash for a level without tries.
 */
#include "app/balance/summary_table.h"

#include <algorithm>
#include <cstdio>

namespace balance {

namespace {

constexpr size_t kHardest = 5;
constexpr size_t kCurvePoints = 10;

std::string Cell(const char* format, double v) {
    char text[48];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

// Right-aligns by adding spaces in front; longer text is kept whole and would push the columns
// after it.
std::string Padded(std::string s, size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

// Returns s.figures.size() when the name is not there, so the caller must check the index before
// using it.
size_t FigureIndex(const TuningStats& s, const char* name) {
    const auto at = std::find(s.figures.begin(), s.figures.end(), name);
    return static_cast<size_t>(at - s.figures.begin());
}

}  // namespace

std::string SummaryText(const LevelsTable& table, const std::vector<TuningStats>& stats) {
    std::string out;
    size_t levels = 0;
    for (const TuningStats& s : stats) levels = std::max(levels, s.levels.size());
    // Past this point stats is not empty and levels is at least 1, which stats.front() and levels
    // - 1 below rely on.
    if (levels == 0) return "no level was finished\n";
    auto header = [&](const char* a, const char* b, const char* c) {
        std::string h = "  level";
        for (const std::string& t : table.tunings) {
            std::string name = t.size() > 12 ? t.substr(0, 12) : t;
            h += "  " + Padded(name + " " + a, 20) + Padded(b, 8) + Padded(c, 8);
        }
        return h + '\n';
    };

    // Hardest first: fails per try, across the tunings compared (the first one's order).
    std::vector<size_t> order;
    const TuningStats& first = stats.front();
    for (size_t l = 0; l < first.levels.size(); ++l)
        if (first.levels[l].fails > 0) order.push_back(l);
    // Equal fail rates keep their level order because the sort is stable. 3 fails in 4 tries
    // (0.75) come before 5 in 10 (0.5).
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const LevelStats& x = first.levels[a];
        const LevelStats& y = first.levels[b];
        return static_cast<double>(x.fails) / x.attempts >
               static_cast<double>(y.fails) / y.attempts;
    });
    if (order.size() > kHardest) order.resize(kHardest);
    if (order.empty()) {
        out += "no level was failed\n";
    } else {
        out += "levels players fail most:\n" + header("fails", "tries", "ended");
        for (size_t l : order) {
            std::string line = Padded(std::to_string(l + 1), 7);
            for (const TuningStats& s : stats) {
                if (l >= s.levels.size() || s.levels[l].attempts == 0) {
                    line += "  " + Padded("-", 36);
                    continue;
                }
                const LevelStats& ls = s.levels[l];
                // With 12 tries, 3 fails and 8 players this prints 25 % and 1.50 tries per player.
                line += "  " + Padded(Cell("%.0f %%", 100.0 * ls.fails / ls.attempts), 20) +
                        Padded(Cell("%.2f", static_cast<double>(ls.attempts) / ls.players), 8) +
                        Padded(std::to_string(ls.endedHere), 8);
            }
            out += line + '\n';
        }
    }

    out += "money per level (median after the level, players' last try):\n" +
           header("money", "win %", "players");
    std::vector<size_t> curve;
    // Rounds up, so the sample has at most ten levels plus the last one: 95 levels give (95 + 9) /
    // 10 = 10, hence levels 1, 11 and so on to 91, and 95 is added.
    const size_t step = std::max<size_t>(1, (levels + kCurvePoints - 1) / kCurvePoints);
    for (size_t l = 0; l < levels; l += step) curve.push_back(l);
    if (curve.back() != levels - 1) curve.push_back(levels - 1);
    for (size_t l : curve) {
        std::string line = Padded(std::to_string(l + 1), 7);
        for (const TuningStats& s : stats) {
            if (l >= s.levels.size() || s.levels[l].attempts == 0) {
                line += "  " + Padded("-", 36);
                continue;
            }
            const LevelStats& ls = s.levels[l];
            // A tuning without this figure shows 0.
            const size_t money = FigureIndex(s, "money_after");
            const double median = money < ls.figures.size() ? ls.figures[money].p50 : 0;
            line += "  " + Padded(Cell("%.0f", median), 20) +
                    Padded(Cell("%.0f", 100.0 * ls.wins / ls.attempts), 8) +
                    Padded(std::to_string(ls.players), 8);
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace balance
