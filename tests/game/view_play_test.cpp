// The play view in the real game scene: its texts and button states as money and the spawn
// goal change, its buttons pressed by touches at their screen centres, the upgrade and GO
// guards, pause and resume, the call-to-action hint and the controls help.
#include "game/ui/button_state_look.h"
#include "game/ui/view_play_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/haptics/haptics.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/merge/grid_manager.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/ui_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using game::GameState;
using game::Stage;
using game::StageEvents;
using game::ViewPlayController;

class ViewPlayTest : public testsupport::GameFixture {
  protected:
    // The first level prepared, built and on screen, with this much money.
    void Ready(float money) {
        eng.reset();  // tables of cases start a fresh game per row
        // Level 1 without the tutorial's guidance over it.
        sceneParts.bTutorial = false;
        Boot({{"MoneyAmount", StoreValue::Float(money)}, {"Onboarding", StoreValue::Int(1)}});
        Seconds(1);
        ASSERT_TRUE(view().view->IsVisible());
    }
    ViewPlayController& view() {
        return *game::UIManager::Instance()->viewPlay->object().GetComponent<ViewPlayController>();
    }
    std::string Text(engine::ui::Text* t) { return t ? t->text : "<none>"; }
    game::GridManager* board() { return lm().levelSpawner->GetGridManager(); }
    bool MetaPanelShown() { return view().trMetaPanelLevelStart->object().activeSelf(); }
};

TEST_F(ViewPlayTest, ShownWithTheStoredMoneyLevelAndSpawnPrice) {
    Ready(1234);
    EXPECT_EQ(log.Count("<color='green'>ViewPlayController OnShow</color>"), 1u);
    EXPECT_EQ(Text(view().textMoney), game::LevelManager::GetPriceWithTags(1234));
    EXPECT_EQ(Text(view().textLevelFrom), "LEVEL 1");
    EXPECT_EQ(Text(view().textBtnSpawnMergeablePriceLabel), "$100");
    EXPECT_EQ(Text(view().textMergeableCounterLabel), "0 / 50");
    EXPECT_TRUE(MetaPanelShown());
    EXPECT_FALSE(view().trSubMenusPanel->object().activeSelf());
    EXPECT_FALSE(view().goControlsHelpers->activeSelf());
    EXPECT_FALSE(view().textCTA->object().activeSelf()) << "the hint starts hidden";
    EXPECT_FALSE(view().btnGO->interactable) << "an empty board has nothing to send";
}

// The level text follows every new game, also the one whose preparation brings the view back
// after the finish view.
TEST_F(ViewPlayTest, LevelTextFollowsEachNewGame) {
    Ready(0);
    hub().CompleteLevel();
    Seconds(2);
    EXPECT_TRUE(view().view->IsHidden());
    EXPECT_EQ(log.Count("<color='yellow'>ViewPlayController OnHide</color>"), 1u);
    motor().StartGameInstantly(false);
    Seconds(1);
    EXPECT_EQ(Text(view().textLevelFrom), "LEVEL 2");
    EXPECT_EQ(log.Count("<color='green'>ViewPlayController OnShow</color>"), 2u);
}

