// A new player's first session, through the built binary: the boot scene waits for the
// publisher's SDK, the tutorial walks through level 1, and the casual bot plays on through the
// finish view to three finished levels. The store, the analytics file, the log and the report
// tell the story, the same bytes on every run.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_voltrun.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::ShellQuote;
using testsupport::WriteFile;

// Looks at the screen at each step while the bot plays; `ui` lines go to the log.
const char* kWatch = R"(# the boot scene shows no view
ui
# level 1: the tutorial's hints, step by step (the last one just after GO)
wait-for <color='green'>ViewPlayController OnShow</color>
ui
wait-for MergeableSpawnGoalSpawnedAmountChanged
ui
wait-for MergeableSpawnGoalSpawnedAmountChanged
ui
wait-for <color='purple'>LevelEventsManager OnStageChanged: </color>PreRun
ui
# the finish view after levels 1 and 2
wait-for <color='yellow'>ViewPlayController OnHide</color>
ui
wait-for <color='yellow'>ViewPlayController OnHide</color>
ui
)";

constexpr float kReadyDelay = 1.0f;  // seconds; the default is 0.5

struct Session {
    int status = -1;
    std::string err, log, analytics, store;
    nlohmann::json report;
};

Session PlayNewPlayer(const std::string& dir) {
    WriteFile(dir + "/watch.txt", kWatch);
    Session s;
    auto run =
        RunVoltrun("play --headless --store " + ShellQuote(dir + "/store.db") +
                       " --bot casual --levels 3 --publisher-delay 1 --script " +
                       ShellQuote(dir + "/watch.txt") + " --analytics " +
                       ShellQuote(dir + "/analytics.jsonl") + " --report " +
                       ShellQuote(dir + "/report.json") + " --log " + ShellQuote(dir + "/log.txt"),
                   dir + "/err");
    s.status = run.status;
    s.err = ReadFile(dir + "/err");
    s.log = ReadFile(dir + "/log.txt");
    s.analytics = ReadFile(dir + "/analytics.jsonl");
    s.report = nlohmann::json::parse(ReadFile(dir + "/report.json"), nullptr, false);
    s.store = RunVoltrun("store dump --store " + ShellQuote(dir + "/store.db")).out;
    return s;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// The `ui` blocks of the log, in order: each a run of lines that are JSON objects.
std::vector<std::vector<nlohmann::json>> UiBlocks(const std::string& log) {
    std::vector<std::vector<nlohmann::json>> blocks;
    bool inBlock = false;
    for (const std::string& l : Lines(log)) {
        bool isUi = l.rfind("{\"view\":", 0) == 0;
        if (isUi && !inBlock) blocks.emplace_back();
        if (isUi) blocks.back().push_back(nlohmann::json::parse(l));
        inBlock = isUi;
    }
    return blocks;
}

const nlohmann::json* Widget(const std::vector<nlohmann::json>& block, const std::string& kind,
                             const std::string& name) {
    for (const nlohmann::json& w : block)
        if (w.value("kind", "") == kind && w.value("name", "") == name) return &w;
    return nullptr;
}

// The store keeps the tutorial's steps, the levels and the money the report shows.
void CheckStore(const Session& session) {
    const nlohmann::json& levels = session.report["levels"];
    // Level 1 first; a win goes on to the next level, a failure replays the same one.
    EXPECT_EQ(levels[0]["number"], 1);
    int wins = 0;
    for (size_t i = 0; i < 3; ++i) {
        const nlohmann::json& l = levels[i];
        ASSERT_TRUE(l["result"] == "win" || l["result"] == "fail") << l.dump();
        wins += l["result"] == "win";
        if (i + 1 < 3) {
            EXPECT_EQ(levels[i + 1]["number"], l["number"].get<int>() + (l["result"] == "win"));
            EXPECT_EQ(levels[i + 1]["moneyBefore"], l["moneyAfter"]);
        }
    }
    EXPECT_EQ(levels[0]["result"], "win") << "the tutorial's two batteries win level 1";

    auto store = nlohmann::json::parse(session.store);
    for (const char* key : {"Onboarding", "SpawnNew", "SpawnNewOneMore", "Merge"})
        EXPECT_EQ(store[key], 1) << key;
    EXPECT_EQ(store["Stats_PlayedGamesCount"], 3);
    EXPECT_EQ(store["Stats_MaxFinishedLevel"], wins);
    EXPECT_EQ(store["MoneyAmount"], levels[2]["moneyAfter"]);
    EXPECT_GT(store["MoneyAmount"].get<double>(), 200) << "the levels paid";
}

// The boot's SDK calls first, then each level's start and its end, in the report's order.
void CheckAnalytics(const Session& session) {
    std::vector<nlohmann::json> calls;
    for (const std::string& l : Lines(session.analytics)) calls.push_back(nlohmann::json::parse(l));
    ASSERT_GE(calls.size(), 3u);
    // The SDK starts at once and is ready after its delay; the game's own calls come only once
    // the game scene is open, after 3 s of logo and loading.
    EXPECT_EQ(calls[0]["sdk"], "publisher");
    EXPECT_EQ(calls[0]["call"], "Initialize");
    EXPECT_EQ(calls[0]["frame"], 0);
    EXPECT_EQ(calls[1]["call"], "Ready");
    const int ready = calls[1]["frame"];
    EXPECT_GE(ready, static_cast<int>(kReadyDelay * 60));
    EXPECT_LE(ready, static_cast<int>(kReadyDelay * 60) + 1);
    EXPECT_GE(calls[2]["frame"].get<int>(), ready + 180);

    std::vector<std::string> publisher, progression, expectedPublisher, expectedProgression;
    for (const nlohmann::json& c : calls) {
        if (c["sdk"] == "publisher" && c["call"].get<std::string>().rfind("NotifyLevel", 0) == 0)
            publisher.push_back(c["call"].get<std::string>() + " " + c["args"]["level"].dump());
        if (c["sdk"] == "gameAnalytics" && c["call"] == "AddProgressionEvent")
            progression.push_back(c["args"]["status"].get<std::string>() + " " +
                                  c["args"]["progression01"].get<std::string>());
    }
    for (const nlohmann::json& l : session.report["levels"]) {
        std::string n = l["number"].dump();
        bool win = l["result"] == "win";
        expectedPublisher.push_back("NotifyLevelStarted " + n);
        expectedPublisher.push_back((win ? "NotifyLevelCompleted " : "NotifyLevelFailed ") + n);
        expectedProgression.push_back("Start " + n);
        expectedProgression.push_back((win ? "Complete " : "Fail ") + n);
    }
    EXPECT_EQ(publisher, expectedPublisher);
    EXPECT_EQ(progression, expectedProgression);
}

// What the player saw: the tutorial's hints with GO hidden, the finish view's play button, and
// the game starting only after the boot scene.
void CheckLog(const Session& session) {
    std::vector<std::vector<nlohmann::json>> blocks = UiBlocks(session.log);
    // Nothing from the boot scene (it has no views), then four looks at level 1 and the two
    // finish views.
    ASSERT_EQ(blocks.size(), 6u) << session.log;
    const char* hints[] = {"SPAWN BATTERY", "SPAWN ONE MORE BATTERY", "MERGE BATTERIES",
                           "LET'S GO!"};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(hints[i]);
        const nlohmann::json* cta = Widget(blocks[i], "text", "cta");
        ASSERT_NE(cta, nullptr);
        EXPECT_EQ((*cta)["text"], hints[i]);
        EXPECT_EQ((*cta)["view"], "play");
        // GO stays hidden until the merge (and the panel it is on goes at GO).
        EXPECT_EQ(Widget(blocks[i], "button", "go"), nullptr);
    }
    for (size_t i = 4; i < 6; ++i) {
        const nlohmann::json* play = Widget(blocks[i], "button", "play");
        ASSERT_NE(play, nullptr) << "the finish view's play button";
        EXPECT_EQ((*play)["view"], "finish");
        EXPECT_EQ((*play)["interactable"], true);
    }

    // The game starts once the boot scene has waited for the SDK and shown its logo.
    std::vector<std::string> lines = Lines(session.log);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "<color='white'>GameMotor.SetState</color>: INITIALIZED");
    size_t level = session.log.find(" <color='white'>Current Level</color>: 1");
    ASSERT_NE(level, std::string::npos);
    double startedAt = std::stod(session.log.substr(session.log.rfind('\n', level) + 1));
    EXPECT_GE(startedAt, kReadyDelay + 3.0);
    EXPECT_LT(startedAt, kReadyDelay + 3.1);
}

TEST(NewPlayer, FromTheBootSceneThroughTheTutorialToThreeFinishedLevels) {
    Session first = PlayNewPlayer(testsupport::TempDir());
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_TRUE(first.report.is_object()) << "no report";
    ASSERT_EQ(first.report["levels"].size(), 3u) << first.report.dump();
    {
        SCOPED_TRACE("store");
        CheckStore(first);
    }
    {
        SCOPED_TRACE("analytics");
        CheckAnalytics(first);
    }
    {
        SCOPED_TRACE("log");
        CheckLog(first);
    }

    // Another new player, the same session: byte for byte.
    Session second = PlayNewPlayer(testsupport::TempDir());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.analytics, second.analytics);
    EXPECT_EQ(first.report, second.report);
    EXPECT_EQ(first.store, second.store);
}

}  // namespace
