// Whole levels played by the casual bot, in process, with the mixer's record kept: every
// effect sounds in the frame of its moment and at no other, the sound setting silences them,
// and the music, the log and the store are what they are without the effects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_cues.h"
#include "game/runner/player_controller.h"
#include "game/storage/storage_events_manager.h"
#include "support/bot_level_fixture.h"
#include "support/run_voltrun.h"

namespace {

using engine::AudioAction;
using engine::AudioCommand;
using game::Cue;

// One type serves both for effects that were played and for moments that should have had one, so
// the two can be looked up in each other's sets. Order is by frame and then by clip. Entries equal
// in both collapse in a set, so two merges in one frame need only one sound.
struct Heard {
    int64_t frame;
    std::string clip;
    bool operator<(const Heard& o) const {
        return frame != o.frame ? frame < o.frame : clip < o.clip;
    }
};

// Makes an owned string of the cue's clip name, so that it compares directly with the clips in the
// mixer's record.
std::string Clip(Cue cue) {
    return std::string(game::CueClipName(cue));
}

class LevelSounds : public testsupport::BotLevelFixture {
  protected:
    // The order matters: the scene switch is set before the bot's game is built, the backend is
    // replaced once there is an engine to hold it, and the subscriptions come after one frame.
    // Passing false for feedback builds the level without the effects.
    void Play(engine::StoreTable stored, bool feedback = true) {
        sceneParts.bFeedback = feedback;
        // One test plays several levels on the same fixture, so moments left from the last one
        // must go.
        moments.clear();
        StartBot(std::move(stored));
        auto recording = std::make_unique<engine::RecordingAudioBackend>();
        // The plain pointer is taken before ownership moves to the engine's audio. It is good only
        // while the engine keeps that backend, so the record must be read before the engine is
        // reset.
        record = recording.get();
        eng->audio().SetBackend(std::move(recording));
        eng->Frame(1.0f / 60);
        ListenToMoments();
    }

    // The moments as the game raises them, each with the effect that answers it.
    void ListenToMoments() {
        // The frame is read when the event is raised, not when it is subscribed. Handlers capture
        // this helper by value because it is a local that is gone by the time they run.
        auto at = [this](Cue cue) { moments.push_back({eng->audio().frame(), Clip(cue)}); };
        game::LevelController& c = hub();
        c.OnMergeableBought.Subscribe(this, [at](game::MergeableController*) { at(Cue::Spawn); });
        c.OnMergeableMerged.Subscribe(this, [at](game::MergeableController*) { at(Cue::Merge); });
        c.OnLaserGateOptionHit.Subscribe(
            this,
            [at](game::GateOptionController*, game::LaserBeamController*) { at(Cue::GateCharge); });
        c.OnGateOptionCapacityFulled.Subscribe(
            this, [at](game::GateOptionController*) { at(Cue::GateFull); });
        c.OnGateTriggered.Subscribe(
            this, [at](game::GateController*, game::GateOptionController*) { at(Cue::GatePass); });
        c.OnLaserCollectibleHit.Subscribe(
            this,
            [at](game::CollectibleController*, game::LaserBeamController*) { at(Cue::LaserHit); });
        // Collectibles and end-line items share one cue, as do broken end-line items and pre-run
        // obstacles, both kinds of obstacle the runner hits, and all five upgrades.
        c.OnLaserLevelEndLineItemHit.Subscribe(
            this, [at](game::LevelEndLineItemController*, game::LaserBeamController*) {
                at(Cue::LaserHit);
            });
        c.OnLevelEndLineItemCapacityFulled.Subscribe(
            this, [at](game::LevelEndLineItemController*) { at(Cue::BlockBreak); });
        c.OnPreRunObstacleBroken.Subscribe(this,
                                           [at](game::PreRunObstacle*) { at(Cue::BlockBreak); });
        c.OnPlayerHitMovingObstacle.Subscribe(
            this, [at](game::MovingObstacleController*) { at(Cue::RunnerHit); });
        c.OnPlayerHitObstacle.Subscribe(this,
                                        [at](game::ObstacleController*) { at(Cue::RunnerHit); });
        c.OnLevelCompleted.Subscribe(this, [at] { at(Cue::Win); });
        c.OnLevelFailed.Subscribe(this, [at] { at(Cue::Fail); });
        c.OnFireRateLevelUpgraded.Subscribe(this, [at](int, float) { at(Cue::Unlock); });
        c.OnRangeLevelUpgraded.Subscribe(this, [at](int, float) { at(Cue::Unlock); });
        c.OnPowerLevelUpgraded.Subscribe(this, [at](int, float) { at(Cue::Unlock); });
        c.OnIncomeLevelUpgraded.Subscribe(this, [at](int, float) { at(Cue::Unlock); });
        c.OnStartingLevelUpgraded.Subscribe(this, [at](int, float) { at(Cue::Unlock); });
        // The handler carries the last balance along, so only a rise is a coin moment. From 500 to
        // 400 nothing is due, and from 400 to 450 one coin is.
        double money = inventory().GetMoneyAmount();
        game::StorageEventsManager::Get().OnStorageMoneyAmountChanged.Subscribe(
            this, [at, money](float f) mutable {
                if (f > money) at(Cue::Coin);
                money = f;
            });
        // Only buttons already in the scene at this point are heard. Four names count as main
        // buttons, and any other button is due the standard tap.
        for (const auto& o : eng->scene().objects()) {
            auto* button = o->GetComponent<engine::ui::Button>();
            if (!button) continue;
            const bool main = o->name == "play" || o->name == "go" || o->name == "level-run" ||
                              o->name == "resume";
            button->onClick.Subscribe(this,
                                      [at, main] { at(main ? Cue::TapMain : Cue::TapStandard); });
        }
    }