// Spawn at $0 and GO on an empty board wear the one greyed look of unusable buttons (face and
// texts), shake when tapped anyway with nothing bought or logged, and come back bright as soon
// as they can be used.
TEST_F(ViewPlayTest, UnusableButtonsShareTheGreyedLookAndShakeWhenTapped) {
    drawn = true;  // the look is only seen
    Ready(0);
    engine::ui::Button* spawn = view().btnSpawnMergeable;
    engine::ui::Button* go = view().btnGO;
    EXPECT_EQ(spawn->image()->sprite, "btn_spawn_disabled");
    EXPECT_EQ(go->image()->sprite, "btn_go_disabled");
    const float dimmed = view().textBtnSpawnMergeablePriceLabel->color.a;
    EXPECT_LT(dimmed, 1) << "its price dims with it";
    auto* look = spawn->object().GetComponent<game::ButtonStateLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_TRUE(look->greyed());

    const size_t lines = log.lines.size();
    const engine::Vec3 home = spawn->transform().localPosition();
    Tap("spawn");  // two frames: the shake has begun
    EXPECT_NE(spawn->transform().localPosition().x, home.x) << "a tap anyway shakes it";
    Seconds(0.5f);
    EXPECT_EQ(spawn->transform().localPosition(), home) << "and it comes back to its place";
    EXPECT_EQ(board()->GetBusyCellsCount(), 0);
    EXPECT_EQ(log.lines.size(), lines) << "the shake is only drawn";

    inventory().SetMoneyAmount(100);
    Frames(1);
    EXPECT_EQ(spawn->image()->sprite, "btn_spawn");
    EXPECT_FALSE(look->greyed());
    EXPECT_FLOAT_EQ(view().textBtnSpawnMergeablePriceLabel->color.a,
                    dimmed / game::ButtonStateLook::kDimmedTextAlpha);
    Tap("spawn");
    EXPECT_EQ(go->image()->sprite, "btn_go") << "a battery on the board: GO can be used";
}

// Where nothing draws the greyed look is left off, but a tap on an unusable button still
// shakes it (its rect moves, as touches and the interface listing see) and buys nothing.
TEST_F(ViewPlayTest, HeadlessUnusableButtonsKeepTheirFaceButStillShakeWhenTapped) {
    Ready(0);
    engine::ui::Button* spawn = view().btnSpawnMergeable;
    EXPECT_FALSE(spawn->interactable);
    EXPECT_FALSE(spawn->image()->sprite.ends_with(game::ButtonStateLook::kDisabledSuffix));
    auto* look = spawn->object().GetComponent<game::ButtonStateLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_FALSE(look->greyed());
    const engine::Vec3 home = spawn->transform().localPosition();
    Tap("spawn");
    EXPECT_NE(spawn->transform().localPosition().x, home.x) << "a tap anyway shakes it";
    Seconds(0.5f);
    EXPECT_EQ(spawn->transform().localPosition(), home);
    EXPECT_EQ(board()->GetBusyCellsCount(), 0);
}

TEST_F(ViewPlayTest, SpawnButtonIsInteractableFromExactlyThePrice) {
    struct Row {
        float money;
        bool interactable;
    };
    for (Row r : {Row{0, false}, Row{99.99f, false}, Row{100, true}, Row{100.5f, true}}) {
        SCOPED_TRACE(r.money);
        Ready(0);
        inventory().SetMoneyAmount(r.money);
        EXPECT_EQ(view().btnSpawnMergeable->interactable, r.interactable);
        EXPECT_EQ(Text(view().textMoney), game::LevelManager::GetPriceWithTags(r.money));
    }
}

// Money short of the price leaves the tap unanswered; money rising to it (a refund, say)
// makes the button pressable at once, and the purchase puts a battery on the board.
TEST_F(ViewPlayTest, TappingSpawnBuysABatteryAndEnablesGO) {
    Ready(50);
    ASSERT_NE(board(), nullptr);
    Tap("spawn");
    EXPECT_EQ(board()->GetBusyCellsCount(), 0);
    inventory().IncreaseMoneyAmount(50);
    EXPECT_TRUE(view().btnSpawnMergeable->interactable);
    Tap("spawn");
    EXPECT_EQ(board()->GetBusyCellsCount(), 1);
    EXPECT_EQ(Text(view().textMoney), "$0");
    EXPECT_EQ(Text(view().textMergeableCounterLabel), "1 / 50");
    EXPECT_FLOAT_EQ(view().sliderSpawnMergeable->value(), 0.02f);
    EXPECT_FALSE(view().btnSpawnMergeable->interactable);
    EXPECT_TRUE(view().btnGO->interactable);
}

