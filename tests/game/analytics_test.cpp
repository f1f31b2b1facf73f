/*
 * Drives game events through a booted test scene and compares, as exact text, what each analytics
 * SDK was sent. A test calls Mark, triggers something through the level hub, the level data or the
 * manager, then reads back the calls recorded since that mark. Calls come from the engine's
 * recorder as JSON lines and are flattened to one string each, while the adapters' own messages
 * come from the captured log. Mark sets the starting point for both views, so it has to come after
 * the boot and before the action under test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/json/json.h"
#include "game/analytics/analytics_facebook.h"
#include "game/analytics/analytics_ga.h"
#include "game/analytics/analytics_halvik.h"
#include "game/analytics/analytics_manager.h"
#include "support/game_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using game::AnalyticsManager;

// These are compared whole, colour markup included. AdapterLog picks its lines by the "GA -> " and
// "Halvik -> " parts, so a change to those parts must be made in both places.
const std::string kGaStart = "<color='blue'>GA -> OnStartGame</color>";
const std::string kGaFailed = "<color='orange'>GA -> OnLevelFailed</color>";
const std::string kGaCompleted = "<color='green'>GA -> OnLevelCompleted</color>";
const std::string kHalvikStart = "<color='blue'>Halvik -> OnStartGame</color>";
const std::string kHalvikFailed = "<color='orange'>Halvik -> OnLevelFailed</color>";
const std::string kHalvikCompleted = "<color='green'>Halvik -> OnLevelCompleted</color>";

class AnalyticsTest : public testsupport::GameFixture {
  protected:
    // The game scene as the boot scene leaves it: the publisher's SDK already ready.
    void BootReady() {
        // The zero delay is set before Initialize so that the SDK is ready within the four frames
        // below. A failed ASSERT_TRUE returns from this helper only, and the calling test carries
        // on.
        Boot();
        eng->publisher().SetReadyDelay(0);
        eng->publisher().Initialize();
        Frames(4);  // the level is built
        ASSERT_TRUE(eng->publisher().IsReady());
    }
    void Mark() {
        // The recorder is not cleared, so its line count is remembered, whereas the log is simply
        // emptied. Both then cover the same stretch of the test.
        mark_ = eng->analytics().lineCount();
        log.Clear();
    }
    // The calls since Mark, as "sdk call {args}" without the frame.
    Lines Sent() const {
        // The new calls are the last n entries of recent(): with 10 entries and 3 made since Mark,
        // reading starts at index 7. This needs recent() to still hold every line recorded since
        // the mark.
        const auto& recent = eng->analytics().recent();
        auto n = static_cast<size_t>(eng->analytics().lineCount() - mark_);
        Lines out;
        for (size_t i = recent.size() - n; i < recent.size(); ++i) {
            // The arguments are dumped back to text, so expected strings must match in key order,
            // spacing and number form, not just in meaning.
            engine::Json j = engine::Json::parse(recent[i]);
            out.push_back(j["sdk"].get<std::string>() + " " + j["call"].get<std::string>() + " " +
                          j["args"].dump());
        }
        return out;
    }
    Lines SentBy(const std::string& sdk) const {
        Lines out;
        // Finding the prefix at position 0 is a starts-with test. The added space makes the whole
        // SDK name match, not just the beginning of a longer one.
        for (const std::string& l : Sent())
            if (l.rfind(sdk + " ", 0) == 0) out.push_back(l);
        return out;
    }
    Lines AdapterLog() const {
        Lines out;
        // Log lines from anything else are dropped, so unrelated logging cannot break the exact
        // comparisons.
        for (const std::string& l : log.lines)
            if (l.find("GA -> ") != std::string::npos || l.find("Halvik -> ") != std::string::npos)
                out.push_back(l);
        return out;
    }
    AnalyticsManager& manager() { return AnalyticsManager::Get(); }

  private:
    // Zero means that Sent, when used before any Mark, covers the recording from its first line.
    int64_t mark_ = 0;
};

TEST_F(AnalyticsTest, TheSceneHasTheFourOutletsAndTheStandardEventsOn) {
    Boot();
    // A fatal check, because the next line reads a field through the manager.
    ASSERT_NE(AnalyticsManager::Instance(), nullptr);
    EXPECT_TRUE(manager().bIsEnabled);
    EXPECT_NE(game::AnalyticsGA::Instance(), nullptr);
    EXPECT_NE(game::AnalyticsHalvik::Instance(), nullptr);
    EXPECT_NE(game::AnalyticsFacebook::Instance(), nullptr);
}

TEST_F(AnalyticsTest, LevelEventsReachEachOutletOnceWithTheLevelNumber) {
    // Expected calls are split by SDK, so order is checked within one SDK but not between them.
    struct Row {
        const char* name;
        std::function<void()> act;
        Lines standard, gameAnalytics, publisher, social;
        Lines logged;
    };
    // The actions look up datas() and hub() only when run, which lets the table be built before
    // the scene is booted.
    const std::vector<Row> rows = {
        {"first touch",
         [this] { datas().OnFirstTouchOccured(); },
         {},
         {R"(gameAnalytics AddProgressionEvent {"status":"Start","progression01":"3"})"},
         {R"(publisher NotifyLevelStarted {"level":3})"},
         {},
         {kGaStart, kHalvikStart}},
        {"completed",
         [this] { hub().CompleteLevel(); },
         {R"(standard LevelComplete {"level":"3"})"},
         {R"(gameAnalytics AddProgressionEvent {"status":"Complete","progression01":"3"})"},
         {R"(publisher NotifyLevelCompleted {"level":3})"},
         {},
         {kGaCompleted, kHalvikCompleted}},
        {"failed",
         [this] { hub().FailLevel(); },
         // The game finishes inside the fail, before the failed level is reported.
         {R"(standard ScreenVisit {"screenName":"Lose"})", R"(standard LevelFail {"level":"3"})"},
         {R"(gameAnalytics AddProgressionEvent {"status":"Fail","progression01":"3"})"},
         {R"(publisher NotifyLevelFailed {"level":3})"},
         {},
         {kGaFailed, kHalvikFailed}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row needs its own boot because the hub accepts only the first ending of a level:
        // "failed" would send nothing in the scene that "completed" has just ended.
        BootReady();
        // Set after the boot and different from the 1 that the other tests see, so a 3 in the
        // events shows that the number is read from the level data.
        datas().nLevelNumber = 3;
        Mark();
        r.act();
        EXPECT_EQ(SentBy("standard"), r.standard);
        EXPECT_EQ(SentBy("gameAnalytics"), r.gameAnalytics);
        EXPECT_EQ(SentBy("publisher"), r.publisher);
        EXPECT_EQ(SentBy("social"), r.social);
        EXPECT_EQ(AdapterLog(), r.logged);
    }
}

TEST_F(AnalyticsTest, ALevelEndingWithoutAFirstTouchSendsAnEndButNoStart) {
    BootReady();
    Mark();
    hub().FailLevel();
    hub().CompleteLevel();  // the hub lets only the first ending through
    // Leaves time for a delayed second report to show up before the exact comparisons.
    Frames(120);
    EXPECT_EQ(SentBy("gameAnalytics"),
              Lines{R"(gameAnalytics AddProgressionEvent {"status":"Fail","progression01":"1"})"});
    EXPECT_EQ(SentBy("publisher"), Lines{R"(publisher NotifyLevelFailed {"level":1})"});
    EXPECT_EQ(AdapterLog(), (Lines{kGaFailed, kHalvikFailed}));
}

TEST_F(AnalyticsTest, WithStandardEventsOffTheProgressionAdaptersStillReport) {
    BootReady();
    manager().bIsEnabled = false;
    // With coins in hand a finished game also sends a double-coins offer, so the empty standard
    // list below shows that the flag holds back the offer as well as the screen visit.
    datas().nCoins = 5;
    Mark();
    datas().OnFirstTouchOccured();
    hub().FailLevel();
    Frames(10);
    EXPECT_EQ(SentBy("standard"), Lines{});
    // One for the start and one for the fail.
    EXPECT_EQ(SentBy("gameAnalytics").size(), 2u);
    EXPECT_EQ(SentBy("publisher"), (Lines{R"(publisher NotifyLevelStarted {"level":1})",
                                          R"(publisher NotifyLevelFailed {"level":1})"}));
}

TEST_F(AnalyticsTest, BeforeThePublisherIsReadyHalvikSendsAndLogsNothing) {
    Boot();  // no boot scene: nobody initialised the publisher's SDK
    Frames(4);
    Mark();
    datas().OnFirstTouchOccured();
    hub().CompleteLevel();
    EXPECT_EQ(SentBy("publisher"), Lines{});
    EXPECT_EQ(AdapterLog(), (Lines{kGaStart, kGaCompleted}));

    // Nothing was queued: readiness later does not replay the level's events.
    eng->publisher().SetReadyDelay(0);
    eng->publisher().Initialize();
    Frames(120);
    // Mark has not been called again, so this list spans the level events too; a late replay would
    // appear in it as a NotifyLevel call.
    EXPECT_EQ(SentBy("publisher"), (Lines{R"(publisher Initialize {})", R"(publisher Ready {})"}));
    EXPECT_EQ(log.Count(kHalvikCompleted), 0u);
}

TEST_F(AnalyticsTest, AFinishedGameOffersDoubleCoinsOnlyWhenThereAreCoins) {
    struct Row {
        const char* name;
        bool bWin;
        int nCoins;
        Lines sent;
    };
    // Expected ahead of the screen visit. Coins decide whether the offer is sent and bWin decides
    // the screen: a win with 7 coins gives the offer, then "Win".
    const std::string offer =
        R"(standard AdOffer {"rewarded":true,"network":"Engine","placementId":"OfferDoubleCoins"})";
    const std::string win = R"(standard ScreenVisit {"screenName":"Win"})";
    const std::string lose = R"(standard ScreenVisit {"screenName":"Lose"})";
    const Row rows[] = {
        {"lost, no coins: only the screen visit", false, 0, {lose}},
        {"lost with coins", false, 2, {offer, lose}},
        {"won, no coins", true, 0, {win}},
        {"won with coins", true, 7, {offer, win}},
    };
    // One boot serves all rows, since OnFinishGame is called directly and reports on every call.
    BootReady();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        datas().nCoins = r.nCoins;
        Mark();
        lm().OnFinishGame(r.bWin);
        // Uses Sent rather than SentBy, so a call to any other SDK would fail the row as well.
        EXPECT_EQ(Sent(), r.sent);
    }
}

TEST_F(AnalyticsTest, EachManagerOperationSendsItsOneStandardEventUnlessDisabled) {
    BootReady();
    AnalyticsManager& m = manager();
    struct Row {
        std::function<void()> call;
        const char* sent;
    };
    // The argument types choose the overload, and with it the event: TutorialComplete with a step
    // number sends TutorialStep, and AchievementUnlocked with a network sends UserSignup. Levels
    // go out as text, 12 becoming "12", while step and game-over indexes stay numbers.
    const Row rows[] = {
        {[&] { m.ScreenVisit(engine::ScreenName::Settings); },
         R"(standard ScreenVisit {"screenName":"Settings"})"},
        {[&] { m.ScreenVisit(1); }, R"(standard ScreenVisit {"screenName":"MainMenu"})"},
        {[&] { m.LevelStart(12); }, R"(standard LevelStart {"level":"12"})"},
        {[&] { m.LevelQuit(-1); }, R"(standard LevelQuit {"level":"-1"})"},
        {[&] { m.GameOver(2, "crash"); }, R"(standard GameOver {"index":2,"name":"crash"})"},
        {[&] { m.TutorialComplete("merge"); },
         R"(standard TutorialComplete {"tutorialId":"merge"})"},
        {[&] { m.TutorialComplete(4, "merge"); },
         R"(standard TutorialStep {"stepIndex":4,"tutorialId":"merge"})"},
        {[&] { m.PushNotificationEnable(); }, R"(standard PushNotificationEnable {})"},
        {[&] { m.PushNotificationEnable("m7"); },
         R"(standard PushNotificationClick {"messageId":"m7"})"},
        {[&] { m.AchievementUnlocked("a1"); },
         R"(standard AchievementUnlocked {"achievementId":"a1"})"},
        {[&] { m.AchievementUnlocked(engine::AuthorizationNetwork::Internal); },
         R"(standard UserSignup {"authorizationNetwork":"Internal"})"},
        {[&] {
             // This overload sends SocialShare; the two strings are the sender and then the
             // recipient.
             m.AchievementUnlocked(engine::ShareType::Image, engine::SocialNetwork::Email, "s",
                                   "r");
         },
         R"(standard SocialShare {"shareType":"Image","socialNetwork":"Email","senderId":"s","recipientId":"r"})"},
        {[&] { m.IAPTransaction("shop", 1.5f, "gems", "pack", 4, "t"); },
         R"(standard IapTransaction {"transactionContext":"shop","price":1.5,"itemId":"gems","itemType":"pack","level":"4","transactionId":"t"})"},
        {[&] { m.ItemAcquired(engine::AcquisitionType::Premium, "gift", 3, "g", "gem", 9, ""); },
         R"(standard ItemAcquired {"currencyType":"Premium","transactionContext":"gift","amount":3.0,"itemId":"g","itemType":"gem","level":"9","transactionId":""})"},
        {[&] { m.PostAdAction(false, engine::AdvertisingNetwork::Engine, "p"); },
         R"(standard PostAdAction {"rewarded":false,"network":"Engine","placementId":"p"})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sent);
        // The previous row left the flag off, so it has to be switched on again first.
        m.bIsEnabled = true;
        Mark();
        r.call();
        EXPECT_EQ(Sent(), Lines{r.sent});
        m.bIsEnabled = false;
        Mark();
        r.call();
        EXPECT_EQ(Sent(), Lines{});
    }
}

TEST_F(AnalyticsTest, AdaptersInitialiseAtStartAndAgainOnReturnFromAPause) {
    Boot();
    Frames(1);
    const Lines atStart = {"gameAnalytics Initialize {}", "social Init {}",
                           "social ActivateApp {}"};
    // No Mark was made, so this covers the whole boot. Standard events are filtered out because
    // only the adapters' start-up calls matter here.
    Lines startup;
    for (const std::string& l : Sent())
        if (l.rfind("standard", 0) != 0) startup.push_back(l);
    EXPECT_EQ(startup, atStart);
    EXPECT_TRUE(eng->social().IsInitialized());

    Mark();
    eng->SetPaused(true);
    EXPECT_EQ(Sent(), Lines{}) << "going into a pause sends nothing";
    eng->SetPaused(false);
    // Social Init is not repeated, since that SDK is already initialised and only needs
    // activating. Game analytics is initialised again on each return.
    EXPECT_EQ(Sent(), (Lines{"gameAnalytics Initialize {}", "social ActivateApp {}"}));

    Mark();
    game::AnalyticsFacebook::Get().InitAndActivate();
    game::AnalyticsGA::Get().InitAndActivate();
    game::AnalyticsHalvik::Get().InitAndActivate();
    // The order follows the three calls above, and the Halvik one adds no entry.
    EXPECT_EQ(Sent(), (Lines{"social ActivateApp {}", "gameAnalytics Initialize {}"}));
    EXPECT_FALSE(eng->publisher().IsInitialized()) << "the boot scene initialises the publisher";
}

}  // namespace