    // Both sources belong to the audio manager. Their ids are what tells an effect from music in
    // the shared record.
    uint32_t Source(bool music) const {
        const game::AudioManager& am = game::AudioManager::Get();
        return (music ? am.asBackgroundMusic : am.asSfx)->id();
    }
    std::vector<Heard> Effects() const {
        std::vector<Heard> out;
        for (const AudioCommand& c : record->commands)
            if (c.action == AudioAction::PlayOneShot && c.source == Source(false))
                out.push_back({c.frame, c.clip});
        return out;
    }
    // Whole commands are kept, whatever their action, so that two runs can be compared for volume,
    // loop and frame as well as clip.
    std::vector<AudioCommand> Music() const {
        std::vector<AudioCommand> out;
        for (const AudioCommand& c : record->commands)
            if (c.source == Source(true)) out.push_back(c);
        return out;
    }

    // Each effect in the frame of a moment it answers, and each moment answered in its frame;
    // the cues that repeat while a laser holds may skip a moment that came too soon after
    // their last one. Returns the cues heard.
    std::set<std::string> ExpectEachEffectAtItsMoment() const {
        // The list is kept for the search back in time below, and the sets answer whether a clip
        // was heard or due in a given frame.
        const std::vector<Heard> effects = Effects();
        const std::set<Heard> heard(effects.begin(), effects.end());
        const std::set<Heard> due(moments.begin(), moments.end());
        std::set<std::string> names;
        for (const Heard& h : effects) {
            // The name is noted before the refusal is skipped, so the returned set holds every
            // clip that was heard.
            names.insert(h.clip);
            // The disabled-button refusal plays its own effect, by the game's rules.
            if (h.clip == "Sfx_Hit_01") continue;
            EXPECT_TRUE(due.count(h)) << h.clip << " at frame " << h.frame << " answers nothing";
        }
        // Only these three cues may leave a moment silent. For any other, a moment without its
        // effect in the same frame is a failure.
        const std::map<std::string, float> spaced = {
            {Clip(Cue::GateCharge), game::SoundCues::kGateChargeInterval},
            {Clip(Cue::LaserHit), game::SoundCues::kLaserHitInterval},
            {Clip(Cue::Coin), game::SoundCues::kCoinInterval}};
        for (const Heard& m : moments) {
            if (heard.count(m)) continue;
            auto it = spaced.find(m.clip);
            if (it == spaced.end()) {
                ADD_FAILURE() << m.clip << " due at frame " << m.frame << " never played";
                continue;
            }
            // A repeating cue: its last play is no further back than its interval.
            const int64_t window = static_cast<int64_t>(it->second * 60) + 1;
            // The window is the interval in frames at 60 a second, cut to a whole number, plus one
            // frame for rounding. With an interval of 0.1 s it would be 6 + 1 = 7: a play at frame
            // 100 excuses a silent moment at 107 but not at 108. A play after the moment excuses
            // nothing.
            const bool recent = std::any_of(effects.begin(), effects.end(), [&](const Heard& h) {
                return h.clip == m.clip && h.frame <= m.frame && m.frame - h.frame <= window;
            });
            EXPECT_TRUE(recent) << m.clip << " at frame " << m.frame << " skipped too long";
        }
        return names;
    }

