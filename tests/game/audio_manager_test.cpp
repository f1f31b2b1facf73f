/*
 * Checks how the audio manager picks, starts, pauses and silences sound as the game state and the
 * settings change. A small scene is booted, the motor's SetState or the settings' setters push a
 * change into it, and the result is read from the music source and from the commands the engine's
 * audio has recorded. Steps are judged by the command count before and after them, so a sound that
 * should not be sent shows up as well as one that should. Boot has to come before the accessors
 * are used: SetUp does it for the small scene, while the two tests of the whole game scene call it
 * themselves.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "game/audio/audio_manager.h"
#include "game/core/game_motor.h"
#include "game/scene/audio_assets.h"
#include "game/storage/game_settings_manager.h"
#include "support/game_fixture.h"
#include "support/log_capture.h"

namespace {

using engine::AudioAction;
using engine::AudioClipPtr;
using engine::AudioCommand;
using engine::AudioSource;
using game::AudioManager;
using game::GameState;

// Tests count logged pauses by this text, so it has to follow the manager's own log line letter
// for letter, odd spelling included.
constexpr const char* kPauseLine = "PauseBackgroudMusic";

// The state machine, the settings and the audio objects of the game scene, nothing else, so
// the state changes are the test's own.
class AudioManagerTest : public ::testing::Test {
  protected:
    // The old engine goes first and the log is cleared after it, so a line logged during teardown
    // is not counted for the new boot. Tests may call this again in mid-run; am(), motor() and
    // settings() look their object up on every call, whereas a reference kept across a Boot would
    // point into the destroyed engine.
    void Boot(engine::StoreTable stored = {}) {
        eng.reset();
        log.Clear();
        engine::EngineConfig config;
        config.store = engine::MakeMemoryBackend(std::move(stored));
        eng = std::make_unique<engine::Engine>(std::move(config));
        eng->RegisterScene("t", [](engine::Scene& s) {
            s.CreateObject("GameMotor").AddComponent<game::GameMotor>();
            s.CreateObject("GameSettingsManager").AddComponent<game::GameSettingsManager>();
            game::BuildAudioAssets(s);
        });
        eng->LoadScene("t");
        eng->Frame(1.0f / 60);
    }
    void SetUp() override { Boot(); }

    AudioManager& am() { return AudioManager::Get(); }
    game::GameMotor& motor() { return game::GameMotor::Get(); }
    game::GameSettingsManager& settings() { return game::GameSettingsManager::Get(); }
    AudioSource& music() { return *am().asBackgroundMusic; }
    // Until a track has been set the source holds a null clip, so the name is read only behind
    // this check.
    std::string MusicClip() { return music().clip ? music().clip->name : ""; }
    int64_t Count() const { return eng->audio().commandCount(); }
    // Has a meaning only once a command has been sent, so the tests read it after a step that
    // sends one.
    const AudioCommand& Last() const { return eng->audio().recent().back(); }

    testsupport::LogCapture log;  // outlives the engine
    std::unique_ptr<engine::Engine> eng;
};

// The order is part of the check: the effects source sits at index 1 and the music source at index
// 2, and their ids rise the same way, so creating them the other way round fails here.
TEST_F(AudioManagerTest, CreationAddsTheEffectsSourceThenTheMusicSourceAndNamesEveryClip) {
    const auto& components = am().object().components();
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[1].get(), am().asSfx);
    EXPECT_EQ(components[2].get(), am().asBackgroundMusic);
    EXPECT_LT(am().asSfx->id(), am().asBackgroundMusic->id());

    EXPECT_TRUE(am().bIsMusicEnabled);
    EXPECT_FLOAT_EQ(am().fMusicVolume, 0.9f);
    EXPECT_TRUE(am().bIsSfxEnabled);
    EXPECT_FLOAT_EQ(am().fSfxVolume, 1.0f);

    // Holds the addresses of the manager's fields, paired with the name expected of the clip in
    // each. A clip loaded into the wrong field therefore fails even though the field is not null.
    const std::vector<std::pair<const AudioClipPtr*, const char*>> clips = {
        {&am().Track_InGame_Run_Normal, "Track_InGame_Run_Normal"},
        {&am().Track_InGame_Paused, "Track_InGame_Paused"},
        {&am().Track_InGame_Finished, "Track_InGame_Finished"},
        {&am().Track_Menu_BackgroundMusic, "Track_Menu_BackgroundMusic"},
        {&am().Sfx_Hit_01, "Sfx_Hit_01"},
        {&am().Sfx_Ingame_Player_Died, "Sfx_Ingame_Player_Died"},
        {&am().Sfx_Menu_Button_OnClick_Main_1, "Sfx_Menu_Button_OnClick_Main_1"},
        {&am().Sfx_Menu_Button_OnClick_Standard_1, "Sfx_Menu_Button_OnClick_Standard_1"},
        {&am().Sfx_Menu_Coins_Collected, "Sfx_Menu_Coins_Collected"},
    };
    for (const auto& [clip, name] : clips) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(*clip);
        EXPECT_EQ((*clip)->name, name);
    }
}

TEST_F(AudioManagerTest, CreationAppliesTheStoredSettings) {
    using engine::StoreValue;
    struct Row {
        const char* name;
        engine::StoreTable stored;
        bool music, sfx;
    };
    // A missing value counts as on. The rows with 3, 2 and -1 pin the rule to greater than zero; a
    // plain nonzero test would take -1 for on.
    const std::vector<Row> rows = {
        {"fresh install", {}, true, true},
        {"music off", {{"MusicEnabled", StoreValue::Int(0)}}, false, true},
        {"sfx off", {{"SfxEnabled", StoreValue::Int(0)}}, true, false},
        {"both off",
         {{"MusicEnabled", StoreValue::Int(0)}, {"SfxEnabled", StoreValue::Int(0)}},
         false,
         false},
        {"above 0 is on",
         {{"MusicEnabled", StoreValue::Int(3)}, {"SfxEnabled", StoreValue::Int(2)}},
         true,
         true},
        {"below 0 is off", {{"MusicEnabled", StoreValue::Int(-1)}}, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Stored values are applied when the manager is created, so a row needs an engine of its
        // own. Boot also clears the log, which keeps the pause count below to this row alone.
        Boot(r.stored);
        EXPECT_EQ(am().bIsMusicEnabled, r.music);
        EXPECT_EQ(am().bIsSfxEnabled, r.sfx);
        // Music applied as off pauses, which logs even with nothing to pause.
        EXPECT_EQ(log.Count(kPauseLine), r.music ? 0u : 1u);
        // Holds for the rows with music on too: no state change has happened yet, so no track has
        // been chosen.
        EXPECT_FALSE(music().isPlaying());
    }
}

TEST_F(AudioManagerTest, MusicFollowsTheGameState) {
    struct Row {
        GameState state;
        const char* clip;  // null: what plays goes on
    };
    const Row rows[] = {
        {GameState::NONE, "Track_Menu_BackgroundMusic"},
        {GameState::INITIALIZING, nullptr},
        {GameState::INITIALIZED, "Track_Menu_BackgroundMusic"},
        {GameState::PREPARING_NEW_GAME, nullptr},
        {GameState::PLAYING, "Track_InGame_Run_Normal"},
        {GameState::PLAYING_TUTORIAL, "Track_InGame_Run_Normal"},
        {GameState::PAUSED, "Track_InGame_Paused"},
        {GameState::FINISHED_WAITING_USER_ACTION, "Track_InGame_Finished"},
        {GameState::FINISHED, "Track_InGame_Finished"},
        {GameState::RESUMING, "Track_InGame_Paused"},
        {GameState::REVIVEING, "Track_InGame_Paused"},
        {GameState::READY_TO_RUN, nullptr},
        {GameState::STARTING_TO_RUN, nullptr},
    };
    const AudioClipPtr before = engine::MakeAudioClip("Before");
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(game::ToString(r.state)));
        // Puts the same playing track back before every row. Without it PLAYING_TUTORIAL would
        // find the run track left by PLAYING and send no Play, and the rows with a null clip could
        // not show that the music was left alone.
        am().SetBackgroudMusic(before, true);
        ASSERT_TRUE(music().isPlaying());
        const int64_t count = Count();

        motor().SetState(r.state);

        EXPECT_TRUE(music().isPlaying());
        EXPECT_FLOAT_EQ(music().volume, am().fMusicVolume);
        EXPECT_TRUE(music().loop);
        if (!r.clip) {
            EXPECT_EQ(MusicClip(), "Before");
            EXPECT_EQ(Count(), count);
            continue;
        }
        EXPECT_EQ(MusicClip(), r.clip);
        // A change of track costs exactly one command, the Play of the new clip; no separate stop
        // is sent for the old one.
        ASSERT_EQ(Count(), count + 1);
        EXPECT_EQ(Last().action, AudioAction::Play);
        EXPECT_EQ(Last().source, music().id());
        EXPECT_EQ(Last().clip, r.clip);
        EXPECT_FLOAT_EQ(Last().volume, am().fMusicVolume);
        EXPECT_TRUE(Last().loop);
    }
}

// PAUSED, RESUMING and REVIVEING map to one clip. Asking for the clip that already plays must send
// nothing, or the track would start over when the player resumes.
TEST_F(AudioManagerTest, StatesSharingATrackLetItPlayOn) {
    motor().SetState(GameState::PAUSED);
    const int64_t count = Count();
    motor().SetState(GameState::RESUMING);
    motor().SetState(GameState::REVIVEING);
    EXPECT_EQ(Count(), count);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(MusicClip(), "Track_InGame_Paused");
}

TEST_F(AudioManagerTest, MusicOffPausesAndLogsEvenWhenNothingPlays) {
    const int64_t count = Count();
    settings().SetMusicIsEnabled(0);
    EXPECT_FALSE(am().bIsMusicEnabled);
    EXPECT_EQ(log.Count(kPauseLine), 1u);
    EXPECT_EQ(Count(), count);  // no clip yet: nothing to tell the speakers

    settings().SetMusicIsEnabled(1);
    motor().SetState(GameState::PLAYING);
    ASSERT_TRUE(music().isPlaying());
    // This time a track is playing, so the same switch both logs and sends a Pause. The source
    // keeps its clip while paused, which is what lets the music be taken up again later.
    settings().SetMusicIsEnabled(0);
    EXPECT_EQ(log.Count(kPauseLine), 2u);
    EXPECT_TRUE(music().isPaused());
    EXPECT_EQ(Last().action, AudioAction::Pause);
    EXPECT_EQ(Last().clip, "Track_InGame_Run_Normal");

    am().EnableMusic(false);  // already paused: logs again, sends nothing
    EXPECT_EQ(log.Count(kPauseLine), 3u);
    EXPECT_EQ(Last().action, AudioAction::Pause);
}

// The manager keeps following the game state while music is off: clip, volume and loop are set as
// usual and just the start is held back. Turning music on then starts the clip set last, here the
// paused track and not the run track before it.
TEST_F(AudioManagerTest, WithMusicOffTheClipIsSetAndEnablingMusicStartsIt) {
    settings().SetMusicIsEnabled(0);
    motor().SetState(GameState::PLAYING);
    EXPECT_EQ(MusicClip(), "Track_InGame_Run_Normal");
    EXPECT_FLOAT_EQ(music().volume, am().fMusicVolume);
    EXPECT_TRUE(music().loop);
    EXPECT_FALSE(music().isPlaying());
    eng->Frame(1.0f / 60);
    EXPECT_EQ(Last().action, AudioAction::Set);  // the speakers learn the track, silently

    motor().SetState(GameState::PAUSED);  // changes track, still silent
    EXPECT_FALSE(music().isPlaying());

    settings().SetMusicIsEnabled(1);
    EXPECT_TRUE(music().isPlaying());
    EXPECT_EQ(Last().action, AudioAction::Play);
    EXPECT_EQ(Last().clip, "Track_InGame_Paused");
}

TEST_F(AudioManagerTest, SettingATrackWithoutPlayOnlyReadiesIt) {
    motor().SetState(GameState::INITIALIZED);
    ASSERT_TRUE(music().isPlaying());
    // Moved away from the manager's 0.9 on purpose, so the check below proves that setting a track
    // also restores the volume.
    music().volume = 1;
    am().SetBackgroudMusic(am().Track_InGame_Run_Normal, false);
    EXPECT_EQ(MusicClip(), "Track_InGame_Run_Normal");
    EXPECT_FLOAT_EQ(music().volume, am().fMusicVolume);
    EXPECT_FALSE(music().isPlaying());  // the menu track made way and nothing took its place
    am().PlayBackgroudMusic(true);
    EXPECT_TRUE(music().isPlaying());

    const int64_t count = Count();
    // A null clip is ignored: the track set before stays and no command goes out, even though play
    // is asked for.
    am().SetBackgroudMusic(nullptr, true);
    EXPECT_EQ(MusicClip(), "Track_InGame_Run_Normal");
    // music() dereferences this pointer, so from here on the test may look at the command count
    // only.
    am().asBackgroundMusic = nullptr;  // a manager without its source skips the music
    am().SetBackgroudMusic(am().Track_InGame_Paused, true);
    am().PlayBackgroudMusic(false);
    am().PauseBackgroudMusic();
    EXPECT_EQ(Count(), count);
}

TEST_F(AudioManagerTest, EachSequencePlaysItsEffectThenEndsAFrameLater) {
    struct Row {
        const char* name;
        // Builds a new sequence per call, because the table is walked twice, once with effects on
        // and once with them off.
        std::function<engine::Sequence(AudioManager&)> start;
        const char* clip;
    };
    const std::vector<Row> rows = {
        {"button 0", [](AudioManager& a) { return a.OnButtonClick(0); },
         "Sfx_Menu_Button_OnClick_Main_1"},
        {"button 1", [](AudioManager& a) { return a.OnButtonClick(1); },
         "Sfx_Menu_Button_OnClick_Standard_1"},
        {"button -1", [](AudioManager& a) { return a.OnButtonClick(-1); },
         "Sfx_Menu_Button_OnClick_Standard_1"},
        {"tree hit", [](AudioManager& a) { return a.OnTreeHit(false); }, "Sfx_Hit_01"},
        {"player died", [](AudioManager& a) { return a.OnPlayerDied(); }, "Sfx_Ingame_Player_Died"},
        {"virtual money", [](AudioManager& a) { return a.OnVirtualMoneyIAPTransaction(); },
         "Sfx_Menu_Coins_Collected"},
        {"real money", [](AudioManager& a) { return a.OnRealMoneyIAPTransaction(); },
         "Sfx_Menu_Coins_Collected"},
    };
    for (int sfx : {1, 0}) {
        settings().SetSoundFxIsEnabled(sfx);
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(r.name) + (sfx ? " sfx on" : " sfx off"));
            const int64_t count = Count();
            // The effect is expected before any frame has run, so starting a sequence must carry
            // it up to its first wait at once. With effects off it still starts and ends a frame
            // later; it just sends no command.
            engine::SequenceHandle h = am().StartSequence(r.start(am()));
            EXPECT_TRUE(am().IsSequenceRunning(h));
            if (sfx) {
                ASSERT_EQ(Count(), count + 1);
                EXPECT_EQ(Last().action, AudioAction::PlayOneShot);
                EXPECT_EQ(Last().source, am().asSfx->id());
                EXPECT_EQ(Last().clip, r.clip);
                EXPECT_FLOAT_EQ(Last().volume, 1.0f);
            } else {
                EXPECT_EQ(Count(), count);
            }
            eng->Frame(1.0f / 60);
            EXPECT_FALSE(am().IsSequenceRunning(h));
        }
    }
}

TEST_F(AudioManagerTest, EffectsOverlapAndMissingClipsChangeNothing) {
    const int64_t count = Count();
    am().PlaySound(am().Sfx_Hit_01);
    am().PlaySound(am().Sfx_Hit_01);
    EXPECT_EQ(Count(), count + 2);  // one source, two sounds at once
    am().PlaySound(nullptr);
    EXPECT_EQ(Count(), count + 2);

    motor().SetState(GameState::PLAYING);
    // A state whose clip is missing behaves like one without a track: the run track from PLAYING
    // goes on through FINISHED.
    am().Track_InGame_Finished = nullptr;
    motor().SetState(GameState::FINISHED);
    EXPECT_EQ(MusicClip(), "Track_InGame_Run_Normal");
    EXPECT_TRUE(music().isPlaying());
}

TEST_F(AudioManagerTest, SettingsChangesReachTheManagerWhileItIsEnabled) {
    settings().SetSoundFxIsEnabled(0);
    EXPECT_FALSE(am().bIsSfxEnabled);
    settings().SetSoundFxIsEnabled(1);
    EXPECT_TRUE(am().bIsSfxEnabled);
    settings().SetMusicIsEnabled(0);
    EXPECT_FALSE(am().bIsMusicEnabled);
    settings().SetMusicIsEnabled(1);
    EXPECT_TRUE(am().bIsMusicEnabled);

    // While disabled the manager hears neither the settings nor the state machine. Its flags keep
    // their last values, both true here, and PLAYING sets no track.
    am().SetEnabled(false);
    settings().SetSoundFxIsEnabled(0);
    settings().SetMusicIsEnabled(0);
    motor().SetState(GameState::PLAYING);
    EXPECT_TRUE(am().bIsSfxEnabled);
    EXPECT_TRUE(am().bIsMusicEnabled);
    EXPECT_EQ(MusicClip(), "");

    am().SetEnabled(true);
    // The setting was already moved to 0 while the manager was disabled. Going through 1 first
    // makes the following 0 a real change for it to hear.
    settings().SetSoundFxIsEnabled(1);
    settings().SetSoundFxIsEnabled(0);
    EXPECT_FALSE(am().bIsSfxEnabled);
    motor().SetState(GameState::PAUSED);
    EXPECT_EQ(MusicClip(), "Track_InGame_Paused");
}

// The whole game scene: the level starts at once, so the run track plays from the start.
class GameSceneAudioTest : public testsupport::GameFixture {};

TEST_F(GameSceneAudioTest, TheRunTrackPlaysOnceTheLevelStarts) {
    Boot();
    Frames(3);
    // Instance() may be compared with null, so this stops the test cleanly before Get() is used
    // below.
    ASSERT_NE(AudioManager::Instance(), nullptr);
    ASSERT_TRUE(motor().IsPlaying());
    AudioSource& m = *AudioManager::Get().asBackgroundMusic;
    ASSERT_TRUE(m.clip);
    EXPECT_EQ(m.clip->name, "Track_InGame_Run_Normal");
    EXPECT_TRUE(m.isPlaying());
    EXPECT_FALSE(log.Has(kPauseLine));
}

TEST_F(GameSceneAudioTest, WithMusicStoredOffTheRunTrackWaits) {
    Boot({{"MusicEnabled", engine::StoreValue::Int(0)}});
    Frames(3);
    ASSERT_TRUE(motor().IsPlaying());
    AudioSource& m = *AudioManager::Get().asBackgroundMusic;
    ASSERT_TRUE(m.clip);
    EXPECT_EQ(m.clip->name, "Track_InGame_Run_Normal");
    EXPECT_FALSE(m.isPlaying());
    // The single pause comes from applying the stored setting. The run track set later stays
    // silent without logging another one.
    EXPECT_EQ(log.Count(kPauseLine), 1u);
}

}  // namespace
