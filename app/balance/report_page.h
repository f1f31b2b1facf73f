#pragma once
// DIR/report.html: one page that opens from disk, with the per-level plots of a balance run
// drawn by chart.js, whose file and licence are inlined into it.
#include <string>

#include "app/balance/levels_table.h"
#include "engine/core/result.h"

namespace balance {

struct ChartLibrary {
    std::string script;   // chart.js's UMD build
    std::string licence;  // its licence and its bundled colour library's
};

// From $VOLTRUN_CHART_JS_DIR, else build/balance-node beside this executable's build folder;
// fails naming the step that installs it.
engine::Result<ChartLibrary> FindChartLibrary();

std::string ReportPage(const LevelsTable& table, const std::vector<TuningStats>& stats,
                       const ChartLibrary& library, const std::string& title);

}  // namespace balance
