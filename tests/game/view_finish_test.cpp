// The finish view in the real game scene: its panels after a win and after a loss, the money,
// the three upgrade buttons and their refresh, the gun's progress toward the next unlock, and
// the play button's next game, its buttons pressed by touches at their screen centres.
#include "game/ui/button_state_look.h"
#include "game/ui/view_finish_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/haptics/haptics.h"
#include "engine/ui/view.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/level/level_spawner.h"
#include "game/level/level_theme.h"
#include "game/ui/meta_button_controller.h"
#include "game/ui/ui_manager.h"
#include "support/game_fixture.h"

namespace {

using engine::StoreValue;
using game::GameState;
using game::ViewFinishController;

class ViewFinishTest : public testsupport::GameFixture {
  protected:
    // A fresh game on level `level`, prepared, built and started.
    void Start(int level, engine::StoreTable stored = {}) {
        eng.reset();  // tables of cases start a fresh game per row
        stored["Stats_MaxFinishedLevel"] = StoreValue::Int(level - 1);
        Boot(std::move(stored));
        Seconds(1);
        ASSERT_EQ(datas().nLevelNumber, level);
    }
    // Ends the level and waits until the finish view is on screen.
    void End(bool bWin) {
        if (bWin)
            hub().CompleteLevel();
        else
            hub().FailLevel();
        Seconds(bWin ? 2 : 0.5f);
        ASSERT_TRUE(view().view->IsVisible());
    }
    ViewFinishController& view() {
        return *game::UIManager::Instance()
                    ->viewFinish->object()
                    .GetComponent<ViewFinishController>();
    }
    static std::string Text(const engine::ui::Text* t) { return t ? t->text : "<none>"; }
};

TEST_F(ViewFinishTest, PanelsAndMoneyFollowTheResult) {
    struct Row {
        bool win;
        int screenName;
    };
    for (Row r : {Row{true, 5}, Row{false, 4}}) {
        SCOPED_TRACE(r.win ? "win" : "loss");
        Start(2, {{"MoneyAmount", StoreValue::Float(1234)}});
        End(r.win);
        EXPECT_EQ(view().winPanelScreen->activeSelf(), r.win);
        EXPECT_EQ(view().losePanelScreen->activeSelf(), !r.win);
        EXPECT_EQ(view().isRematch, !r.win);
        EXPECT_EQ(view().screenName, r.screenName);
        EXPECT_FALSE(view().trNewGunPanel->object().activeSelf());
        EXPECT_TRUE(view().trMetaPanelLevelFinish->object().activeSelf());
        // A win has added the run's earnings by now.
        EXPECT_EQ(Text(view().textMoney),
                  game::LevelManager::GetPriceWithTags(inventory().GetMoneyAmount()));
        if (!r.win) {
            EXPECT_EQ(Text(view().textMoney), game::LevelManager::GetPriceWithTags(1234));
        }
    }
}

TEST_F(ViewFinishTest, ADrawCountsAsALossForTheScreenOnly) {
    Start(1);
    End(true);
    hub().OnLevelDraw.Raise();
    EXPECT_EQ(view().screenName, 4);
    EXPECT_TRUE(view().winPanelScreen->activeSelf());
    EXPECT_FALSE(view().isRematch);
}

struct UpgradeCase {
    const char* button;
    void (ViewFinishController::*onClick)();
    engine::Event<int>& (*request)(game::LevelController&);
    int (game::InventoryManager::*stored)() const;
    float (game::LevelManager::*price)(bool) const;
    const char* storedKey;
};

const UpgradeCase kUpgrades[] = {
    {"upgrade-income", &ViewFinishController::OnBtnUpgradeIncomeClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnIncomeLevelUpgrade; },
     &game::InventoryManager::GetIncomeLevel,
     &game::LevelManager::CalculateCostForNextIncomeUpgrade, "IncomeLevel"},
    {"upgrade-cleaner-width", &ViewFinishController::OnBtnUpgradeCleanerWidthClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnCleanerWidthLevelUpgrade; },
     &game::InventoryManager::GetCleanerWidthLevel,
     &game::LevelManager::CalculateCostForNextCleanerWidthUpgrade, "CleanerPoleWidthLevel"},
    {"upgrade-cleaner-power", &ViewFinishController::OnBtnUpgradeCleanerPowerClick,
     [](game::LevelController& c) -> engine::Event<int>& { return c.OnCleanerPowerLevelUpgrade; },
     &game::InventoryManager::GetCleanerPowerLevel,
     &game::LevelManager::CalculateCostForNextCleanerPowerUpgrade, "CleanerPolePowerLevel"},
};