class ViewPlayIconTest : public ViewPlayTest {
  protected:
    static engine::Color Grey(float v) { return {v, v, v, 1}; }
    void SetTheme(std::vector<engine::Color> primary, std::vector<engine::Color> secondary) {
        game::LevelTheme theme;
        theme.acolMergeablePrimaryColors = std::move(primary);
        theme.acolMergeableSecondaryColors = std::move(secondary);
        lm().levelSpawner->aLevelThemes = {theme};
    }
    engine::Color Primary() { return view().spBtnMergeableIconPrimary->color; }
    engine::Color Secondary() { return view().spBtnMergeableIconSecondary->color; }
};

TEST_F(ViewPlayIconTest, FiftiethPurchaseMovesTheGoalToTheNextBattery) {
    // A returning player: a new one starts the spawn goal afresh.
    sceneParts.bTutorial = false;
    Boot({{"MoneyAmount", StoreValue::Float(1000)},
          {"Onboarding", StoreValue::Int(1)},
          {"MergeableSpawnGoalSpawnedAmount", StoreValue::Int(49)}});
    Seconds(1);
    SetTheme({Grey(0.1f), Grey(0.2f), Grey(0.3f)}, {Grey(0.6f), Grey(0.7f), Grey(0.8f)});
    view().UpdateMetaPanel();
    EXPECT_EQ(Text(view().textMergeableCounterLabel), "49 / 50");
    EXPECT_FLOAT_EQ(view().sliderSpawnMergeable->value(), 0.98f);
    EXPECT_EQ(Primary(), Grey(0.1f));
    EXPECT_EQ(Secondary(), Grey(0.6f));

    Tap("spawn");
    EXPECT_EQ(Text(view().textMergeableCounterLabel), "0 / 100");
    EXPECT_EQ(view().sliderSpawnMergeable->value(), 0);
    EXPECT_EQ(Text(view().textBtnSpawnMergeablePriceLabel), "$150");
    EXPECT_EQ(Primary(), Grey(0.2f)) << "the level-2 battery's colours";
    EXPECT_EQ(Secondary(), Grey(0.7f));
}

// Colour tables repeat by level; a damaged store's goal level (0 or below) reads as 1, and an
// empty table leaves the icon as it is.
TEST_F(ViewPlayIconTest, IconColoursWrapAndNeverLeaveTheirTable) {
    Ready(0);
    SetTheme({Grey(0.1f), Grey(0.2f), Grey(0.3f)}, {Grey(0.6f), Grey(0.7f), Grey(0.8f)});
    struct Row {
        int goalLevel;
        float primary, secondary;
        const char* counter;
    };
    const Row rows[] = {
        {1, 0.1f, 0.6f, "0 / 50"}, {3, 0.3f, 0.8f, "0 / 150"}, {4, 0.1f, 0.6f, "0 / 200"},
        {0, 0.1f, 0.6f, "0 / 50"}, {-1, 0.1f, 0.6f, "0 / 50"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.goalLevel);
        inventory().SetMergeableSpawnGoalLevel(r.goalLevel);
        EXPECT_EQ(Primary(), Grey(r.primary));
        EXPECT_EQ(Secondary(), Grey(r.secondary));
        EXPECT_EQ(Text(view().textMergeableCounterLabel), r.counter);
        EXPECT_EQ(view().sliderSpawnMergeable->value(), 0);
    }
    SetTheme({}, {Grey(0.9f)});
    inventory().SetMergeableSpawnGoalLevel(2);
    EXPECT_EQ(Primary(), Grey(0.1f)) << "as the last row left it";
    EXPECT_EQ(Secondary(), Grey(0.9f));
    lm().levelSpawner->aLevelThemes.clear();
    inventory().SetMergeableSpawnGoalLevel(3);
    EXPECT_EQ(Secondary(), Grey(0.9f));
    EXPECT_EQ(Text(view().textBtnSpawnMergeablePriceLabel), "$200");
}

