/*
 * Holds the rows of a run and boils them down to figures per level. AddPlayerRows builds the table
 * from the children's CSV texts, LevelsCsvText writes it out with four columns about the run put
 * in front, and ReadLevelsCsv takes those columns off again, so both ways lead to the same kind of
 * table. LevelStatsOf then makes one TuningStats per label. It relies on a player's rows being in
 * the order played, since the later row of a level replaces the earlier.
 */
#include "app/balance/levels_table.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <sstream>

namespace balance {

namespace {

// Plain splitting with no quoting, so a comma inside a cell would make two. Empty cells are kept:
// "a,,b" gives three.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (;;) {
        const size_t comma = line.find(',', from);
        cells.push_back(line.substr(from, comma - from));
        if (comma == std::string::npos) return cells;
        from = comma + 1;
    }
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

constexpr int kFirstFigure = 2;  // after "level" and "result"

}  // namespace

engine::Status AddPlayerRows(LevelsTable& table, int tuning, int player, const std::string& profile,
                             uint64_t seed, const std::string& csv) {
    std::vector<std::string> lines = Lines(csv);
    if (lines.empty()) return engine::Fail("its levels file is empty");
    std::vector<std::string> header = SplitCells(lines[0]);
    // The first player added sets the columns; the others must match them in name and order, or
    // cells would land under the wrong heading.
    if (table.columns.empty()) table.columns = header;
    if (header != table.columns) return engine::Fail("its levels file has other columns");
    for (size_t i = 1; i < lines.size(); ++i) {
        LevelsTable::Row row;
        row.tuning = tuning;
        row.player = player;
        row.profile = profile;
        row.seed = std::to_string(seed);
        row.cells = SplitCells(lines[i]);
        // A short last line shows a child's file that was cut off. The rows before it are already
        // in the table, so after an error the caller must not use the table.
        if (row.cells.size() != header.size())
            return engine::Fail("its levels file's line " + std::to_string(i + 1) + " is cut");
        table.rows.push_back(std::move(row));
    }
    return {};
}

std::string LevelsCsvText(const LevelsTable& table) {
    std::string text = "tuning,player,profile,seed";
    for (const std::string& c : table.columns) text += "," + c;
    text += '\n';
    for (const LevelsTable::Row& r : table.rows) {
        // The index must be within table.tunings. The label is written in place of the number, and
        // reading gives numbers back by order of first appearance.
        text += table.tunings[static_cast<size_t>(r.tuning)] + "," + std::to_string(r.player) +
                "," + r.profile + "," + r.seed;
        for (const std::string& c : r.cells) text += "," + c;
        text += '\n';
    }
    return text;
}

