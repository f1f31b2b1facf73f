// What a script sees of the interface: where "tap NAME" touches, the error that names the
// visible buttons, and the "ui" lines, on the real game scene.
#include "app/session/ui_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"
#include "support/game_fixture.h"

namespace {

class UiCommandsTest : public testsupport::GameFixture {
  protected:
    // Level 2: level 1 plays the tutorial, which hides GO and tops the money up.
    void BootPastTheTutorial() { Boot({{"Stats_MaxFinishedLevel", engine::StoreValue::Int(1)}}); }
    void Ready() {
        BootPastTheTutorial();
        Frames(60);
    }
    std::vector<std::string> UiLines() {
        std::ostringstream out;
        session::PrintUi(eng->scene(), out);
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The lines without their geometry (checked on its own below).
    std::vector<std::string> UiLinesWithoutGeometry() {
        std::vector<std::string> lines = UiLines();
        for (std::string& l : lines) {
            const size_t at = l.find(R"(,"rect":)");
            if (at != std::string::npos) l = l.substr(0, at) + "}";
        }
        return lines;
    }
    nlohmann::json UiLineOf(const std::string& name) {
        for (const std::string& l : UiLines()) {
            nlohmann::json j = nlohmann::json::parse(l);
            if (j["name"] == name) return j;
        }
        ADD_FAILURE() << "no ui line named " << name;
        return {};
    }
    bool HasLine(const std::string& line) {
        std::vector<std::string> lines = UiLinesWithoutGeometry();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    game::ViewPlayController& view() {
        return *game::UIManager::Instance()
                    ->viewPlay->object()
                    .GetComponent<game::ViewPlayController>();
    }
};

const char* kMergeButtons =
    "pause, exit, spawn, go, upgrade-starting-level, upgrade-shield, upgrade-range, "
    "upgrade-power, upgrade-fire-rate";

TEST_F(UiCommandsTest, ButtonCentreIsWhereATouchPressesIt) {
    Ready();
    for (const char* name :
         {"spawn", "go", "pause", "exit", "upgrade-starting-level", "upgrade-shield",
          "upgrade-range", "upgrade-power", "upgrade-fire-rate"}) {
        SCOPED_TRACE(name);
        auto centre = session::FindVisibleButtonCentre(eng->scene(), name);
        ASSERT_TRUE(centre) << centre.error();
        engine::ui::Button* b = engine::ui::FindVisibleButton(eng->scene(), name);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(*centre, engine::ui::ScreenCenterOf(b->object()));
        EXPECT_EQ(engine::ui::EventSystem::Of(eng->scene())->ButtonUnder(*centre), b);
    }
}

// A tall phone lays the reference out across its width: the centre moves with it, and a
// touch there still presses the button.
TEST_F(UiCommandsTest, CentreFollowsTheScreenSize) {
    Ready();
    eng->SetScreenSize(720, 1600);
    auto centre = session::FindVisibleButtonCentre(eng->scene(), "pause");
    ASSERT_TRUE(centre) << centre.error();
    EXPECT_FLOAT_EQ(centre->x, 100 * 720.0f / 1080);
    EXPECT_FLOAT_EQ(centre->y, 1600 - 100 * 720.0f / 1080);
    eng->input().TouchDown(0, *centre);
    eng->input().TouchUp(0);
    Frames(2);
    EXPECT_EQ(motor().GetState(), game::GameState::PAUSED);
}

TEST_F(UiCommandsTest, MissingButtonErrorNamesTheVisibleOnes) {
    BootPastTheTutorial();
    Frames(1);  // the loading view covers every button
    auto spawn = session::FindVisibleButtonCentre(eng->scene(), "spawn");
    EXPECT_FALSE(spawn);
    EXPECT_EQ(spawn.error(), "no visible button \"spawn\"; no button is visible");

    Frames(60);
    auto play = session::FindVisibleButtonCentre(eng->scene(), "play");
    EXPECT_FALSE(play);
    EXPECT_EQ(play.error(),
              std::string("no visible button \"play\"; visible buttons: ") + kMergeButtons);

    view().trMetaPanelLevelStart->object().SetActive(false);
    auto go = session::FindVisibleButtonCentre(eng->scene(), "go");
    EXPECT_FALSE(go);
    EXPECT_EQ(go.error(), "no visible button \"go\"; visible buttons: pause, exit");
}

TEST_F(UiCommandsTest, UiPrintsOneLinePerVisibleWidgetOfTheShownViews) {
    Ready();
    view().textLevelFrom->text = "LEVEL \"1\"";
    const std::vector<std::string> lines = UiLinesWithoutGeometry();
    for (
        const char* expected : {
            R"({"view":"play","kind":"image","name":"money-icon"})",
            R"({"view":"play","kind":"text","name":"money","text":"$0"})",
            R"({"view":"play","kind":"text","name":"level","text":"LEVEL \"1\""})",
            R"({"view":"play","kind":"button","name":"pause","interactable":true})",
            R"({"view":"play","kind":"text","name":"spawn-counter","text":"0 / 50"})",
            R"({"view":"play","kind":"slider","name":"spawn-progress","interactable":false,"fill":0})",
            R"({"view":"play","kind":"button","name":"spawn","text":"$100","interactable":false})",
            R"({"view":"play","kind":"button","name":"go","text":"GO","interactable":false})",
            R"({"view":"play","kind":"button","name":"upgrade-shield","text":"SHIELD","interactable":false})",
        }) {
        EXPECT_TRUE(std::find(lines.begin(), lines.end(), expected) != lines.end()) << expected;
    }
    for (const std::string& l : lines)
        EXPECT_EQ(l.rfind(R"({"view":"play",)", 0), 0u) << "only the shown view: " << l;