struct UpgradeCase {
    const char* button;
    void (ViewPlayController::*onClick)();
    engine::Event<int>& (*request)(game::LevelController&);
    int (game::InventoryManager::*stored)() const;
    float (game::LevelManager::*price)(bool) const;
};

const UpgradeCase kUpgrades[] = {
    {"upgrade-starting-level", &ViewPlayController::OnBtnUpgradeStartingLevelClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnStartingLevelUpgrade; },
     &game::InventoryManager::GetStartingLevel,
     &game::LevelManager::CalculateCostForNextStartingLevelUpgrade},
    {"upgrade-shield", &ViewPlayController::OnBtnUpgradeShieldClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnShieldLevelUpgrade; },
     &game::InventoryManager::GetShieldLevel,
     &game::LevelManager::CalculateCostForNextShieldUpgrade},
    {"upgrade-range", &ViewPlayController::OnBtnUpgradeRangeClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnRangeLevelUpgrade; },
     &game::InventoryManager::GetRangeLevel, &game::LevelManager::CalculateCostForNextRangeUpgrade},
    {"upgrade-power", &ViewPlayController::OnBtnUpgradePowerClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnPowerLevelUpgrade; },
     &game::InventoryManager::GetPowerLevel, &game::LevelManager::CalculateCostForNextPowerUpgrade},
    {"upgrade-fire-rate", &ViewPlayController::OnBtnUpgradeFireRateClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnFireRateLevelUpgrade; },
     &game::InventoryManager::GetFireRateLevel,
     &game::LevelManager::CalculateCostForNextFireRateUpgrade},
};

TEST_F(ViewPlayTest, UpgradeWithoutTheMoneyPlaysThePulseAndRaisesNothing) {
    drawn = true;  // for the greyed look, which is only seen
    for (const UpgradeCase& u : kUpgrades) {
        SCOPED_TRACE(u.button);
        Ready(0);
        std::vector<int> requested;
        u.request(hub()).Subscribe(this, [&](int n) { requested.push_back(n); });
        auto* meta = Button(u.button)->object().GetComponent<game::MetaButtonController>();
        EXPECT_FALSE(meta->button->interactable);
        // The view's unaffordable face, in the greyed look every unusable button shares.
        EXPECT_EQ(meta->button->image()->sprite,
                  game::ButtonStateLook::Greyed(view().spMetaButtonDeactive));
        const int64_t pulses = engine::Haptics().playedCount();
        // The button cannot be pressed now, so the handler is called as its click would.
        (view().*u.onClick)();
        EXPECT_EQ(engine::Haptics().playedCount(), pulses + 1);
        EXPECT_TRUE(requested.empty());
    }
}

TEST_F(ViewPlayTest, TappingAnAffordableUpgradeBuysItsNextLevel) {
    for (const UpgradeCase& u : kUpgrades) {
        SCOPED_TRACE(u.button);
        Ready(100000);
        std::vector<int> requested;
        u.request(hub()).Subscribe(this, [&](int n) { requested.push_back(n); });
        auto* meta = Button(u.button)->object().GetComponent<game::MetaButtonController>();
        const int level = (inventory().*u.stored)();
        const float price = (lm().*u.price)(false);
        EXPECT_EQ(meta->button->image()->sprite, view().spMetaButtonActive);
        EXPECT_EQ(Text(meta->textLevel), "LV." + std::to_string(level));
        EXPECT_EQ(Text(meta->textPrice), game::LevelManager::GetPriceWithTags(price));
        const int64_t pulses = engine::Haptics().playedCount();

        Tap(u.button);
        EXPECT_EQ(engine::Haptics().playedCount(), pulses + 1);
        EXPECT_EQ(requested, std::vector<int>{level + 1});
        EXPECT_EQ((inventory().*u.stored)(), level + 1);
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 100000 - price);
        // The money change refreshed the button for the level after.
        EXPECT_EQ(Text(meta->textLevel), "LV." + std::to_string(level + 1));
        EXPECT_EQ(Text(meta->textPrice),
                  game::LevelManager::GetPriceWithTags((lm().*u.price)(false)));
    }
}