// Stored levels 1, 2 and 3 give three different prices; with the money exactly at the middle
// one, the cheaper two can be bought and the dearest cannot. Raising and dropping the money
// refreshes all three.
TEST_F(ViewFinishTest, UpgradeFacesLevelsAndPricesFollowTheMoney) {
    Start(1, {{"IncomeLevel", StoreValue::Int(1)},
              {"CleanerPoleWidthLevel", StoreValue::Int(2)},
              {"CleanerPolePowerLevel", StoreValue::Int(3)}});
    End(false);
    std::vector<float> prices;
    for (const UpgradeCase& u : kUpgrades) prices.push_back((lm().*u.price)(false));
    ASSERT_LT(prices[0], prices[1]);
    ASSERT_LT(prices[1], prices[2]);

    for (float money : {0.0f, prices[1], prices[2] + 1, 0.0f}) {
        SCOPED_TRACE(money);
        inventory().SetMoneyAmount(money);
        EXPECT_EQ(Text(view().textMoney), game::LevelManager::GetPriceWithTags(money));
        for (size_t i = 0; i < std::size(kUpgrades); ++i) {
            const UpgradeCase& u = kUpgrades[i];
            SCOPED_TRACE(u.button);
            auto* meta = Button(u.button)->object().GetComponent<game::MetaButtonController>();
            const bool affordable = money >= prices[i];
            EXPECT_EQ(meta->button->interactable, affordable);
            // The view's own face (greyed in the shared look from the next frame on).
            EXPECT_EQ(game::ButtonStateLook::Usable(meta->button->image()->sprite),
                      affordable ? view().spMetaButtonActive : view().spMetaButtonDeactive);
            EXPECT_EQ(Text(meta->textLevel), "LV." + std::to_string(i + 1));
            EXPECT_EQ(Text(meta->textPrice), game::LevelManager::GetPriceWithTags(prices[i]));
        }
    }
}

TEST_F(ViewFinishTest, UpgradeWithoutTheMoneyPlaysThePulseAndRaisesNothing) {
    for (const UpgradeCase& u : kUpgrades) {
        SCOPED_TRACE(u.button);
        Start(1);
        End(false);
        inventory().SetMoneyAmount((lm().*u.price)(false) - 0.01f);
        std::vector<int> requested;
        u.request(hub()).Subscribe(this, [&](int n) { requested.push_back(n); });
        auto* meta = Button(u.button)->object().GetComponent<game::MetaButtonController>();
        EXPECT_FALSE(meta->button->interactable);
        const int64_t pulses = engine::Haptics().playedCount();
        // The button cannot be pressed now, so the handler is called as its click would.
        (view().*u.onClick)();
        EXPECT_EQ(engine::Haptics().playedCount(), pulses + 1);
        EXPECT_TRUE(requested.empty());
        EXPECT_EQ((inventory().*u.stored)(), 1);
    }
}

TEST_F(ViewFinishTest, TappingAnAffordableUpgradeBuysItsNextLevel) {
    for (const UpgradeCase& u : kUpgrades) {
        SCOPED_TRACE(u.button);
        Start(1, {{"MoneyAmount", StoreValue::Float(100000)}});
        End(false);
        std::vector<int> requested;
        u.request(hub()).Subscribe(this, [&](int n) { requested.push_back(n); });
        auto* meta = Button(u.button)->object().GetComponent<game::MetaButtonController>();
        const float price = (lm().*u.price)(false);
        const int64_t pulses = engine::Haptics().playedCount();

        Tap(u.button);
        EXPECT_EQ(engine::Haptics().playedCount(), pulses + 1);
        EXPECT_EQ(requested, std::vector<int>{2});
        EXPECT_EQ(store().GetInt(u.storedKey, 1), 2);
        EXPECT_DOUBLE_EQ(inventory().GetMoneyAmount(), 100000 - price);
        EXPECT_EQ(Text(view().textMoney), game::LevelManager::GetPriceWithTags(100000 - price));
        EXPECT_EQ(Text(meta->textLevel), "LV.2");
        EXPECT_EQ(Text(meta->textPrice),
                  game::LevelManager::GetPriceWithTags((lm().*u.price)(false)));
    }
}