    engine::RecordingAudioBackend* record = nullptr;
    std::vector<Heard> moments;
};

// An empty store makes this a first game. The helper would also pass in a level where nothing
// happened, so the cues a win must produce are then asked for by name.
TEST_F(LevelSounds, AWonLevelAnswersEachMomentWithItsEffect) {
    Play({});
    UntilFinished();
    const std::set<std::string> heard = ExpectEachEffectAtItsMoment();
    for (Cue cue : {Cue::TapMain, Cue::Spawn, Cue::Merge, Cue::GateCharge, Cue::GateFull,
                    Cue::GatePass, Cue::LaserHit, Cue::BlockBreak, Cue::Coin, Cue::Win})
        EXPECT_TRUE(heard.count(Clip(cue))) << Clip(cue) << " never heard in a whole level";
    // Money counted at the end line rings, spaced, never once per change.
    const std::vector<Heard> effects = Effects();
    // Far enough back that the first coin passes the spacing check, which has no earlier coin to
    // measure from.
    int64_t last = -1000;
    for (const Heard& h : effects) {
        if (h.clip != Clip(Cue::Coin)) continue;
        EXPECT_GE(h.frame - last, static_cast<int64_t>(game::SoundCues::kCoinInterval * 60));
        last = h.frame;
    }
}

// The obstacle is put in the way from the per-frame callback while the bot plays. The run must end
// with the fail effect and without the win effect.
TEST_F(LevelSounds, ARunnerKnockedDownHearsTheHitAndTheFail) {
    Play({});
    UntilFinished([&](int frame) { BlockTheRoad(frame); });
    const std::set<std::string> heard = ExpectEachEffectAtItsMoment();
    EXPECT_TRUE(heard.count(Clip(Cue::RunnerHit)));
    EXPECT_TRUE(heard.count(Clip(Cue::Fail)));
    EXPECT_FALSE(heard.count(Clip(Cue::Win)));
}

// The same seeded level three ways: with the effects, with the sound setting off, without
// the effects at all. The music's commands, the log and the store agree; only the first
// hears an effect.
TEST_F(LevelSounds, TheSoundSettingSilencesThemAndNothingElseChanges) {
    // Holds copies of all that is compared, because the engine and its record are gone before the
    // next run starts.
    struct Run {
        std::vector<AudioCommand> music;
        size_t effects = 0;
        std::vector<std::string> log;
        engine::StoreTable store;
        int64_t pulses = 0;
        size_t merges = 0;
    };
    auto play = [this](engine::StoreTable stored, bool feedback) {
        Play(std::move(stored), feedback);
        // Clearing after the start leaves the set-up and the first frame out of the compared log.
        log.Clear();
        UntilFinished();
        Run r{Music(),
              Effects().size(),
              log.lines,
              eng->store().Entries(),
              eng->haptics().playedCount(),
              static_cast<size_t>(std::count_if(moments.begin(), moments.end(), [](const Heard& m) {
                  return m.clip == Clip(Cue::Merge);
              }))};
        // The results are complete by now. Dropping the engine earlier would take the record and
        // the store with it.
        eng.reset();
        return r;
    };
    const Run on = play({}, true);
    // Here the effect parts are in the scene and the stored setting must silence them; in the next
    // run they are not built at all.
    const Run off = play({{"SfxEnabled", engine::StoreValue::Int(0)}}, true);
    const Run without = play({}, false);
    EXPECT_GT(on.effects, 20u);
    EXPECT_EQ(off.effects, 0u);
    EXPECT_EQ(without.effects, 0u);
    // Empty lists would be equal too, so the comparisons count only if there was music.
    ASSERT_FALSE(on.music.empty());
    EXPECT_EQ(on.music, off.music);
    EXPECT_EQ(on.music, without.music);
    EXPECT_EQ(on.log, without.log);
    // The run with the setting off begins with an extra store entry, so the store is compared
    // between the two runs that began empty.
    EXPECT_EQ(on.store, without.store);
    // Each merge is felt as well as heard; the game's own pulses are the same either way.
    EXPECT_GT(on.merges, 0u);
    // Merges account for the whole difference in pulses: with 12 pulses without the effects and 3
    // merges, 15 are expected.
    EXPECT_EQ(on.pulses, without.pulses + static_cast<int64_t>(on.merges));
    const Run still = play({{"VibrationEnabled", engine::StoreValue::Int(0)}}, true);
    EXPECT_EQ(still.pulses, 0) << "the vibration setting keeps every pulse still";
}

// The same record for scripts: `--sounds FILE` writes the mixer's commands as lines.
TEST(LevelSoundsFile, AHeadlessRunWritesEachCommandOfTheMixer) {
    const std::string dir = testsupport::TempDir();
    const std::string sounds = dir + "/sounds.txt";
    auto run = testsupport::RunVoltrun(
        "play --headless --memory-store --bot casual --levels 1 --log " +
        testsupport::ShellQuote(dir + "/log.txt") + " --sounds " + testsupport::ShellQuote(sounds));
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string text = testsupport::ReadFile(sounds);
    // The leading space leaves whatever stands before the action on its line unchecked.
    for (const char* line :
         {" Play Track_Menu_BackgroundMusic volume 0.9 loop 1",
          " PlayOneShot Sfx_Spawn volume 1 loop 0", " PlayOneShot Sfx_Merge volume 1 loop 0",
          " PlayOneShot Sfx_GatePass volume 1 loop 0", " PlayOneShot Sfx_Win volume 1 loop 0"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // A path in a missing folder must fail with status 1 and a message; the time limit bounds the
    // run should it start.
    auto bad = testsupport::RunVoltrun("play --headless --memory-store --max-seconds 1 --sounds " +
                                           testsupport::ShellQuote(dir + "/no/such/dir/s.txt"),
                                       dir + "/err.txt");
    EXPECT_EQ(bad.status, 1);
    const std::string err = testsupport::ReadFile(dir + "/err.txt");
    EXPECT_NE(err.find("cannot write the sounds file"), std::string::npos) << err;
}

}  // namespace