// The pause view comes over the button; its RESUME brings the level back.
TEST_F(ViewPlayTest, PauseButtonPausesAndResumeResumes) {
    Ready(0);
    Tap("pause");
    EXPECT_EQ(motor().GetState(), GameState::PAUSED);
    Seconds(0.5f);  // the view fades in
    Tap("resume");
    EXPECT_EQ(motor().GetState(), GameState::PLAYING);
    size_t paused = log.Find("<color='cyan'>GameMotor.PauseGame</color>");
    size_t resumed = log.Find("<color='cyan'>GameMotor.ResumeGame</color>");
    ASSERT_NE(paused, std::string::npos);
    ASSERT_NE(resumed, std::string::npos);
    EXPECT_LT(paused, resumed);
}

TEST_F(ViewPlayTest, ExitButtonLeavesOnceConfirmedAndPreparesANewGame) {
    Ready(0);
    log.Clear();
    Tap("exit");
    EXPECT_FALSE(log.Has("<color='cyan'>GameMotor.ExitGame</color>")) << "asked first";
    Tap("exit-confirm");
    size_t exit = log.Find("<color='cyan'>GameMotor.ExitGame</color>");
    size_t prepare = log.Find("<color='cyan'>GameMotor.PrepareNewGame</color>");
    ASSERT_NE(exit, std::string::npos);
    EXPECT_LT(exit, prepare);
    EXPECT_EQ(motor().GetState(), GameState::READY_TO_RUN);
}

// GO starts the pre-run only from a merge stage in play with a battery on the board.
TEST_F(ViewPlayTest, GOIsGuardedByStagePlayAndABattery) {
    Ready(1000);
    int goClicks = 0;
    hub().OnButtonGOClicked.Subscribe(this, [&] { ++goClicks; });

    view().OnButtonGOClick();
    EXPECT_EQ(lm().GetStage(), Stage::Merge) << "an empty board";
    Tap("spawn");
    ASSERT_EQ(board()->GetMergeablesCount(), 1);

    motor().PauseGame();
    view().OnButtonGOClick();
    EXPECT_EQ(lm().GetStage(), Stage::Merge) << "a paused game";
    motor().ResumeGame();
    lm().SetStage(Stage::LevelRun, StageEvents::Silent);
    view().OnButtonGOClick();
    EXPECT_EQ(lm().GetStage(), Stage::LevelRun) << "not the merge stage";
    lm().SetStage(Stage::Merge, StageEvents::Silent);
    EXPECT_EQ(goClicks, 0);

    log.Clear();
    Tap("go");
    EXPECT_EQ(goClicks, 1);
    EXPECT_EQ(lm().GetStage(), Stage::PreRun);
    EXPECT_TRUE(log.Has("<color='purple'>LevelEventsManager OnStageChanged: </color>PreRun"));
    EXPECT_FALSE(MetaPanelShown());
    EXPECT_EQ(Button("go"), nullptr) << "the panel went with the press";
}

TEST_F(ViewPlayTest, FirstTouchHidesTheMetaPanel) {
    Ready(0);
    view().trSubMenusPanel->object().SetActive(true);
    view().goControlsHelpers->SetActive(true);
    hub().FirstTouchOccured();
    EXPECT_FALSE(MetaPanelShown());
    EXPECT_FALSE(view().trSubMenusPanel->object().activeSelf());
    EXPECT_FALSE(view().goControlsHelpers->activeSelf());
}

