/*
 * Finds the chart.js files on disk and builds one HTML page that carries its data, its charts'
 * code and the library inside it. FindChartLibrary reads the plotting script and the licence texts
 * into a ChartLibrary, and ReportPage inlines them next to the run's numbers, written as one JSON
 * block. A script at the end of the page parses that block and makes the charts in the browser.
 * The JSON keys set in ReportPage, the section ids in kSections and the names read in kPageScript
 * belong together, so a change to one needs the same change in the others.
 */
#include "app/balance/report_page.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/balance/child_processes.h"
#include "engine/json/json.h"

namespace balance {

namespace {

bool ReadAll(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// Inside a <script>, "</" would end it early.
std::string ScriptSafe(std::string text) {
    // The replacement is three characters long, so the search resumes just past it. In JSON and in
    // JavaScript string literals "<\/" still reads as "</", so the content keeps its meaning.
    for (size_t at = 0; (at = text.find("</", at)) != std::string::npos; at += 3)
        text.replace(at, 2, "<\\/");
    return text;
}

// "spent_cleaner_pole_width_level" -> "Cleaner pole width level"
std::string Title(std::string name, const std::string& prefix) {
    // rfind with position 0 tests only the start of the name. An empty prefix matches there too
    // and removes nothing, so "money_after" becomes "Money after".
    if (name.rfind(prefix, 0) == 0) name = name.substr(prefix.size());
    for (char& c : name)
        if (c == '_') c = ' ';
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z')
        name[0] = static_cast<char>(name[0] - 32);
    return name;
}

// Keeps three decimals and rounds halves away from zero, because the cast cuts towards zero.
// 0.66667 becomes 667.17, is cut to 667 and gives 0.667; -1.2346 becomes -1235.1 and gives -1.235.
// The value times 1000 must fit a long long.
double Round(double v) {
    return static_cast<double>(static_cast<long long>(v * 1000 + (v < 0 ? -0.5 : 0.5))) / 1000;
}

// Runs after chart.js has defined Chart and after the section elements exist. In band the order of
// the datasets matters: the p90 line has fill '-1', which shades to the dataset just before it, so
// p10 must come directly ahead. The legend filter hides the p10 lines by the ' p10' ending of
// their labels. Series are matched to tunings by position, and the four colours repeat from the
// fifth tuning on. The last statement stores the number of canvases on the body, so that attribute
// appears only once the drawing code has run through.
const char* kPageScript = R"JS(
const data = JSON.parse(document.getElementById('balance-data').textContent);
const colours = ['#1f77b4', '#d62728', '#2ca02c', '#9467bd'];
const levels = data.levels;
Chart.defaults.animation = false;
Chart.defaults.font.size = 11;
function chart(section, title, datasets, yTitle) {
  const box = document.createElement('div');
  box.className = 'plot';
  const canvas = document.createElement('canvas');
  box.appendChild(canvas);
  document.getElementById(section).appendChild(box);
  new Chart(canvas, {
    type: 'line',
    data: {labels: levels, datasets},
    options: {
      responsive: true, maintainAspectRatio: false, spanGaps: true,
      plugins: {title: {display: true, text: title},
                legend: {labels: {filter: item => !item.text.endsWith(' p10')}}},
      scales: {x: {title: {display: true, text: 'level'}},
               // Headroom: a constant series would sit on the plot's top edge.
               y: {title: {display: !!yTitle, text: yTitle || ''}, beginAtZero: true, grace: '10%'}},
      elements: {point: {radius: 0}, line: {borderWidth: 2}}
    }
  });
}
// A figure's median across players, over its 10-90 % band, for every tuning.
function band(section, figure, title, yTitle) {
  const sets = [];
  data.tunings.forEach((name, t) => {
    const f = data.figures[t][figure];
    const c = colours[t % colours.length];
    sets.push({label: name + ' p10', data: f.p10, borderWidth: 0, fill: false});
    sets.push({label: name + ' 10-90 %', data: f.p90, borderWidth: 0, fill: '-1',
               backgroundColor: c + '33', borderColor: c + '33'});
    sets.push({label: name + ' median', data: f.p50, borderColor: c, backgroundColor: c});
  });
  chart(section, title, sets, yTitle);
}
(function rates() {
  const sets = [];
  data.tunings.forEach((name, t) => {
    const c = colours[t % colours.length];
    sets.push({label: name + ' win rate', data: data.rates[t].win, borderColor: c, backgroundColor: c});
    sets.push({label: name + ' fail rate', data: data.rates[t].fail, borderColor: c,
               backgroundColor: c, borderDash: [5, 4]});
  });
  chart('progress', 'Win and fail rate per try', sets, 'share of tries');
  const players = [];
  data.tunings.forEach((name, t) => {
    const c = colours[t % colours.length];
    players.push({label: name + ' players', data: data.rates[t].players, borderColor: c, backgroundColor: c});
    players.push({label: name + ' ended on a failure', data: data.rates[t].ended, borderColor: c,
                  backgroundColor: c, borderDash: [2, 3]});
  });
  chart('progress', 'Players who played the level', players, 'players');
})();
for (const p of data.plots) band(p.section, p.figure, p.title, p.unit);
document.body.dataset.drawn = document.querySelectorAll('canvas').length;
)JS";

const char* kPageStyle = R"CSS(
body { font: 14px sans-serif; margin: 16px; color: #222; }
h1 { font-size: 20px; } h2 { font-size: 16px; margin-top: 24px; }
.grid { display: grid; grid-template-columns: repeat(auto-fill, minmax(420px, 1fr)); gap: 12px; }
.plot { position: relative; height: 260px; border: 1px solid #ddd; border-radius: 4px; padding: 4px; }
)CSS";

struct Section {
    const char* id;
    const char* heading;
};
// Shown in this order. A section value chosen in ReportPage must be an id here, otherwise
// getElementById finds nothing and the script stops at that chart.
constexpr Section kSections[] = {
    {"progress", "Progress"},
    {"money", "Money"},
    {"earned", "Earnings by source (per level)"},
    {"spent", "Spending by kind (per level)"},
    {"upgrades", "Upgrade levels at the level's end"},
};

}  // namespace

engine::Result<ChartLibrary> FindChartLibrary() {
    namespace fs = std::filesystem;
    fs::path dir;
    const char* given = std::getenv("VOLTRUN_CHART_JS_DIR");
    // An empty variable counts as unset, both here and in the choice of the error text below.
    if (given && *given) {
        dir = given;
    } else {
        // build/<preset>/voltrun -> build/balance-node
        dir = fs::path(SelfExecutable()).parent_path().parent_path() / "balance-node";
    }
    const fs::path modules = dir / "node_modules";
    ChartLibrary library;
    std::string chartLicence, colourLicence;
    if (!ReadAll(modules / "chart.js" / "dist" / "chart.umd.min.js", library.script) ||
        !ReadAll(modules / "chart.js" / "LICENSE.md", chartLicence)) {
        if (given && *given)
            return engine::Fail("the plotting library (chart.js) is not in " + modules.string() +
                                " (VOLTRUN_CHART_JS_DIR)");
        return engine::Fail("the plotting library (chart.js) is not in " + modules.string() +
                            "; app/balance/setup.sh installs it there (./voltrun balance runs it)");
    }
    // A missing colour licence is no error: the text stays empty and its paragraph is left out.
    ReadAll(modules / "@kurkle" / "color" / "LICENSE", colourLicence);
    library.licence = "chart.js (node_modules/chart.js/LICENSE.md):\n" + chartLicence;
    if (!colourLicence.empty())
        library.licence += "\n@kurkle/color, bundled in it (LICENSE):\n" + colourLicence;
    return library;
}

std::string ReportPage(const LevelsTable& table, const std::vector<TuningStats>& stats,
                       const ChartLibrary& library, const std::string& title) {
    // The longest tuning sets the length of the level axis; shorter ones are filled up below so
    // that every series has one entry per label.
    size_t levels = 0;
    for (const TuningStats& s : stats) levels = std::max(levels, s.levels.size());
    engine::Json data;
    data["tunings"] = table.tunings;
    data["levels"] = engine::Json::array();
    for (size_t l = 1; l <= levels; ++l) data["levels"].push_back(l);
    data["rates"] = engine::Json::array();
    data["figures"] = engine::Json::array();
    // rates and figures get one entry per tuning in the order of stats, and the page reads them by
    // the position of the name in table.tunings, so the two lists must run in parallel.
    for (const TuningStats& s : stats) {
        engine::Json rates;
        for (const char* k : {"win", "fail", "players", "ended"}) rates[k] = engine::Json::array();
        engine::Json figures = engine::Json::object();
        for (const std::string& f : s.figures)
            figures[f] = {{"p10", engine::Json::array()},
                          {"p50", engine::Json::array()},
                          {"p90", engine::Json::array()}};
        for (size_t l = 0; l < levels; ++l) {
            // Also guards the divisions by attempts below. A level without tries gets null for its
            // rates and figures, which draws no point and is bridged by spanGaps, but a plain 0
            // for the player counts.
            const bool played = l < s.levels.size() && s.levels[l].attempts > 0;
            if (!played) {
                for (const char* k : {"win", "fail"}) rates[k].push_back(nullptr);
                rates["players"].push_back(0);
                rates["ended"].push_back(0);
                for (auto& [name, f] : figures.items())
                    for (const char* q : {"p10", "p50", "p90"}) f[q].push_back(nullptr);
                continue;
            }
            const LevelStats& ls = s.levels[l];
            rates["win"].push_back(Round(static_cast<double>(ls.wins) / ls.attempts));
            rates["fail"].push_back(Round(static_cast<double>(ls.fails) / ls.attempts));
            rates["players"].push_back(ls.players);
            rates["ended"].push_back(ls.endedHere);
            for (size_t f = 0; f < s.figures.size(); ++f) {
                engine::Json& j = figures[s.figures[f]];
                j["p10"].push_back(Round(ls.figures[f].p10));
                j["p50"].push_back(Round(ls.figures[f].p50));
                j["p90"].push_back(Round(ls.figures[f].p90));
            }
        }
        data["rates"].push_back(std::move(rates));
        data["figures"].push_back(std::move(figures));
    }
    // Which plot each figure gets, by its column's name.
    data["plots"] = engine::Json::array();
    // The first tuning's figure list decides the plots. The page looks these names up in all
    // tunings, so they need the same figures.
    const std::vector<std::string> figureNames =
        stats.empty() ? std::vector<std::string>{} : stats.front().figures;
    for (const std::string& f : figureNames) {
        // A name that matches no branch below stays in the upgrades section. Only the earned_ and
        // spent_ branches set a prefix for Title to strip, as their section heading already says
        // it. An empty unit leaves the y axis without a title.
        std::string section = "upgrades", prefix, unit = "level";
        if (f == "seconds") {
            section = "progress", unit = "seconds";
        } else if (f == "best_battery_at_go" || f == "end_line" || f == "podium" ||
                   f == "batteries_bought" || f == "merges") {
            section = "progress", unit = f == "podium" ? "reached (1) or not (0)" : "";
        } else if (f.rfind("money_", 0) == 0) {
            section = "money", unit = "money";
        } else if (f.rfind("earned_", 0) == 0) {
            section = "earned", prefix = "earned_", unit = "money";
        } else if (f.rfind("spent_", 0) == 0) {
            section = "spent", prefix = "spent_", unit = "money";
        }
        std::string name = Title(f, prefix);
        if (f == "seconds") name = "Level duration";
        if (f == "end_line") name = "End-line block reached";
        if (f == "earned_end_line") name = "End-line blocks";
        if (f == "earned_other") name = "Other (not from play: the first level's grant)";
        data["plots"].push_back(
            {{"section", section}, {"figure", f}, {"title", name}, {"unit", unit}});
    }

    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>";
    page += title + "</title>\n<style>" + kPageStyle + "</style>\n</head><body>\n<h1>" + title +
            "</h1>\n<p>Per level, across players: the line is the median of each player's last "
            "try of the level, the shade the 10&ndash;90 % band.</p>\n";
    for (const Section& s : kSections)
        page += std::string("<h2>") + s.heading + "</h2>\n<div class=\"grid\" id=\"" + s.id +
                "\"></div>\n";
    // The JSON type keeps the browser from running this block; the page script reads it as text,
    // and JSON.parse turns the escaped slashes back.
    page += "<script id=\"balance-data\" type=\"application/json\">" + ScriptSafe(data.dump()) +
            "</script>\n";
    // Must come before the page script, which uses the Chart global that this one defines.
    page += "<script>\n/*\n" + ScriptSafe(library.licence) + "\n*/\n" + ScriptSafe(library.script) +
            "\n</script>\n";
    page += std::string("<script>") + kPageScript + "</script>\n</body></html>\n";
    return page;
}

}  // namespace balance