// A loss replays the same level; a win goes on to the next.
TEST_F(ViewFinishTest, PlayStartsARematchAfterALossAndTheNextLevelAfterAWin) {
    for (bool win : {false, true}) {
        SCOPED_TRACE(win ? "win" : "loss");
        Start(3);
        End(win);
        log.Clear();
        Tap("play");
        EXPECT_TRUE(log.Has("<color='cyan'>GameMotor.StartGameInstantly</color>"));
        EXPECT_EQ(motor().GetState(), GameState::PLAYING);
        EXPECT_EQ(datas().nLevelNumber, win ? 4 : 3);
        Seconds(1);
        EXPECT_TRUE(game::UIManager::Instance()->viewPlay->IsVisible());
        EXPECT_TRUE(view().view->IsHidden());
    }
}

// A win says what the run earned and where from: the podium's own sum, the rest from the end
// line's blocks; money spent or held before the run does not count.
TEST_F(ViewFinishTest, AWinShowsWhatTheRunEarnedAndWhereFrom) {
    struct Row {
        bool podium;
        float endLine;
    };
    for (Row r : {Row{false, 0}, Row{false, 250}, Row{true, 125}}) {
        SCOPED_TRACE(testing::Message() << r.podium << " " << r.endLine);
        Start(2, {{"MoneyAmount", StoreValue::Float(1000)}});
        inventory().IncreaseMoneyAmount(500);  // before the run: not this run's earnings
        hub().ChangeStage(game::Stage::LevelRun);
        const double before = inventory().GetMoneyAmount();
        if (r.endLine > 0) inventory().IncreaseMoneyAmount(r.endLine);
        if (r.podium) hub().OnLevelEndPodiumReached.Raise();  // the runner collects its sum
        const double earned = inventory().GetMoneyAmount() - before;
        ASSERT_GE(earned, r.endLine);
        End(true);
        EXPECT_DOUBLE_EQ(view().EarnedThisRun(), earned);
        EXPECT_EQ(Text(view().textEarned),
                  "YOU EARNED " + game::LevelManager::GetPriceWithTags(earned));
        std::string sources = "END LINE " + game::LevelManager::GetPriceWithTags(r.endLine);
        if (r.podium)
            sources += "   PODIUM " + game::LevelManager::GetPriceWithTags(earned - r.endLine);
        EXPECT_EQ(Text(view().textEarnedSources), earned > 0 ? sources : "");
    }
}

// A loss points at what helps: the cheapest upgrade the money buys, or playing again.
TEST_F(ViewFinishTest, ALossPointsAtWhatHelps) {
    Start(2, {{"MoneyAmount", StoreValue::Float(0)}});
    End(false);
    EXPECT_EQ(Text(view().textLoseHint), "NOT ENOUGH MONEY YET:\nPLAY AGAIN");
    const float income = lm().CalculateCostForNextIncomeUpgrade(false);
    const float width = lm().CalculateCostForNextCleanerWidthUpgrade(false);
    const float power = lm().CalculateCostForNextCleanerPowerUpgrade(false);
    const float cheapest = std::min({income, width, power});
    inventory().SetMoneyAmount(cheapest);
    const char* title = cheapest == income  ? "INCOME"
                        : cheapest == width ? "CLEAN WIDTH"
                                            : "CLEAN POWER";
    EXPECT_EQ(Text(view().textLoseHint),
              std::string("UPGRADE ") + title + " BELOW,\nTHEN PLAY AGAIN");
    inventory().SetMoneyAmount(cheapest - 1);
    EXPECT_EQ(Text(view().textLoseHint), "NOT ENOUGH MONEY YET:\nPLAY AGAIN");
}