TEST_F(ViewPlayTest, ControlsHelpStaysThreeSecondsOfGameTime) {
    Ready(0);
    view().StartSequence(view().ShowControlsHelpers(true));
    EXPECT_TRUE(view().goControlsHelpers->activeSelf());
    Seconds(2.9f);
    EXPECT_TRUE(view().goControlsHelpers->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(view().goControlsHelpers->activeSelf());
    view().goControlsHelpers->SetActive(true);
    view().StartSequence(view().ShowControlsHelpers(false));
    EXPECT_FALSE(view().goControlsHelpers->activeSelf());
}

class ViewPlayHintTest : public ViewPlayTest {
  protected:
    void SetUp() override { Ready(0); }
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        ViewPlayTest::TearDown();
    }
    float HolderY() { return view().recttrCTA->transform().localPosition().y; }
    float Scale() { return view().textCTA->transform().localScale().x; }
    float Alpha() { return view().textCTA->color.a; }
    static constexpr engine::Color kRed{1, 0, 0, 1};
};

TEST_F(ViewPlayHintTest, HidingStillReplacesTheText) {
    view().ToggleCTA(false, kRed, "SPAWN BATTERY", 4, 1, 1.5f);
    EXPECT_EQ(view().textCTA->text, "SPAWN BATTERY");
    EXPECT_FALSE(view().textCTA->object().activeSelf());
}

// The tutorial's timing: 1 s pop-in, 4 s on screen, 1.5 s rise and fade, all on real time,
// so a paused game still shows it.
TEST_F(ViewPlayHintTest, AHintPopsInStaysRisesAndFadesOnRealTime) {
    const float minY = view().fCTAMinY, maxY = view().fCTAMaxY;
    engine::Time::SetTimeScale(0);
    view().ToggleCTA(true, kRed, "SPAWN BATTERY", 4, 1, 1.5f);
    EXPECT_TRUE(view().textCTA->object().activeSelf());
    EXPECT_EQ(view().textCTA->text, "SPAWN BATTERY");
    EXPECT_EQ(Scale(), 0);
    EXPECT_EQ(Alpha(), 0);

    Seconds(0.5f);
    EXPECT_GT(Scale(), 0);
    EXPECT_EQ(Alpha(), 1);
    const engine::Color tint = view().textCTA->color;
    EXPECT_EQ((engine::Color{tint.r, tint.g, tint.b, 1}), kRed);

    Seconds(0.6f);  // 1.1 s: popped in, the holder at rest
    EXPECT_EQ(Scale(), 1);
    EXPECT_EQ(HolderY(), minY);
    Seconds(3.8f);  // 4.9 s: still resting
    EXPECT_EQ(HolderY(), minY);
    EXPECT_EQ(Alpha(), 1);
    Seconds(1.5f);  // 6.4 s: near the top, nearly gone
    EXPECT_GT(HolderY(), minY + 0.9f * (maxY - minY));
    EXPECT_LT(Alpha(), 0.2f);
    Seconds(0.3f);  // 6.7 s: done, shrunk, and the holder back at rest
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(Scale(), 0);
    EXPECT_EQ(HolderY(), minY);
}

TEST_F(ViewPlayHintTest, ASecondHintCutsTheFirstShort) {
    const float minY = view().fCTAMinY, maxY = view().fCTAMaxY;
    view().ToggleCTA(true, kRed, "SPAWN BATTERY", 4, 1, 1.5f);
    Seconds(5.5f);  // the first hint is rising
    ASSERT_GT(HolderY(), minY);
    ASSERT_LT(HolderY(), maxY);

    view().ToggleCTA(true, engine::Color::White(), "MERGE BATTERIES", 4, 1, 1.5f);
    EXPECT_EQ(view().textCTA->text, "MERGE BATTERIES");
    EXPECT_EQ(HolderY(), maxY) << "the holder finished its rise at once";
    EXPECT_EQ(Scale(), 0) << "the new hint pops in from nothing";
    Seconds(0.5f);
    EXPECT_EQ(HolderY(), maxY) << "the cut hint's end never ran, so nothing moved it back";
    EXPECT_GT(Scale(), 0);
    EXPECT_EQ(Alpha(), 1);
    Seconds(0.6f);
    EXPECT_EQ(HolderY(), minY) << "its own rise starts again from rest";
    EXPECT_EQ(Scale(), 1);
}

}  // namespace
