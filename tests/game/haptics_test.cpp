/*
 * Checks which pulses HapticsHelper sends to the engine's haptics device and when the player's
 * vibration setting silences them. Each fixture builds a real engine with a scene holding the
 * settings and the helper, runs frames by hand, then calls the helper's static operations and
 * reads the device's play count and recent events. The first fixture covers start-up and the exact
 * pulses of each operation. The second also supplies the stored settings, and shows how stored
 * values, the setter and switching the helper off and on affect playback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "game/audio/haptics_helper.h"
#include "game/storage/game_settings_manager.h"

namespace {

using engine::HapticEvent;
using game::HapticsHelper;

class HapticsTest : public ::testing::Test {
  protected:
    // Only loads the scene and runs no frame, so that a test can observe the device before the
    // helper has started.
    HapticsTest() {
        // The helper follows the player's vibration setting, so the settings come first.
        eng.RegisterScene("t", [](engine::Scene& s) {
            s.CreateObject("Settings").AddComponent<game::GameSettingsManager>();
            s.CreateObject("Haptics").AddComponent<HapticsHelper>();
        });
        eng.LoadScene("t");
    }
    engine::Engine eng;
};

// The part of a haptic event that the table compares; the frame number is left out because it
// differs from row to row. Floats are compared exactly, so the expected values must be the very
// ones the helper sends.
struct Played {
    HapticEvent::Kind kind;
    float amplitude, frequency;
    bool operator==(const Played&) const = default;
};

std::vector<Played> Recorded(const engine::HapticsDevice& d) {
    std::vector<Played> out;
    for (const HapticEvent& e : d.recent()) out.push_back({e.kind, e.amplitude, e.frequency});
    return out;
}

TEST_F(HapticsTest, StartInitialisesTheDevice) {
    EXPECT_FALSE(eng.haptics().initialized());
    eng.Frame(1.0f / 60);
    EXPECT_TRUE(eng.haptics().initialized());
    EXPECT_EQ(eng.haptics().playedCount(), 0);
}

TEST_F(HapticsTest, EachOperationPlaysItsPulses) {
    eng.Frame(1.0f / 60);
    constexpr auto E = HapticEvent::Kind::Emphasis;
    // The two short pulses share a frequency of 0.15 and differ only in amplitude.
    const Played shortStrong{E, 1.0f, 0.15f};
    const Played shortLight{E, 0.8f, 0.15f};
    struct Row {
        const char* name;
        std::function<void()> play;
        std::vector<Played> expected;
    };
    // LevelFail is expected to match StrongPulse, and LevelSuccess is two strong short pulses. The
    // two continuous operations are expected to play nothing.
    const std::vector<Row> rows = {
        {"ShortLightPulse", HapticsHelper::ShortLightPulse, {shortLight}},
        {"ShortStrongPulse", HapticsHelper::ShortStrongPulse, {shortStrong}},
        {"MidLightPulse", HapticsHelper::MidLightPulse, {{E, 0.8f, 0.25f}}},
        {"StrongPulse", HapticsHelper::StrongPulse, {{E, 1.0f, 1.0f}}},
        {"LevelFail", HapticsHelper::LevelFail, {{E, 1.0f, 1.0f}}},
        {"LevelSuccess", HapticsHelper::LevelSuccess, {shortStrong, shortStrong}},
        {"CollectibleGrabbed", HapticsHelper::CollectibleGrabbed, {shortLight}},
        {"VibrateHandheld",
         HapticsHelper::VibrateHandheld,
         {{HapticEvent::Kind::Vibrate, 1.0f, 0.0f}}},
        {"StartContinuousHaptic", HapticsHelper::StartContinuousHaptic, {}},
        {"StopContinous", HapticsHelper::StopContinous, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The device is shared by all rows, so each row is judged by the growth of the count
        // rather than by its total.
        auto before = eng.haptics().playedCount();
        r.play();
        auto recent = Recorded(eng.haptics());
        // Takes as many events from the end as the row expects, for instance the final two for
        // LevelSuccess, because earlier rows' events may still be in the list. For an empty
        // expectation this compares nothing, and only the count check below can catch a stray
        // pulse.
        std::vector<Played> last(recent.end() - static_cast<long>(r.expected.size()), recent.end());
        EXPECT_EQ(eng.haptics().playedCount() - before, static_cast<int64_t>(r.expected.size()));
        EXPECT_EQ(last, r.expected);
        // Moves on a frame so that the next row's pulses do not share one with this row's.
        eng.Frame(1.0f / 60);
    }
}

TEST_F(HapticsTest, LevelSuccessPulsesTwiceInTheSameFrame) {
    eng.Frame(1.0f / 60);
    eng.Frame(1.0f / 60);
    HapticsHelper::LevelSuccess();
    const auto& recent = eng.haptics().recent();
    // Exactly two events also means that the frames run before the call played nothing.
    ASSERT_EQ(recent.size(), 2u);
    EXPECT_EQ(recent[0].frame, recent[1].frame);
    // Both pulses carry the current frame number, so neither is put off to a later frame.
    EXPECT_EQ(recent[0].frame, eng.time().frameCount);
}

// With the settings in the scene, the player's vibration setting decides whether pulses play.
class HapticsSettingTest : public ::testing::Test {
  protected:
    // Starts an engine whose store already holds the given values, so they are there when the
    // scene loads. It also runs the first frame, leaving the helper started; each test calls this
    // before anything else.
    void Boot(engine::StoreTable stored = {}) {
        engine::EngineConfig config;
        config.store = engine::MakeMemoryBackend(std::move(stored));
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene("t", [](engine::Scene& s) {
            s.CreateObject("Settings").AddComponent<game::GameSettingsManager>();
            s.CreateObject("Haptics").AddComponent<HapticsHelper>();
        });
        eng->LoadScene("t");
        eng->Frame(1.0f / 60);
    }
    // How many pulses one of each kind of operation gives now.
    int64_t PulsesOfEveryOperation() {
        // With vibration on, the calls below give 1 + 2 + 1 + 1 = 5 pulses, LevelSuccess being the
        // one that counts twice. Both 5 and 0 in the tests come from this sum.
        const int64_t before = eng->haptics().playedCount();
        HapticsHelper::ShortLightPulse();
        HapticsHelper::LevelSuccess();
        HapticsHelper::LevelFail();
        HapticsHelper::VibrateHandheld();
        return eng->haptics().playedCount() - before;
    }
    // Usable once Boot has put the settings component in the scene.
    game::GameSettingsManager& settings() { return game::GameSettingsManager::Get(); }
    std::unique_ptr<engine::Engine> eng;
};

TEST_F(HapticsSettingTest, StoredVibrationOffSilencesEveryPulseFromTheStart) {
    Boot({{"VibrationEnabled", engine::StoreValue::Int(0)}});
    // The setting mutes pulses but does not keep the device from being initialised.
    EXPECT_TRUE(eng->haptics().initialized());
    EXPECT_EQ(PulsesOfEveryOperation(), 0);
}

TEST_F(HapticsSettingTest, TheSetterSwitchesVibrationOffAndBackOn) {
    Boot();
    EXPECT_EQ(PulsesOfEveryOperation(), 5);
    settings().SetVibrationIsEnabled(0);
    // No frame has run since the setter, so the change must take effect at once. The same check
    // after a frame shows that it also lasts.
    EXPECT_EQ(PulsesOfEveryOperation(), 0);
    eng->Frame(1.0f / 60);
    EXPECT_EQ(PulsesOfEveryOperation(), 0);
    settings().SetVibrationIsEnabled(1);
    EXPECT_EQ(PulsesOfEveryOperation(), 5);
}

TEST_F(HapticsSettingTest, ADisabledHelperNoLongerFollowsTheSetting) {
    Boot();
    engine::Object* helper = eng->scene().Find("Haptics");
    ASSERT_NE(helper, nullptr);
    helper->SetActive(false);
    settings().SetVibrationIsEnabled(0);
    // The static operations still play while the helper's object is inactive. It keeps the last
    // setting it saw, which was on, so the count stays 5 although the setting is now 0.
    EXPECT_EQ(PulsesOfEveryOperation(), 5);
    helper->SetActive(true);  // catches up with the stored value
    // Again no frame in between: reactivation alone has to pick up the 0 set in the meantime.
    EXPECT_EQ(PulsesOfEveryOperation(), 0);
}

}  // namespace
