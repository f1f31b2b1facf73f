// A whole level in the window, pictured at the moments a player remembers it by: the merge
// board, the pre-run, the run with its lasers and a gate, the end line and the finish view. Where
// to look comes from the same run: before each screenshot the script prints the world's things
// (`world`) and the interface (`ui`), and each thing must show in its own colour at the point the
// camera puts it, each laser as a bright beam where it hits.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/screenshot.h"
#include "engine/render/gl/png_io.h"
#include "support/run_voltrun.h"

namespace {

using testsupport::Describe;
using testsupport::LoadShot;
using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::SameShade;
using testsupport::ShareNearWhere;
using testsupport::ShellQuote;
using testsupport::Shot;

struct Thing {
    std::string kind;
    float x = 0, y = 0;
    engine::Color color;
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && px <= x + w && py >= y && py <= y + h;
    }
};

struct Widget {
    std::string view, kind, name;
    Rect rect;
};

// What the script printed before one screenshot.
struct Moment {
    std::vector<Thing> things;
    std::vector<Widget> widgets;
};

// The world lines and then the ui lines of each moment, in the order the script printed them.
std::vector<Moment> ReadMoments(const std::string& out) {
    std::vector<Moment> moments;
    bool inUi = true;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        if (j.contains("thing")) {
            if (inUi) moments.emplace_back();
            inUi = false;
            Thing t;
            t.kind = j["thing"];
            t.x = j["at"][0];
            t.y = j["at"][1];
            t.color = {j["color"][0], j["color"][1], j["color"][2], 1};
            moments.back().things.push_back(t);
        } else if (j.contains("view") && !moments.empty()) {
            inUi = true;
            const auto& r = j["rect"];
            moments.back().widgets.push_back(
                {j["view"], j["kind"], j["name"], {r[0], r[1], r[2], r[3]}});
        }
    }
    return moments;
}

float Brightest(engine::Color c) {
    return std::max({c.r, c.g, c.b});
}

bool Covered(const Moment& m, float x, float y, float margin) {
    return std::any_of(m.widgets.begin(), m.widgets.end(), [&](const Widget& w) {
        return Rect{w.rect.x - margin, w.rect.y - margin, w.rect.w + 2 * margin,
                    w.rect.h + 2 * margin}
            .Contains(x, y);
    });
}

// One screenshot and what should show in it.
struct Expect {
    const char* name;
    std::vector<std::string> things = {};  // each must show, in its colour, somewhere uncovered
    const char* button = nullptr;          // a visible button of this name
};

// Plays `script` (its moments written by At) in a 540x960 window with the store given
// `sets` ("KEY TYPE VALUE") and `play` arguments, then checks each moment's screenshot.
class KeyMoments : public testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
            GTEST_FAIL()
                << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
        dir = testsupport::TempDir();
    }
    std::string At(const char* name) const {
        return std::string("world\nui\nscreenshot ") + dir + "/" + name + ".png\n";
    }
    void PlayAndCheck(const std::vector<std::string>& sets, const std::string& play,
                      const std::string& script, const std::vector<Expect>& expected) {
        const std::string store = dir + "/store.db";
        for (const std::string& set : sets)
            ASSERT_EQ(RunVoltrun("store set " + set + " --store " + ShellQuote(store)).status, 0);
        testsupport::WriteFile(dir + "/s.txt", script);
        const std::string cmd =
            "xvfb-run -a -s '-screen 0 1280x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 "
            "ASAN_OPTIONS=detect_leaks=0 " +
            ShellQuote(VOLTRUN_BINARY) + " play --screen 540x960 " + play + " --store " +
            ShellQuote(store) + " --script " + ShellQuote(dir + "/s.txt") + " --log " +
            ShellQuote(dir + "/log") + " >" + ShellQuote(dir + "/out") + " 2>" +
            ShellQuote(dir + "/err");
        const int raw = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << ReadFile(dir + "/err");
        ASSERT_EQ(ReadFile(dir + "/err").find("playing headless"), std::string::npos);

        const std::vector<Moment> moments = ReadMoments(ReadFile(dir + "/log"));
        ASSERT_EQ(moments.size(), expected.size()) << ReadFile(dir + "/log");
        for (size_t i = 0; i < moments.size(); ++i) Check(expected[i], moments[i]);
    }

    void Check(const Expect& e, const Moment& m) const {
        SCOPED_TRACE(e.name);
        Shot pic;
        ASSERT_TRUE(LoadShot(dir + "/" + e.name + ".png", pic));
        const auto [colours, top] = pic.Variety();
        EXPECT_GT(colours, 200u) << "a nearly blank frame";
        EXPECT_LT(top, 0.6f) << "one colour covers most of the frame";

        for (const std::string& kind : e.things) {
            SCOPED_TRACE(kind);
            int seen = 0, shown = 0;
            std::string found;
            for (const Thing& t : m.things) {
                if (t.kind != kind || Covered(m, t.x, t.y, 8)) continue;
                ++seen;
                // A beam glows white-hot at its core; everything else shows its own colour
                // round its point.
                const float share =
                    kind == "laser"
                        ? ShareNearWhere(pic, {t.x, t.y}, 6,
                                         [](engine::Color c) { return Brightest(c) > 0.8f; })
                        : ShareNearWhere(pic, {t.x, t.y}, 4, [&](engine::Color c) {
                              return SameShade(c, t.color, 0.12f);
                          });
                if (share >= 0.25f) ++shown;
                found += " " + Describe(pic.At({t.x, t.y})) + " for " + Describe(t.color);
            }
            EXPECT_GT(seen, 0) << "the run lists no uncovered " << kind;
            EXPECT_GT(shown, 0) << "no " << kind << " shows in its colour:" << found;
        }
        if (e.button) {
            EXPECT_TRUE(std::any_of(
                m.widgets.begin(), m.widgets.end(),
                [&](const Widget& w) { return w.kind == "button" && w.name == e.button; }))
                << "no " << e.button << " button";
        }
    }

    std::string dir;
};

TEST_F(KeyMoments, EveryMomentOfALevelShowsWhatThePlayIsAbout) {
    PlayAndCheck({"MoneyAmount float 3000", "Onboarding int 1", "Stats_MaxFinishedLevel int 3"}, "",
                 "wait-for ViewPlayController OnShow\nwait 1\n"
                 "tap spawn\nwait 0.3\ntap spawn\nwait 0.3\ntap spawn\nwait 0.6\n" +
                     At("merge") + "tap go\nwait 1.2\n" + At("pre-run") +
                     "wait-for LevelRun\ntouch 270 300\nwait 0.3\nmove 300 300\nwait 2\n" +
                     At("run") + "release\nwait-for OnLevelCompleted\n" + At("end-line") +
                     "wait-for GameMotor.FinishGame\nwait 1\n" + At("finish") + "quit\n",
                 {{"merge", {"battery"}},
                  {"pre-run", {"battery"}},
                  {"run", {"runner", "gate", "laser"}},
                  {"end-line", {"block"}},
                  {"finish", {}, "play"}});
}

}  // namespace
