// The whole game over a store whose saves fail: the notice over every view, what it leaves
// alone (the log, the other views), and its going once a save works again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/ui_commands.h"
#include "engine/engine.h"
#include "engine/ui/widget_query.h"
#include "game/scene/game_scene.h"
#include "game/ui/save_notice_controller.h"
#include "game/ui/ui_manager.h"
#include "support/log_capture.h"
#include "support/test_disk.h"

namespace {

constexpr const char* kFailLine =
    "store: cannot save to test:disk: database or disk is full; keeping the changes and trying "
    "again";
constexpr const char* kNotice = "Progress can't be saved: disk full";

class SaveNotice : public testing::Test {
  protected:
    void Boot() {
        engine::EngineConfig config;
        config.store = std::make_unique<testsupport::TestDiskBackend>(disk);
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene(game::kGameSceneName, game::BuildGameScene);
        eng->LoadScene(game::kGameSceneName);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Frame(1.0f / 60.0f);
    }
    // The notice's text as a player sees it, or empty when it is not on screen; and whether
    // it is drawn over everything else.
    std::string NoticeOnScreen(bool* onTop = nullptr) {
        std::vector<engine::ui::WidgetInfo> widgets;
        engine::ui::ListVisibleWidgets(eng->scene(), widgets);
        std::string text;
        size_t at = widgets.size();
        for (size_t i = 0; i < widgets.size(); ++i) {
            if (widgets[i].view != "save-notice") continue;
            if (at == widgets.size()) at = i;
            if (widgets[i].name == "save-notice-text") text = widgets[i].text;
        }
        if (onTop) {
            *onTop = true;
            for (size_t i = at; i < widgets.size(); ++i)
                if (widgets[i].view != "save-notice") *onTop = false;
        }
        return text;
    }
    // The log of a run of that many frames from boot, the disk failing from `failFrom` on.
    std::vector<std::string> LogOfRun(int frames, int failFrom) {
        log.Clear();
        disk = {};
        Boot();
        for (int f = 0; f < frames; ++f) {
            disk.failing = f >= failFrom;
            if (f == failFrom) eng->store().SetInt("probe", 1);  // one write, were none due
            Frames(1);
        }
        eng.reset();
        return log.lines;
    }
    void TearDown() override { eng.reset(); }

    testsupport::LogCapture log;
    testsupport::TestDisk disk;
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(SaveNotice, ShowsOverEveryViewWhileSavingFailsAndGoesOnceASaveWorks) {
    Boot();
    Frames(30);
    EXPECT_EQ(NoticeOnScreen(), "") << "no notice while saving works";

    disk.failing = true;
    eng->store().SetInt("probe", 1);
    Frames(1);
    ASSERT_TRUE(eng->store().saveFailing());
    // Once it has faded in it stays on top at every frame, through view switches that hide
    // every other view, snapped or animated.
    Frames(20);
    game::UIManager& views = game::UIManager::Get();
    for (int f = 0; f < 240; ++f) {
        if (f == 60) views.ShowSolo(views.viewSettings, game::ViewTransition::Instant);
        if (f == 120) views.ShowSolo(views.viewPlay, game::ViewTransition::Animated);
        if (f == 180) views.ShowView(views.viewLoading, game::ViewTransition::Instant);
        bool onTop = false;
        ASSERT_EQ(NoticeOnScreen(&onTop), kNotice) << "frame " << f;
        ASSERT_TRUE(onTop) << "frame " << f;
        Frames(1);
    }
    // What the headless `ui` command prints for a player's eyes.
    std::ostringstream ui;
    session::PrintUi(eng->scene(), ui);
    EXPECT_NE(ui.str().find("\"view\":\"save-notice\",\"kind\":\"text\",\"name\":"
                            "\"save-notice-text\",\"text\":\"Progress can't be saved: disk full\""),
              std::string::npos)
        << ui.str();

    disk.failing = false;
    eng->store().SetInt("probe", 2);
    Frames(1);
    EXPECT_FALSE(eng->store().saveFailing());
    Frames(30);
    EXPECT_EQ(NoticeOnScreen(), "");
    EXPECT_EQ(disk.saved, eng->store().Entries()) << "every change made while failing is saved";
}

TEST_F(SaveNotice, OnlyTheStoresOwnLineIsAddedToTheLog) {
    const std::vector<std::string> normal = LogOfRun(400, 400);
    std::vector<std::string> failing = LogOfRun(400, 1);
    ASSERT_EQ(std::count(failing.begin(), failing.end(), kFailLine), 1);
    failing.erase(std::find(failing.begin(), failing.end(), kFailLine));
    EXPECT_EQ(failing, normal);
}

TEST(SaveNoticeText, WordsEachFaultForAPlayer) {
    struct Row {
        engine::SaveFault fault;
        const char* text;
    };
    const Row rows[] = {
        {engine::SaveFault::DiskFull, "Progress can't be saved: disk full"},
        {engine::SaveFault::FileMissing, "Progress can't be saved: file missing"},
        {engine::SaveFault::ReadOnly, "Progress can't be saved: file is read-only"},
        {engine::SaveFault::InUse, "Progress can't be saved: file in use"},
        {engine::SaveFault::WriteError, "Progress can't be saved: write error"},
    };
    for (const Row& r : rows) EXPECT_EQ(game::SaveNoticeText(r.fault), r.text);
}

}  // namespace
