/*
 * Drives an engine with an empty scene frame by frame and compares the text lines its analytics
 * output records for publisher, game analytics, social and standard calls. Those calls end in one
 * shared output, which stamps a line with the frame number, keeps it in a recent list and, once a
 * file is open, writes it there as well. Whole lines are compared, so key order, number format and
 * frame number are part of what is checked. Publisher readiness comes from running frames after
 * Initialize, so the order of those two steps and the number of frames matter in its tests.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/json/json.h"
#include "support/log_capture.h"

namespace {

using Lines = std::vector<std::string>;
// Frame counts below read as time: 30 frames are 0.5 s and 60 are one second.
constexpr float kDt = 1.0f / 60;

// Binary mode keeps the line ends as they are on disk, so the comparison sees the exact bytes. A
// file that cannot be opened gives an empty string, which then fails the comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The name is simply appended, so one with a slash, such as "no-such-dir/out.jsonl", points into a
// folder that nothing here creates. The failure tests depend on that.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "voltrun_analytics_" + name;
}

// Copies the lines into a vector, so they compare with a written-out list; lines recorded later do
// not show up in the copy.
Lines Recent(const engine::AnalyticsOutput& out) {
    return {out.recent().begin(), out.recent().end()};
}

// An engine with an empty scene; each test makes its own (one engine at a time).
struct Rig {
    // The config is moved into the engine, so settings such as the ready delay must be filled in
    // before the Rig is built. No frame has run when this returns, which is why calls made
    // straight away are recorded with frame 0.
    explicit Rig(engine::EngineConfig config = {}) : eng(std::move(config)) {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kDt);
    }
    engine::PublisherSdk& sdk() { return eng.publisher(); }
    engine::Engine eng;
};

// ---- Publisher's SDK

TEST(PublisherSdkTest, ReadyComesOnceTheDelayHasPassedSinceInitialize) {
    Rig rig;
    Lines calls;
    int a = 0;
    // The first argument is the listener's owner, for which the address of a local is enough;
    // RemoveReadyListeners takes the same address.
    rig.sdk().AddReadyListener(&a, [&] { calls.push_back("a"); });
    rig.Frames(40);
    EXPECT_FALSE(rig.sdk().IsReady()) << "the countdown starts at Initialize, not before";
    EXPECT_TRUE(calls.empty());

    rig.sdk().Initialize();  // between frames 40 and 41: frames 41..70 make the 0.5 s
    // 29 frames are about 0.483 s, just short of the 0.5 s default; the single frame after them
    // completes it.
    rig.Frames(29);
    EXPECT_FALSE(rig.sdk().IsReady());
    rig.Frames(1);
    EXPECT_TRUE(rig.sdk().IsReady());
    EXPECT_EQ(calls, Lines{"a"});
    // Initialize after ready still records its line, the last one below, but starts no new
    // countdown: 60 more frames, twice the delay, bring no second report.
    rig.sdk().Initialize();
    rig.Frames(60);
    EXPECT_EQ(calls, Lines{"a"}) << "ready is reported once";
    // Ready is reported during the 70th frame and carries 70, and so does the Initialize called
    // between frames 70 and 71.
    EXPECT_EQ(Recent(rig.eng.analytics()),
              (Lines{R"({"frame":40,"sdk":"publisher","call":"Initialize","args":{}})",
                     R"({"frame":70,"sdk":"publisher","call":"Ready","args":{}})",
                     R"({"frame":70,"sdk":"publisher","call":"Initialize","args":{}})"}));
}

// Pins the exact frame of readiness for each delay: not yet after framesToReady - 1 frames, ready
// after one more. One second takes 60 frames even at a time scale of 0.25; scaled time would need
// 240, and at scale 0 the countdown would never end.
TEST(PublisherSdkTest, CountsUnscaledTimeFromTheConfiguredDelay) {
    struct Row {
        const char* name;
        float delay;
        float timeScale;
        int framesToReady;
    };
    const Row rows[] = {
        {"default delay, game paused", engine::PublisherSdk::kDefaultReadyDelay, 0.0f, 30},
        {"one second in slow motion", 1.0f, 0.25f, 60},
        {"a tenth of a second", 0.1f, 1.0f, 6},
        {"no delay: the next frame, never inside Initialize", 0.0f, 1.0f, 1},
        {"a negative delay reads as none", -3.0f, 1.0f, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        engine::EngineConfig config;
        config.publisherReadyDelay = r.delay;
        Rig rig(std::move(config));
        // Set before Initialize, so the whole countdown runs under this scale.
        rig.eng.time().timeScale = r.timeScale;
        bool called = false;
        rig.sdk().AddReadyListener(&called, [&] { called = true; });
        rig.sdk().Initialize();
        EXPECT_FALSE(called);
        // With framesToReady at 1 this runs no frame, so the next check shows that Initialize
        // alone does not make the SDK ready, even without a delay.
        rig.Frames(r.framesToReady - 1);
        EXPECT_FALSE(rig.sdk().IsReady());
        rig.Frames(1);
        EXPECT_TRUE(rig.sdk().IsReady());
        EXPECT_TRUE(called);
    }
}

// Changes the listener list while it is being reported. The SDK already counts as ready when "a"
// runs, so the listener that "a" adds is called at once, inside "a", and lands ahead of "b1".
TEST(PublisherSdkTest, ListenersBeforeReadyWaitInOrderAfterReadyRunAtOnce) {
    engine::EngineConfig config;
    config.publisherReadyDelay = 0;
    Rig rig(std::move(config));
    Lines calls;
    int a = 0, b = 0, c = 0, late = 0;
    rig.sdk().AddReadyListener(&a, [&] {
        calls.push_back("a");
        rig.sdk().RemoveReadyListeners(&c);  // c has not run yet: it never will
        rig.sdk().AddReadyListener(&late, [&] { calls.push_back("added while reporting"); });
    });
    rig.sdk().AddReadyListener(&b, [&] { calls.push_back("b1"); });
    rig.sdk().AddReadyListener(&c, [&] { calls.push_back("c"); });
    // One owner may hold several listeners; both of b's are kept, in the order they were added.
    rig.sdk().AddReadyListener(&b, [&] { calls.push_back("b2"); });
    rig.sdk().AddReadyListener(&late, [&] { calls.push_back("removed"); });
    // Removal goes by owner and leaves no ban: "removed" is gone, yet "a" can add a new listener
    // for the same address later.
    rig.sdk().RemoveReadyListeners(&late);
    rig.sdk().Initialize();
    rig.Frames(1);
    EXPECT_EQ(calls, (Lines{"a", "added while reporting", "b1", "b2"}));

    calls.clear();
    // Called inside AddReadyListener, before any frame. The three frames afterwards show that it
    // was not queued for a second call as well.
    rig.sdk().AddReadyListener(&late, [&] { calls.push_back("after ready"); });
    EXPECT_EQ(calls, Lines{"after ready"});
    rig.Frames(3);
    EXPECT_EQ(calls, Lines{"after ready"});
}

// Readiness belongs to the engine and not to a scene, so loading another scene must not set it
// back.
TEST(PublisherSdkTest, ReadinessOutlivesTheSceneThatAskedForIt) {
    engine::EngineConfig config;
    config.publisherReadyDelay = 0;
    Rig rig(std::move(config));
    rig.eng.RegisterScene("next", [](engine::Scene&) {});
    rig.sdk().Initialize();
    rig.Frames(1);
    rig.eng.LoadScene("next");
    rig.Frames(1);
    EXPECT_TRUE(rig.sdk().IsReady());
}

// ---- The output file

TEST(AnalyticsOutputTest, WritesEveryCallAsOneFlushedLineInOrder) {
    const std::string path = TempPath("lines.jsonl");
    {
        // Leaves old content for Open to replace: had it appended instead, this text would stand
        // in front of the expected lines. The block closes the stream before the engine opens the
        // same path.
        std::ofstream old(path);
        old << "an earlier run's lines\n";
    }
    engine::EngineConfig config;
    config.publisherReadyDelay = 0;
    Rig rig(std::move(config));
    // A failure ends the test here with its reason, since the later checks need the file.
    engine::Status opened = rig.eng.analytics().Open(path);
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_TRUE(rig.eng.analytics().enabled());

    rig.sdk().Initialize();
    // The first frame reports ready; the second adds nothing, as a frame without calls writes no
    // line.
    rig.Frames(2);
    rig.eng.gameAnalytics().Initialize();
    rig.eng.gameAnalytics().AddProgressionEvent(engine::ProgressionStatus::Start, "7");
    rig.sdk().NotifyLevelStarted(7);
    rig.Frames(1);
    rig.sdk().NotifyLevelFailed(7, "retry", "Seven");
    // The callback runs inside Init, after Init's own line is recorded, so ActivateApp follows
    // directly with the same frame number.
    rig.eng.social().Init([&] { rig.eng.social().ActivateApp(); });
    engine::Json data = engine::Json::object();
    data["z"] = "first";  // caller's order, not sorted
    data["a"] = 2;
    rig.eng.standardAnalytics().ScreenVisit(engine::ScreenName::Win, &data);
    // A direct Write with a free choice of sdk and call name gives a line of the same shape as the
    // SDK calls.
    rig.eng.analytics().Write("custom", "Raw", engine::Json{{"b", 1}, {"a", 2}});

    const std::string expected =
        R"({"frame":0,"sdk":"publisher","call":"Initialize","args":{}})"
        "\n"
        R"({"frame":1,"sdk":"publisher","call":"Ready","args":{}})"
        "\n"
        R"({"frame":2,"sdk":"gameAnalytics","call":"Initialize","args":{}})"
        "\n"
        R"({"frame":2,"sdk":"gameAnalytics","call":"AddProgressionEvent","args":{"status":"Start","progression01":"7"}})"
        "\n"
        R"({"frame":2,"sdk":"publisher","call":"NotifyLevelStarted","args":{"level":7}})"
        "\n"
        R"({"frame":3,"sdk":"publisher","call":"NotifyLevelFailed","args":{"level":7,"action":"retry","levelName":"Seven"}})"
        "\n"
        R"({"frame":3,"sdk":"social","call":"Init","args":{}})"
        "\n"
        R"({"frame":3,"sdk":"social","call":"ActivateApp","args":{}})"
        "\n"
        R"({"frame":3,"sdk":"standard","call":"ScreenVisit","args":{"screenName":"Win","eventData":{"z":"first","a":2}}})"
        "\n"
        R"({"frame":3,"sdk":"custom","call":"Raw","args":{"b":1,"a":2}})"
        "\n";
    // Read while the engine still runs: every line is on disk as soon as it is written.
    EXPECT_EQ(ReadFile(path), expected);
    // Nine calls made by the test, the one in the callback included, plus the Ready line that the
    // engine adds by itself.
    EXPECT_EQ(rig.eng.analytics().lineCount(), 10);
    std::remove(path.c_str());
}

// A failed Open gives its reason both in the returned Status and in error().
TEST(AnalyticsOutputTest, AFileThatCannotBeOpenedSaysWhyAndLeavesTheOutputOff) {
    Rig rig;
    engine::Status opened = rig.eng.analytics().Open(TempPath("no-such-dir/out.jsonl"));
    EXPECT_FALSE(opened);
    EXPECT_EQ(opened.error(), "No such file or directory");
    EXPECT_EQ(rig.eng.analytics().error(), "No such file or directory");
    EXPECT_FALSE(rig.eng.analytics().enabled());
    // The reason for a folder is another one, so the test asks just for some text and not for its
    // wording.
    EXPECT_FALSE(rig.eng.analytics().Open(testing::TempDir())) << "a folder";
    EXPECT_FALSE(rig.eng.analytics().error().empty());
    // The SDKs go on; their lines are still kept in memory.
    rig.eng.gameAnalytics().Initialize();
    EXPECT_EQ(Recent(rig.eng.analytics()),
              Lines{R"({"frame":0,"sdk":"gameAnalytics","call":"Initialize","args":{}})"});
}

TEST(AnalyticsOutputTest, TheConfiguredFileOpensWithTheEngineOrIsLoggedAsOff) {
    const std::string path = TempPath("config.jsonl");
    {
        // This Rig ends with the block, so its engine is gone before the file is read and before
        // the second engine is built.
        engine::EngineConfig config;
        config.analyticsFile = path;
        Rig rig(std::move(config));
        EXPECT_TRUE(rig.eng.analytics().enabled());
        rig.eng.social().ActivateApp();
    }
    EXPECT_EQ(ReadFile(path), R"({"frame":0,"sdk":"social","call":"ActivateApp","args":{}})"
                              "\n");
    std::remove(path.c_str());

    // Must exist before the Rig, because the message is logged while the engine is being set up,
    // ahead of any frame.
    testsupport::LogCapture log;
    engine::EngineConfig config;
    config.analyticsFile = TempPath("missing/config.jsonl");
    Rig rig(std::move(config));
    EXPECT_FALSE(rig.eng.analytics().enabled());
    EXPECT_TRUE(log.Has("analytics: cannot write the analytics file " +
                        TempPath("missing/config.jsonl") + ": No such file or directory"));
}

// ---- Standard events: what each call records

TEST(StandardAnalyticsTest, EachEventIsOneLineWithItsArguments) {
    Rig rig;
    engine::StandardAnalytics& s = rig.eng.standardAnalytics();
    using engine::AcquisitionType;
    using engine::AdvertisingNetwork;
    using engine::ScreenName;
    struct Row {
        std::function<void()> send;
        const char* line;  // the line after {"frame":0,"sdk":"standard",
    };
    // Known enum values are written by name, others such as 99 and 12 as plain numbers. Floats
    // appear in short form: 0.99f is "0.99", although widened to double it is about 0.9900000095.
    const Row rows[] = {
        {[&] { s.ScreenVisit(ScreenName::Lose); },
         R"("call":"ScreenVisit","args":{"screenName":"Lose"})"},
        {[&] { s.ScreenVisit(static_cast<ScreenName>(99)); },
         R"("call":"ScreenVisit","args":{"screenName":99})"},
        {[&] { s.LevelComplete("12"); }, R"("call":"LevelComplete","args":{"level":"12"})"},
        {[&] { s.TutorialStep(3, "merge"); },
         R"("call":"TutorialStep","args":{"stepIndex":3,"tutorialId":"merge"})"},
        {[&] { s.PushNotificationClick("m1"); },
         R"("call":"PushNotificationClick","args":{"messageId":"m1"})"},
        {[&] { s.UserSignup(engine::AuthorizationNetwork::Email); },
         R"("call":"UserSignup","args":{"authorizationNetwork":"Email"})"},
        {[&] {
             s.SocialShare(engine::ShareType::Invite, engine::SocialNetwork::Feed, "me", "you");
         },
         R"("call":"SocialShare","args":{"shareType":"Invite","socialNetwork":"Feed","senderId":"me","recipientId":"you"})"},
        {[&] { s.IapTransaction("shop", 0.99f, "gems", "pack", "4", "t1"); },
         R"("call":"IapTransaction","args":{"transactionContext":"shop","price":0.99,"itemId":"gems","itemType":"pack","level":"4","transactionId":"t1"})"},
        {[&] {
             // The empty transaction id is still written, as "transactionId":"", so the line keeps
             // all its keys.
             s.ItemSpent(AcquisitionType::Soft, "upgrade", 1250.5f, "range", "upgrade", "2", "");
         },
         R"("call":"ItemSpent","args":{"currencyType":"Soft","transactionContext":"upgrade","amount":1250.5,"itemId":"range","itemType":"upgrade","level":"2","transactionId":""})"},
        {[&] { s.AdOffer(true, AdvertisingNetwork::Engine, "OfferDoubleCoins"); },
         R"("call":"AdOffer","args":{"rewarded":true,"network":"Engine","placementId":"OfferDoubleCoins"})"},
        {[&] { s.AdSkip(false, static_cast<AdvertisingNetwork>(12), "p"); },
         R"("call":"AdSkip","args":{"rewarded":false,"network":12,"placementId":"p"})"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        r.send();
        // Calling back() on an empty list is undefined, so the test has to stop here if nothing
        // was recorded.
        ASSERT_FALSE(rig.eng.analytics().recent().empty());
        EXPECT_EQ(rig.eng.analytics().recent().back(),
                  std::string(R"({"frame":0,"sdk":"standard",)") + r.line + "}");
    }
    // Catches a call that writes an extra line before the right one, which the look at back()
    // alone would miss.
    EXPECT_EQ(rig.eng.analytics().lineCount(), static_cast<int64_t>(std::size(rows)));
}

}  // namespace