    // While the loading view is up, it is what a player sees on top.
    motor().StartGameInstantly(false);
    EXPECT_TRUE(HasLine(R"({"view":"loading","kind":"text","name":"label","text":"LOADING..."})"));
}

// Every line carries its screen rectangle; texts their drawn size and the block their lines
// fill, measured with the renderer's font: what the overlap checks stand on.
TEST_F(UiCommandsTest, UiLinesCarryTheScreenRectAndTheDrawnTextSize) {
    Ready();
    eng->SetScreenSize(540, 960);  // half the reference: the canvas scale is 0.5
    Frames(1);
    const nlohmann::json pause = UiLineOf("pause");
    const engine::ui::Rect r =
        engine::ui::ScreenRectOf(engine::ui::FindVisibleButton(eng->scene(), "pause")->object());
    EXPECT_EQ(pause["rect"], nlohmann::json::array({r.x, r.y, r.width, r.height}));
    EXPECT_FLOAT_EQ(r.center().y, 960 - 50);  // origin bottom-left, as `touch` takes it

    engine::ui::Text& level = *view().textLevelFrom;
    level.text = "LEVEL 1";
    nlohmann::json j = UiLineOf("level");
    EXPECT_FLOAT_EQ(j["fontSize"].get<float>(), level.fontSize * 0.5f);
    const auto rect = j["rect"].get<std::vector<float>>();
    const auto block = j["textRect"].get<std::vector<float>>();
    EXPECT_GT(block[2], 0);
    EXPECT_LE(block[2], rect[2]);
    // A line is as tall as the font's line height: DejaVu's is 1.164 em.
    EXPECT_NEAR(block[3], level.fontSize * 0.5f * 1.164f, 0.5f);

    // Twice the size, twice the width; a text too long for its rect overflows it.
    level.fontSize *= 2;
    const float wider = UiLineOf("level")["textRect"][2].get<float>();
    EXPECT_NEAR(wider, block[2] * 2, 0.01f);
    level.text = "LEVEL 1 LEVEL 1 LEVEL 1 LEVEL 1 LEVEL 1";
    j = UiLineOf("level");
    const auto big = j["textRect"].get<std::vector<float>>();
    EXPECT_TRUE(big[2] > rect[2] || big[3] > rect[3]) << j.dump();

    // Empty texts draw nothing: an empty block.
    level.text.clear();
    EXPECT_EQ(UiLineOf("level")["textRect"][2].get<float>(), 0);
}

}  // namespace
