// The main, loading, settings and idle-arcade views in the real game scene: their log lines,
// the main view's play and settings buttons, the settings switches and what they keep, and
// the idle-arcade view's money and run button; buttons pressed by touches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/storage/game_settings_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_idle_arcade_controller.h"
#include "game/ui/view_settings_controller.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using engine::ui::View;
using game::GameSettingsManager;
using game::GameState;
using game::Stage;
using game::UIManager;
using game::ViewSettingsController;

constexpr const char* kMainShow = "<color='green'>ViewMainController OnShow</color>";
constexpr const char* kMainHide = "<color='yellow'>ViewMainController OnHide</color>";
constexpr const char* kLoadingShow = "<color='green'>ViewLoadingController OnShow</color>";
constexpr const char* kLoadingHide = "<color='yellow'>ViewLoadingController OnHide</color>";

class ViewsTest : public testsupport::GameFixture {
  protected:
    UIManager& ui() { return *UIManager::Instance(); }
    // The views on their way to or on screen, by object name, in creation order.
    std::string Shown() {
        std::vector<View*> views;
        View::VisibleViews(eng->scene(), views);
        std::string s;
        for (View* v : views) s += (s.empty() ? "" : " ") + v->object().name;
        return s;
    }
    // Leaves the first level for the main view, with the next game prepared behind it.
    void AtMainView(engine::StoreTable stored = {}) {
        Boot(std::move(stored));
        Seconds(1);
        motor().ExitGame(true);
        Seconds(1);
        ASSERT_EQ(Shown(), "main");
    }
    ViewSettingsController& settings() {
        return *ui().viewSettings->object().GetComponent<ViewSettingsController>();
    }
    GameSettingsManager& gs() { return *GameSettingsManager::Instance(); }
};

// The loading view covers every preparation and goes when the level is built.
TEST_F(ViewsTest, LoadingViewLogsEachShowAndHide) {
    Boot();
    Frames(1);
    EXPECT_EQ(log.Count(kLoadingShow), 1u);
    EXPECT_EQ(log.Count(kLoadingHide), 0u);
    Seconds(1);
    EXPECT_EQ(log.Count(kLoadingHide), 1u);
    hub().FailLevel();
    Seconds(0.5f);
    motor().StartGameInstantly(true);
    Seconds(1);
    EXPECT_EQ(log.Count(kLoadingShow), 2u);
    EXPECT_EQ(log.Count(kLoadingHide), 2u);
    EXPECT_LT(log.Find(kLoadingShow), log.Find(kLoadingHide));
}

TEST_F(ViewsTest, MainViewLogsItsShowAndHideAndItsPlayStartsTheGame) {
    Boot();
    Seconds(1);
    EXPECT_EQ(log.Count(kMainShow), 0u) << "the first level starts without the menu";
    motor().ExitGame(true);
    Seconds(1);
    EXPECT_EQ(log.Count(kMainShow), 1u);
    EXPECT_EQ(log.Count(kMainHide), 0u);
    ASSERT_EQ(motor().GetState(), GameState::READY_TO_RUN);

    log.Clear();
    Tap("play");
    EXPECT_TRUE(log.Has("<color='cyan'>GameMotor.StartGame</color>"));
    EXPECT_FALSE(log.Has("<color='cyan'>GameMotor.PrepareNewGame</color>"))
        << "the game prepared behind the menu is the one that starts";
    EXPECT_EQ(motor().GetState(), GameState::PLAYING);
    Seconds(0.5f);
    EXPECT_EQ(log.Count(kMainHide), 1u);
    EXPECT_EQ(Shown(), "play");
}

TEST_F(ViewsTest, SettingsOpenOverTheMainViewAndClose) {
    AtMainView();
    Tap("settings");
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "main settings");
    EXPECT_TRUE(ui().viewSettings->IsVisible());
    // The panel takes the touch meant for the menu under it.
    Tap("play");
    EXPECT_EQ(motor().GetState(), GameState::READY_TO_RUN);
    Tap("close");
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "main");
    EXPECT_EQ(log.Count(kMainHide), 0u);
}

