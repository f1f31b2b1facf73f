/*
 * Exercises the settings component through a real engine and its store: the on/off setters, their
 * change events and the player name. The fixture loads a scene with that component, runs one frame
 * and subscribes a counter to five change events. The tests then call setters and compare
 * counters, store entries and getters, so a write that raises no event, or another setting's
 * event, fails.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "engine/engine.h"
#include "game/storage/game_settings_manager.h"

namespace {

using game::GameSettingsManager;

class SettingsTest : public ::testing::Test {
  protected:
    SettingsTest() {
        eng.RegisterScene("t", [](engine::Scene& s) {
            s.CreateObject("Settings").AddComponent<GameSettingsManager>();
        });
        eng.LoadScene("t");
        eng.Frame(1.0f / 60);
        settings = GameSettingsManager::Instance();
        // Count every event, so a setter raising the wrong one shows.
        std::array<engine::Event<>*, 5> events = {
            &settings->OnUsageAgreementAcceptanceChanged, &settings->OnMusicActivationChanged,
            &settings->OnSfxActivationChanged, &settings->OnRemainderActivationChanged,
            &settings->OnVibrationActivationChanged};
        for (size_t i = 0; i < events.size(); ++i)
            events[i]->Subscribe(this, [this, i] { ++counts[i]; });
    }

    engine::Engine eng;
    GameSettingsManager* settings = nullptr;
    std::array<int, 5> counts{};  // in the order above
};

TEST_F(SettingsTest, OnOffSettersRaiseOnlyOnARealChange) {
    using S = GameSettingsManager;
    struct Row {
        const char* name;
        std::function<void(S&, int)> set;
        std::function<int(const S&)> get;
        const char* key;
        int defaultValue;
        size_t event;  // index into counts
    };
    const Row rows[] = {
        {"usage agreement", [](S& s, int v) { s.SetUsageAgreementAccepted(v); },
         [](const S& s) { return s.GetUsageAgreementAccepted(); }, "UsageAgreementAccepted", 0, 0},
        {"music", [](S& s, int v) { s.SetMusicIsEnabled(v); },
         [](const S& s) { return s.GetMusicIsEnabled(); }, "MusicEnabled", 1, 1},
        {"sfx", [](S& s, int v) { s.SetSoundFxIsEnabled(v); },
         [](const S& s) { return s.GetSoundFxIsEnabled(); }, "SfxEnabled", 1, 2},
        {"remainder", [](S& s, int v) { s.SetRemainderIsEnabled(v); },
         [](const S& s) { return s.GetRemainderIsEnabled(); }, "RemainderEnabled", 1, 3},
        {"vibration", [](S& s, int v) { s.SetVibrationIsEnabled(v); },
         [](const S& s) { return s.GetVibrationIsEnabled(); }, "VibrationEnabled", 1, 4},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The rows share one engine. Emptying the store and the counters puts the setting back to
        // its default, so the getter has to notice that its key is gone.
        eng.store().DeleteAll();
        counts = {};
        std::array<int, 5> want{};
        // Flips the default: 0 gives 1, and 1 gives 0.
        const int other = 1 - r.defaultValue;

        EXPECT_EQ(r.get(*settings), r.defaultValue);
        r.set(*settings, r.defaultValue);  // the default already holds
        EXPECT_EQ(counts, want);
        EXPECT_FALSE(eng.store().HasKey(r.key));

        r.set(*settings, other);
        want[r.event] = 1;
        EXPECT_EQ(counts, want);
        // The fallback -1 is neither 0 nor 1, so a missing key cannot pass for a stored value.
        EXPECT_EQ(eng.store().GetInt(r.key, -1), other);
        EXPECT_EQ(r.get(*settings), other);

        // A repeat of the stored value is no change, so the count stays at 1.
        r.set(*settings, other);
        EXPECT_EQ(counts, want);

        r.set(*settings, r.defaultValue);
        want[r.event] = 2;
        EXPECT_EQ(counts, want);
        // Going back to the default is written out as a value; the key is not removed.
        EXPECT_EQ(eng.store().GetInt(r.key, -1), r.defaultValue);

        // Any other number is a change too, even one that reads as the same on/off state.
        r.set(*settings, 5);
        want[r.event] = 3;
        EXPECT_EQ(counts, want);
    }
}

TEST_F(SettingsTest, HandlersReadTheNewValue) {
    // Starts at -1 so that a handler that did not run is told apart from one that read 0. Reading
    // 0 inside the event shows that the setter stores before it raises.
    int seen = -1;
    settings->OnMusicActivationChanged.Subscribe(&seen,
                                                 [&] { seen = settings->GetMusicIsEnabled(); });
    settings->SetMusicIsEnabled(0);
    EXPECT_EQ(seen, 0);
}

TEST_F(SettingsTest, PlayerNameFallsBackToTheDefault) {
    EXPECT_EQ(settings->GetPlayerName(), "Player");
    settings->SetPlayerName("Ann");
    EXPECT_EQ(settings->GetPlayerName(), "Ann");
    EXPECT_EQ(eng.store().GetString("PlayerName"), "Ann");
    settings->SetPlayerName("");
    EXPECT_EQ(eng.store().GetString("PlayerName"), "Player");
    // Changing the name raises none of the five on/off events.
    EXPECT_EQ(counts, (std::array<int, 5>{}));
}

}  // namespace