engine::Result<LevelsTable> ReadLevelsCsv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return engine::Fail("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines = Lines(text.str());
    if (lines.empty()) return engine::Fail(path + " is empty");
    std::vector<std::string> header = SplitCells(lines[0]);
    // Six is the least that makes sense: the four columns about the run, then "level" and
    // "result".
    if (header.size() < 6 || header[0] != "tuning" || header[4] != "level")
        return engine::Fail(path + " is not a balance run's levels.csv (its header)");
    LevelsTable table;
    table.columns.assign(header.begin() + 4, header.end());
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells = SplitCells(lines[i]);
        if (cells.size() != header.size())
            return engine::Fail(path + ":" + std::to_string(i + 1) + ": " +
                                std::to_string(cells.size()) + " cells where the header has " +
                                std::to_string(header.size()));
        auto known = std::find(table.tunings.begin(), table.tunings.end(), cells[0]);
        // insert returns the new element's position, so the subtraction below stays right even if
        // the vector has moved.
        if (known == table.tunings.end()) known = table.tunings.insert(known, cells[0]);
        LevelsTable::Row row;
        row.tuning = static_cast<int>(known - table.tunings.begin());
        // A cell that is no number leaves player at 0.
        std::from_chars(cells[1].data(), cells[1].data() + cells[1].size(), row.player);
        row.profile = cells[2];
        row.seed = cells[3];
        row.cells.assign(cells.begin() + 4, cells.end());
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Expects ascending values and q from 0 to 1. For 10, 20, 30, 40 and q = 0.1, at is 0.3 and the
// result 10 + 10 * 0.3 = 13. At q = 1, high is held at the last index. No values give 0.
double Quantile(const std::vector<double>& sorted, double q) {
    if (sorted.empty()) return 0;
    const double at = q * static_cast<double>(sorted.size() - 1);
    const size_t low = static_cast<size_t>(at);
    const size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
}

std::vector<TuningStats> LevelStatsOf(const LevelsTable& table) {
    std::vector<TuningStats> out(table.tunings.size());
    const size_t figures =
        table.columns.size() > kFirstFigure ? table.columns.size() - kFirstFigure : 0;
    for (size_t t = 0; t < out.size(); ++t) {
        TuningStats& s = out[t];
        s.figures.assign(
            table.columns.begin() + std::min<size_t>(kFirstFigure, table.columns.size()),
            table.columns.end());
        // Each player's last try of each level, and the last row each player played.
        std::map<std::pair<int, int>, const LevelsTable::Row*> lastTry;  // (level, player)
        std::map<int, const LevelsTable::Row*> lastRow;                  // player
        auto levelOf = [](const LevelsTable::Row& r) {
            int n = 0;
            std::from_chars(r.cells[0].data(), r.cells[0].data() + r.cells[0].size(), n);
            return n;
        };
        for (const LevelsTable::Row& r : table.rows) {
            if (r.tuning != static_cast<int>(t)) continue;
            const int level = levelOf(r);
            // Level 0 is what levelOf gives for a cell that is no number; such rows are left out
            // of all figures.
            if (level < 1) continue;
            // Grows to the highest level met; a level in between that nobody played keeps its
            // zeros.
            if (s.levels.size() < static_cast<size_t>(level))
                s.levels.resize(static_cast<size_t>(level));
            LevelStats& l = s.levels[static_cast<size_t>(level - 1)];
            ++l.attempts;
            (r.cells[1] == "win" ? l.wins : l.fails) += 1;
            // Overwriting leaves the last try. A player who fails level 5 twice and then wins adds
            // 3 attempts, 2 fails and 1 win, but counts as one player, with the figures of the
            // win. The pointers hold because table.rows does not change here.
            lastTry[{level, r.player}] = &r;
            lastRow[r.player] = &r;
        }
        // Has to wait until the rows are through, when the number of levels is settled.
        for (LevelStats& l : s.levels) l.figures.resize(figures);
        std::vector<std::vector<std::vector<double>>> values(
            s.levels.size(), std::vector<std::vector<double>>(figures));
        for (const auto& [key, row] : lastTry) {
            const size_t level = static_cast<size_t>(key.first - 1);
            // The map has one entry per level and player, so this counts players and not tries.
            ++s.levels[level].players;
            for (size_t f = 0; f < figures; ++f) {
                const std::string& cell = row->cells[kFirstFigure + f];
                double v = 0;
                std::from_chars(cell.data(), cell.data() + cell.size(), v);
                values[level][f].push_back(v);
            }
        }
        // A player whose last row is a win ended nowhere, whether it played all its levels or
        // stopped early.
        for (const auto& [player, row] : lastRow)
            if (row->cells[1] != "win")
                ++s.levels[static_cast<size_t>(levelOf(*row) - 1)].endedHere;
        for (size_t level = 0; level < s.levels.size(); ++level) {
            for (size_t f = 0; f < figures; ++f) {
                std::vector<double>& v = values[level][f];
                std::sort(v.begin(), v.end());
                // Sorted just above, as Quantile requires. For a level without players the list is
                // empty and the band is all zeros.
                s.levels[level].figures[f] = {Quantile(v, 0.1), Quantile(v, 0.5), Quantile(v, 0.9)};
            }
        }
    }
    return out;
}

}  // namespace balance
