/*
 * Holds the generated sounds to measurable bounds: names, length, loudness, loop seam and quiet
 * ends. The full set is made once for the suite and the tests only read it, with small helpers
 * that reduce a sample list to a peak, an average level or a largest jump. One test builds a scene
 * to collect the clip names in use, so a clip without a sound fails, and so does a sound without a
 * clip.
 */
#include "game/audio/sound_recipes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_cues.h"
#include "game/core/game_motor.h"
#include "game/scene/audio_assets.h"
#include "game/storage/game_settings_manager.h"

namespace {

using engine::PcmSound;

// Looks at samples from "from" up to but not including "to", which is cut to the list's length; an
// empty range gives 0. The samples widen to int, so -32768 has a proper absolute value.
int Peak(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX) {
    int peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
    return peak;
}

// Gives a fraction of full scale and needs at least one sample, since it divides by the count. The
// music test compares it in decibels: 0.175 is about -15.1 dB, and half a decibel either way
// allows roughly 0.165 to 0.185.
double Rms(const std::vector<int16_t>& s) {
    double sum = 0;
    for (int16_t v : s) sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size())) / 32767;
}

int LargestStep(const std::vector<int16_t>& s) {
    int step = 0;
    for (size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// The clip names the audio manager of the scene actually plays.
std::set<std::string> SceneClipNames() {
    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene& s) {
        s.CreateObject("GameMotor").AddComponent<game::GameMotor>();
        s.CreateObject("GameSettingsManager").AddComponent<game::GameSettingsManager>();
        game::BuildAudioAssets(s);
    });
    eng.LoadScene("t");
    eng.Frame(1.0f / 60);
    const game::AudioManager& am = game::AudioManager::Get();
    std::set<std::string> names;
    // A clip that is not set is skipped, so it shows up later as a name too few.
    for (const engine::AudioClipPtr* clip :
         {&am.Track_InGame_Run_Normal, &am.Track_InGame_Paused, &am.Track_InGame_Finished,
          &am.Track_Menu_BackgroundMusic, &am.Sfx_Hit_01, &am.Sfx_Ingame_Player_Died,
          &am.Sfx_Menu_Button_OnClick_Main_1, &am.Sfx_Menu_Button_OnClick_Standard_1,
          &am.Sfx_Menu_Coins_Collected})
        if (*clip) names.insert((*clip)->name);
    // Walks the cues by number, which needs their values to run from 0 without gaps. The set folds
    // names that the manager and the cues share.
    for (size_t i = 0; i < game::kCueCount; ++i)
        names.insert(std::string(game::CueClipName(static_cast<game::Cue>(i))));
    return names;
}

class SoundRecipesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { sounds_ = game::MakeGameSounds(); }
    static void TearDownTestSuite() { sounds_.clear(); }
    static std::vector<PcmSound> sounds_;
};
std::vector<PcmSound> SoundRecipesTest::sounds_;

TEST_F(SoundRecipesTest, EveryClipOfTheSceneHasItsSound) {
    const std::set<std::string> scene = SceneClipNames();
    ASSERT_EQ(scene.size(), 22u);  // the manager's nine and the cues' own, two of them shared
    std::set<std::string> made;
    for (const PcmSound& s : sounds_) made.insert(s.name);
    EXPECT_EQ(made, scene);
    // The sets above hide duplicates and order, so the count and the position of each name are
    // compared as well.
    EXPECT_EQ(sounds_.size(), game::GameSoundNames().size());
    for (size_t i = 0; i < sounds_.size(); ++i)
        EXPECT_EQ(sounds_[i].name, game::GameSoundNames()[i]);
}

TEST_F(SoundRecipesTest, MusicLoopsForSecondsWithoutASeam) {
    int tracks = 0;
    for (const PcmSound& s : sounds_) {
        if (s.name.rfind("Track_", 0) != 0) continue;
        ++tracks;
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.loops);
        EXPECT_EQ(s.sampleRate, game::kGameSoundRate);
        EXPECT_GE(s.seconds(), 3.0f);
        EXPECT_LE(s.seconds(), 12.0f);
        // One average loudness for every tune, so the music source's volume sets the mix.
        EXPECT_NEAR(20 * std::log10(Rms(s.samples)), 20 * std::log10(0.175), 0.5);
        // The extra 1 leaves room for rounding: the highest peak let through is 31129.
        EXPECT_LE(Peak(s.samples), 0.95 * 32767 + 1);
        // When the tune loops, the last sample is followed by the first. That jump may be no
        // larger than the largest one already inside the tune, so it does not stand out as a
        // click.
        const int seam = std::abs(s.samples.front() - s.samples.back());
        EXPECT_LE(seam, LargestStep(s.samples));
        // No long silence inside a tune: every tenth of a second has something in it.
        const size_t tenth = static_cast<size_t>(s.sampleRate / 10);
        // Whole windows only; a remainder shorter than a tenth of a second is not examined.
        for (size_t at = 0; at + tenth <= s.samples.size(); at += tenth)
            EXPECT_GT(Peak(s.samples, at, at + tenth), 300) << "at sample " << at;
    }
    EXPECT_EQ(tracks, 4);
}

TEST_F(SoundRecipesTest, EffectsAreShortAndStartAndEndQuietly) {
    int effects = 0;
    for (const PcmSound& s : sounds_) {
        if (s.name.rfind("Sfx_", 0) != 0) continue;
        ++effects;
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.loops);
        EXPECT_GE(s.seconds(), 0.03f);
        EXPECT_LE(s.seconds(), 1.0f);
        // Loud enough to be heard over the music, never at full scale.
        EXPECT_GE(Peak(s.samples), 0.5 * 32767);
        EXPECT_LE(Peak(s.samples), 0.95 * 32767 + 1);
        // No click at either end: the envelopes start and finish at the zero line.
        EXPECT_LT(std::abs(s.samples.front()), 200);
        // The last four samples must lie within about 0.6 percent of full scale.
        EXPECT_LT(Peak(s.samples, s.samples.size() - 4), 200);
    }
    // With the four tracks this makes the 22 names of the scene, so no sound falls outside the two
    // prefixes.
    EXPECT_EQ(effects, 18);
}

TEST_F(SoundRecipesTest, TheSameEveryTimeAndAtAnyRate) {
    const std::vector<PcmSound> again = game::MakeGameSounds();
    ASSERT_EQ(again.size(), sounds_.size());
    // Sample for sample equal, so a recipe may not depend on a changing seed or on state left by
    // an earlier call.
    for (size_t i = 0; i < again.size(); ++i) EXPECT_EQ(again[i].samples, sounds_[i].samples);

    const std::optional<PcmSound> fast = game::MakeGameSound("Sfx_Hit_01", 44100);
    ASSERT_TRUE(fast);
    // The fifth sound, right after the four tracks; the name check below catches a change of
    // order. The two versions are compared by duration, because their sample counts differ with
    // the rate.
    const PcmSound& slow = sounds_[4];
    ASSERT_EQ(slow.name, "Sfx_Hit_01");
    EXPECT_NEAR(fast->seconds(), slow.seconds(), 0.001f);
}

TEST_F(SoundRecipesTest, UnknownNamesAndBadRatesMakeNothing) {
    EXPECT_FALSE(game::MakeGameSound("Sfx_Nope"));
    EXPECT_FALSE(game::MakeGameSound("", 22050));
    // A rate of 0 gives an empty result for one sound and an empty list for the whole set.
    EXPECT_FALSE(game::MakeGameSound("Sfx_Hit_01", 0));
    EXPECT_TRUE(game::MakeGameSounds(0).empty());
}

}  // namespace