struct ToggleCase {
    const char* button;
    const char* key;
    const char* label;
    engine::Event<> GameSettingsManager::*changed;
    engine::ui::Text* ViewSettingsController::*text;
};

const ToggleCase kToggles[] = {
    {"music", "MusicEnabled", "MUSIC", &GameSettingsManager::OnMusicActivationChanged,
     &ViewSettingsController::textMusic},
    {"sound", "SfxEnabled", "SOUND", &GameSettingsManager::OnSfxActivationChanged,
     &ViewSettingsController::textSound},
    {"vibration", "VibrationEnabled", "VIBRATION",
     &GameSettingsManager::OnVibrationActivationChanged, &ViewSettingsController::textVibration},
};

// Each switch flips its own setting only, stores it, raises its event once per press, and
// shows the new state by its label and its face.
TEST_F(ViewsTest, SettingsSwitchesFlipStoreAndRaiseOnce) {
    for (const ToggleCase& t : kToggles) {
        SCOPED_TRACE(t.button);
        eng.reset();
        AtMainView();
        Tap("settings");
        Seconds(0.5f);
        int changes = 0, others = 0;
        (gs().*t.changed).Subscribe(this, [&] { ++changes; });
        for (const ToggleCase& o : kToggles)
            if (&o != &t) (gs().*o.changed).Subscribe(this, [&] { ++others; });
        engine::ui::Text* label = settings().*t.text;
        EXPECT_EQ(label->text, std::string(t.label) + " ON");

        Tap(t.button);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(store().GetInt(t.key, 1), 0);
        EXPECT_EQ(label->text, std::string(t.label) + " OFF");
        EXPECT_EQ(Button(t.button)->image()->sprite, settings().spToggleOff);

        Tap(t.button);
        EXPECT_EQ(changes, 2);
        EXPECT_EQ(store().GetInt(t.key, 0), 1);
        EXPECT_EQ(label->text, std::string(t.label) + " ON");
        EXPECT_EQ(Button(t.button)->image()->sprite, settings().spToggleOn);
        EXPECT_EQ(others, 0);
    }
}

// A setting kept from an earlier session shows as it was kept, and a damaged value (on above
// 0) flips to a clean off.
TEST_F(ViewsTest, SettingsShowWhatTheStoreKept) {
    AtMainView({{"MusicEnabled", StoreValue::Int(0)}, {"SfxEnabled", StoreValue::Int(7)}});
    Tap("settings");
    Seconds(0.5f);
    EXPECT_EQ(settings().textMusic->text, "MUSIC OFF");
    EXPECT_EQ(settings().textSound->text, "SOUND ON");
    EXPECT_EQ(settings().textVibration->text, "VIBRATION ON");
    Tap("sound");
    EXPECT_EQ(store().GetInt("SfxEnabled", 1), 0);
    EXPECT_EQ(settings().textSound->text, "SOUND OFF");
}

TEST_F(ViewsTest, IdleArcadeShowsTheMoneyAndJumpsToTheRun) {
    Boot({{"MoneyAmount", StoreValue::Float(250)}});
    Seconds(1);
    auto& arcade = *ui().viewIdleArcade->object().GetComponent<game::ViewIdleArcadeController>();
    arcade.trMetaPanel->object().SetActive(false);
    ui().ShowSolo(ui().viewIdleArcade, game::ViewTransition::Animated);
    Seconds(0.5f);
    EXPECT_TRUE(arcade.trMetaPanel->object().activeSelf());
    EXPECT_EQ(arcade.textMoney->text, game::LevelManager::GetPriceWithTags(250));
    inventory().SetMoneyAmount(1500);
    EXPECT_EQ(arcade.textMoney->text, game::LevelManager::GetPriceWithTags(1500));

    log.Clear();
    Tap("level-run");
    EXPECT_EQ(lm().GetStage(), Stage::LevelRun);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnStageChanged: </color>LevelRun"));
    Seconds(0.5f);
    EXPECT_EQ(Shown(), "play") << "a run stage brings the play view back alone";
}

}  // namespace
