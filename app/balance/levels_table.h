#pragma once
// The rows of a balance run (DIR/levels.csv): one per tuning, player and level played, and
// the per-level figures across players that the summary and the page show.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace balance {

struct LevelsTable {
    std::vector<std::string> tunings;  // labels, in the run's order
    std::vector<std::string> columns;  // a child's columns: "level", "result", then figures
    struct Row {
        int tuning = 0;
        int player = 0;  // from 1
        std::string profile;
        std::string seed;
        std::vector<std::string> cells;  // as columns
    };
    std::vector<Row> rows;  // by tuning, player, then as played
};

// Adds a child's --levels-csv text as the rows of one player.
engine::Status AddPlayerRows(LevelsTable& table, int tuning, int player, const std::string& profile,
                             uint64_t seed, const std::string& csv);
std::string LevelsCsvText(const LevelsTable& table);
engine::Result<LevelsTable> ReadLevelsCsv(const std::string& path);

struct Band {
    double p10 = 0, p50 = 0, p90 = 0;
};

struct LevelStats {
    int attempts = 0;  // every row of the level: a failure is played again
    int wins = 0;
    int fails = 0;
    int players = 0;            // players who played it
    int endedHere = 0;          // players whose last level played was this one, failed
    std::vector<Band> figures;  // per figure column, over each player's last try of the level
};

struct TuningStats {
    std::vector<std::string> figures;  // the figure columns' names
    std::vector<LevelStats> levels;    // level 1 first
};

std::vector<TuningStats> LevelStatsOf(const LevelsTable& table);

// The value at fraction q of sorted values, linear between neighbours.
double Quantile(const std::vector<double>& sorted, double q);

}  // namespace balance