class ViewFinishGunTest : public ViewFinishTest {
  protected:
    static engine::Color Grey(float v) { return {v, v, v, 1}; }
    float Fill() { return view().imgGunFg->fillAmount(); }
    std::string Label() { return Text(view().textNewGunLabel); }
    bool Shine() { return view().imgGunBgShine->object().activeSelf(); }
};

// The gun fills a fifth per level in the colour of the gun being earned; the cycle's last
// level fills it to the top and names the gun it unlocks. It moves 2 s after the level ends.
TEST_F(ViewFinishGunTest, GunProgressPerLevelOfTheCycle) {
    struct Row {
        int level, perGun;
        float from, to;    // percent
        float colour;      // grey of the gun's colour
        const char* done;  // the label when it has finished
    };
    const Row rows[] = {
        {1, 5, 0, 20, 0.2f, "NEXT GUN 20%"},
        {3, 5, 40, 60, 0.2f, "NEXT GUN 60%"},
        {5, 5, 80, 100, 0.2f, "LV.2 GUN UNLOCKED!"},
        {6, 5, 0, 20, 0.3f, "NEXT GUN 20%"},
        {10, 5, 80, 100, 0.3f, "LV.3 GUN UNLOCKED!"},
        {7, 3, 0, 33, 0.1f, "NEXT GUN 33%"},  // gun 3 of a table of three wraps to the first colour
        {9, 3, 67, 100, 0.4f, "LV.4 GUN UNLOCKED!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level << " of " << r.perGun);
        Start(r.level);
        lm().levelMetaData.nUnlockNewGunPerLevelCount = r.perGun;
        lm().levelSpawner->aLevelThemes.front().acolLaserGunColors = {Grey(0.1f), Grey(0.2f),
                                                                      Grey(0.3f)};
        if (r.perGun == 3 && r.level == 9)
            lm().levelSpawner->aLevelThemes.front().acolLaserGunColors.push_back(Grey(0.4f));
        // What an earlier win left: its unlock label must not show over this level's gun.
        view().textNewGunLabel->text = "LV.2 GUN UNLOCKED!";
        view().imgGunBgShine->object().SetActive(true);

        hub().CompleteLevel();
        const std::string start = "NEXT GUN " + std::to_string(std::lround(r.from)) + "%";
        EXPECT_EQ(Label(), start) << "this level's own label from the start";
        const bool unlocked = r.to == 100;
        EXPECT_NEAR(Fill(), r.from / 100.0f, 0.005f) << "set at once";
        EXPECT_FALSE(Shine());
        EXPECT_EQ(view().imgGunFg->color, Grey(r.colour));
        Seconds(1.9f);
        EXPECT_NEAR(Fill(), r.from / 100.0f, 0.005f) << "still waiting";
        EXPECT_EQ(Label(), start);
        Seconds(0.6f);
        EXPECT_GT(Fill(), r.from / 100.0f + 0.001f);
        EXPECT_LT(Fill(), r.to / 100.0f);
        ASSERT_EQ(Label().back(), '%');
        ASSERT_EQ(Label().rfind("NEXT GUN ", 0), 0u) << Label();
        const float shown = static_cast<float>(std::stoi(Label().substr(9)));
        EXPECT_GT(shown, r.from);
        EXPECT_LT(shown, r.to);
        Seconds(0.6f);
        EXPECT_NEAR(Fill(), r.to / 100.0f, 0.005f);
        EXPECT_EQ(Label(), r.done);
        EXPECT_EQ(Shine(), unlocked);
    }
}

TEST_F(ViewFinishGunTest, ALossLeavesTheGunAlone) {
    Start(3);
    view().imgGunFg->SetFillAmount(0.7f);
    view().textNewGunLabel->text = "NEXT GUN 70%";
    End(false);
    Seconds(3);
    EXPECT_FLOAT_EQ(Fill(), 0.7f);
    EXPECT_EQ(Label(), "NEXT GUN 70%");
}

}  // namespace
