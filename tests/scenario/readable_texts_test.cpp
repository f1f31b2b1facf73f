// Every moment of a level, on a small phone, a tall phone and a landscape window: no visible
// text runs into another or out of its widget. Read through the built binary's `ui` lines,
// whose text blocks are laid out with the renderer's own font metrics.
//
// Overlap: two visible, non-blank texts whose drawn blocks (the "textRect" their laid out
// lines fill) share more than half a pixel each way. Texts inside one button count alike:
// they may sit side by side, never on top of each other. A text under a later view's image
// that holds its whole block (a settings panel over the main view) is covered, not visible.
// Overflow: a drawn block reaching more than a pixel past its own rect, or past the screen.
// The HUD: a text is either on the money and level plate, wholly, or off it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// A moment to look at: how the store starts, whether the casual bot plays along, and the
// script that reaches the moment (`ui` is added at its end; a row may look earlier too).
struct Moment {
    const char* name;
    bool freshPlayer;  // level 1 with the tutorial; otherwise level 2 with money to spend
    bool bot;
    const char* script;
};

const Moment kMoments[] = {
    {"merge, the tutorial's first hint", true, false,
     "wait-for OnStageLoaded\nwait 1.2\nui\ntap spawn\nwait 0.3\nui\nwait 1\n"},
    {"merge, the tutorial's last hint", true, true, "wait-for OnStageChanged: </color>PreRun\n"},
    {"merge with money", false, false, "wait-for OnStageLoaded\nwait 1\n"},
    {"merge with a rising hint", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap spawn\ntap spawn\nwait 0.4\nui\nwait 0.6\n"},
    {"pre-run", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap spawn\ntap spawn\nwait 0.5\ntap go\nwait 0.8\n"},
    {"run, before the first touch", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap spawn\ntap spawn\nwait 0.5\ntap go\n"
     "wait-for OnStageChanged: </color>LevelRun\nwait 0.5\n"},
    {"run", false, true, "wait-for OnFirstTouchOccured\nwait 3\nui\nwait 5\n"},
    {"end line", false, true, "wait-for OnFirstTouchOccured\nwait-for StorageMoneyAmountChanged\n"},
    {"end of the run", false, true, "wait-for StorageHighscoreChanged\n"},
    {"finish after a run", false, true,
     "wait-for <color='purple'>LevelEventsManager OnLevelCompleted</color>\nwait 1.5\nui\n"
     "wait 2\n"},
    {"finish after a win", false, false, "wait-for OnStageLoaded\nwait 1\nkey W\nwait 4\n"},
    {"finish after a failure", false, false, "wait-for OnStageLoaded\nwait 1\nkey L\nwait 2\n"},
    {"finish after a failure, broke", true, false,
     "wait-for OnStageLoaded\nwait 1\nkey L\nwait 2\n"},
    {"exit question in the merge stage", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap exit\nwait 1\n"},
    {"main", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap exit\nwait 0.5\ntap exit-confirm\nwait 1\n"},
    {"settings", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap exit\nwait 0.5\ntap exit-confirm\nwait 1\ntap "
     "settings\nwait "
     "1\n"},
    {"pause in the merge stage", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap pause\nwait 1\n"},
    {"pause in the run", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap spawn\ntap spawn\nwait 0.5\ntap go\n"
     "wait-for OnStageChanged: </color>LevelRun\nwait 0.5\nsteer 60\nwait 1\ntap pause\nwait 1\n"},
    {"settings over the pause", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap pause\nwait 1\ntap pause-settings\nwait 1\n"},
    {"exit question over the pause", false, false,
     "wait-for OnStageLoaded\nwait 1\ntap spawn\ntap spawn\nwait 0.5\ntap go\n"
     "wait-for OnStageChanged: </color>LevelRun\nwait 0.5\nsteer 60\nwait 1\ntap pause\nwait 1\n"
     "tap pause-exit\nwait 1\n"},
};

struct Screen {
    int width, height;
};
void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

// The `ui` blocks of a log: runs of widget lines, a new block where the first widget of the
// current one comes again (two looks with nothing logged between them).
std::vector<std::vector<nlohmann::json>> UiBlocks(const std::string& log) {
    std::vector<std::vector<nlohmann::json>> blocks;
    bool inBlock = false;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        const bool isUi = l.rfind("{\"view\":", 0) == 0;
        if (!isUi) {
            inBlock = false;
            continue;
        }
        nlohmann::json w = nlohmann::json::parse(l);
        if (inBlock && blocks.back().front() == w) inBlock = false;
        if (!inBlock) blocks.emplace_back();
        blocks.back().push_back(std::move(w));
        inBlock = true;
    }
    return blocks;
}

struct Box {
    float x, y, w, h;
};
Box BoxOf(const nlohmann::json& a) {
    return {a[0].get<float>(), a[1].get<float>(), a[2].get<float>(), a[3].get<float>()};
}
bool Overlap(const Box& a, const Box& b) {
    constexpr float kTolerance = 0.5f;
    return a.x + kTolerance < b.x + b.w && b.x + kTolerance < a.x + a.w &&
           a.y + kTolerance < b.y + b.h && b.y + kTolerance < a.y + a.h;
}
bool Inside(const Box& inner, const Box& outer) {
    constexpr float kTolerance = 1;
    return inner.x >= outer.x - kTolerance && inner.y >= outer.y - kTolerance &&
           inner.x + inner.w <= outer.x + outer.w + kTolerance &&
           inner.y + inner.h <= outer.y + outer.h + kTolerance;
}
std::string Describe(const nlohmann::json& t) {
    return t["view"].get<std::string>() + "/" + t["name"].get<std::string>() + " \"" +
           t["text"].get<std::string>() + "\" " + t["textRect"].dump();
}

// The faults of one look at the screen, one line each.
std::vector<std::string> Faults(const std::vector<nlohmann::json>& block, Screen screen) {
    auto covered = [&](size_t at) {
        const Box drawn = BoxOf(block[at]["textRect"]);
        for (size_t k = at + 1; k < block.size(); ++k)
            if (block[k]["kind"] == "image" && block[k]["view"] != block[at]["view"] &&
                Inside(drawn, BoxOf(block[k]["rect"])))
                return true;
        return false;
    };
    std::vector<const nlohmann::json*> texts;
    for (size_t i = 0; i < block.size(); ++i) {
        const nlohmann::json& w = block[i];
        if (w["kind"] == "text" &&
            w["text"].get<std::string>().find_first_not_of(' ') != std::string::npos && !covered(i))
            texts.push_back(&w);
    }
    std::vector<std::string> faults;
    const Box whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
    std::vector<Box> plates;  // the HUD's: what sits on them stays inside, the rest off them
    for (const nlohmann::json& w : block)
        if (w["kind"] == "image" && w["name"] == "hud-plate") plates.push_back(BoxOf(w["rect"]));
    for (size_t i = 0; i < texts.size(); ++i) {
        const Box drawn = BoxOf((*texts[i])["textRect"]);
        for (const Box& plate : plates)
            if (Overlap(drawn, plate) && !Inside(drawn, plate))
                faults.push_back("crosses the HUD plate: " + Describe(*texts[i]));
        if (!Inside(drawn, BoxOf((*texts[i])["rect"])))
            faults.push_back("leaves its rect " + (*texts[i])["rect"].dump() + ": " +
                             Describe(*texts[i]));
        if (!Inside(drawn, whole)) faults.push_back("leaves the screen: " + Describe(*texts[i]));
        for (size_t k = i + 1; k < texts.size(); ++k)
            if (Overlap(drawn, BoxOf((*texts[k])["textRect"])))
                faults.push_back("overlaps: " + Describe(*texts[i]) + " and " +
                                 Describe(*texts[k]));
    }
    return faults;
}

std::string StoreFor(const Moment& m, const std::string& dir) {
    const std::string store = dir + "/store.db";
    if (!m.freshPlayer)
        for (const char* set :
             {"MoneyAmount float 1000", "Onboarding int 1", "Stats_MaxFinishedLevel int 1"})
            RunVoltrun(std::string("store set ") + set + " --store " + ShellQuote(store));
    return store;
}

class ReadableTexts : public testing::TestWithParam<Screen> {};

TEST_P(ReadableTexts, NoTextOverlapsAnotherOrLeavesItsWidgetAtAnyMoment) {
    const Screen screen = GetParam();
    {
        for (const Moment& m : kMoments) {
            const std::string size =
                std::to_string(screen.width) + "x" + std::to_string(screen.height);
            SCOPED_TRACE(size + ", " + m.name);
            const std::string dir = testsupport::TempDir();
            WriteFile(dir + "/look.txt", std::string(m.script) + "ui\n");
            auto run = RunVoltrun(
                "play --headless --store " + ShellQuote(StoreFor(m, dir)) + " --screen " + size +
                    (m.bot ? " --bot casual" : "") + " --max-seconds 200 --script " +
                    ShellQuote(dir + "/look.txt") + " --log " + ShellQuote(dir + "/log.txt"),
                dir + "/err");
            ASSERT_EQ(run.status, 0) << ReadFile(dir + "/err");
            const auto blocks = UiBlocks(ReadFile(dir + "/log.txt"));
            ASSERT_FALSE(blocks.empty()) << "the script reached no `ui`";
            size_t texts = 0;
            for (const auto& block : blocks) {
                for (const nlohmann::json& w : block) texts += w["kind"] == "text";
                for (const std::string& f : Faults(block, screen)) ADD_FAILURE() << f;
            }
            EXPECT_GT(texts, 0u) << "a moment with no text to read says nothing";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadableTexts,
                         testing::Values(Screen{540, 960}, Screen{1080, 2400}, Screen{1280, 720}),
                         [](const testing::TestParamInfo<Screen>& p) {
                             return std::to_string(p.param.width) + "x" +
                                    std::to_string(p.param.height);
                         });

// The check itself: it sees an overlap, an overflow and a text off the screen, and lets side
// by side texts be.
TEST(ReadableTextsCheck, FindsOverlapsOverflowsAndCoveredTexts) {
    auto text = [](const char* name, Box rect, Box drawn) {
        return nlohmann::json{{"view", "play"},
                              {"kind", "text"},
                              {"name", name},
                              {"text", name},
                              {"rect", {rect.x, rect.y, rect.w, rect.h}},
                              {"textRect", {drawn.x, drawn.y, drawn.w, drawn.h}}};
    };
    const Screen screen{540, 960};
    EXPECT_TRUE(Faults({text("a", {0, 0, 100, 40}, {10, 5, 80, 30}),
                        text("b", {100, 0, 100, 40}, {100, 5, 80, 30})},
                       screen)
                    .empty())
        << "touching edges do not overlap";
    EXPECT_EQ(Faults({text("a", {0, 0, 100, 40}, {10, 5, 80, 30}),
                      text("b", {50, 0, 100, 40}, {60, 5, 80, 30})},
                     screen)
                  .size(),
              1u);
    EXPECT_EQ(Faults({text("a", {0, 0, 100, 40}, {-20, 5, 140, 30})}, screen).size(), 2u)
        << "wider than its rect, and off the screen's left";
    EXPECT_TRUE(Faults({text(" ", {0, 0, 10, 10}, {0, 0, 50, 50})}, screen).empty())
        << "a blank text draws nothing";
    const nlohmann::json panel = {
        {"view", "settings"}, {"kind", "image"}, {"name", "panel"}, {"rect", {0, 0, 300, 300}}};
    const nlohmann::json under = text("a", {0, 0, 100, 40}, {10, 5, 80, 30});
    const nlohmann::json over = text("b", {50, 0, 100, 40}, {60, 5, 80, 30});
    nlohmann::json overInPanel = over;
    overInPanel["view"] = "settings";
    EXPECT_TRUE(Faults({under, panel, overInPanel}, screen).empty())
        << "the main view's text under the settings panel is covered";
    EXPECT_EQ(Faults({panel, under, over}, screen).size(), 1u) << "a panel under both covers none";
    const nlohmann::json plate = {
        {"view", "play"}, {"kind", "image"}, {"name", "hud-plate"}, {"rect", {100, 800, 300, 120}}};
    EXPECT_TRUE(
        Faults({plate, text("money", {150, 850, 200, 50}, {200, 860, 80, 30})}, screen).empty());
    EXPECT_EQ(Faults({plate, text("hint", {50, 700, 400, 120}, {80, 760, 300, 60})}, screen).size(),
              1u)
        << "a hint rising into the plate";
}

}  // namespace
