#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using engine::synth::Envelope;
using engine::synth::MixEnd;
using engine::synth::Tone;
using engine::synth::Wave;

constexpr int kRate = 8000;

float Peak(const std::vector<float>& mix, size_t from = 0, size_t to = SIZE_MAX) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, mix.size()); ++i)
        peak = std::max(peak, std::fabs(mix[i]));
    return peak;
}

// The largest step between neighbouring samples, the loop's seam left out.
float LargestStep(const std::vector<float>& mix) {
    float step = 0;
    for (size_t i = 1; i < mix.size(); ++i) step = std::max(step, std::fabs(mix[i] - mix[i - 1]));
    return step;
}

int UpwardCrossings(const std::vector<float>& mix, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < std::min(to, mix.size()); ++i)
        if (mix[i - 1] < 0 && mix[i] >= 0) ++n;
    return n;
}

Tone Held(Wave wave, float start, float gate, float freq) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.gate = gate;
    t.freq = freq;
    t.volume = 0.5f;
    t.env = Envelope{0.01f, 0.02f, 0.5f, 0.05f};
    return t;
}

TEST(SynthEnvelope, FollowsAttackDecaySustainRelease) {
    const Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    struct Row {
        float gate, t, level;
    };
    const Row rows[] = {
        {1.0f, -0.01f, 0.0f},  // before the start
        {1.0f, 0.0f, 0.0f},    // from the zero line
        {1.0f, 0.05f, 0.5f},   // half way up
        {1.0f, 0.1f, 1.0f},    // the peak
        {1.0f, 0.2f, 0.75f},   // half way down to the sustain
        {1.0f, 0.9f, 0.5f},    // held
        {1.0f, 1.2f, 0.125f},  // half the release: a quarter of the level (squared fall)
        {1.0f, 1.4f, 0.0f},    // over
        {1.0f, 5.0f, 0.0f},
        {0.05f, 0.05f, 0.5f},  // let go during the attack: falls from where it was
        {0.05f, 0.25f, 0.125f},
        {0.05f, 0.45f, 0.0f},
    };
    for (const Row& r : rows)
        EXPECT_NEAR(engine::synth::EnvelopeLevel(env, r.gate, r.t), r.level, 1e-5)
            << "gate " << r.gate << " t " << r.t;
}

TEST(SynthEnvelope, ReleaseStartsWithoutAJump) {
    const Envelope env{0.1f, 0.2f, 0.5f, 0.4f};
    for (float gate : {0.03f, 0.1f, 0.17f, 0.6f}) {
        const float before = engine::synth::EnvelopeLevel(env, gate, gate - 1e-4f);
        const float after = engine::synth::EnvelopeLevel(env, gate, gate + 1e-4f);
        EXPECT_NEAR(before, after, 2e-3) << "gate " << gate;
    }
}

TEST(SynthTone, GrowsToItsLengthAndIsSilentOutsideIt) {
    const Envelope env{0.01f, 0.02f, 0.5f, 0.05f};
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
        Tone t = Held(wave, 0.25f, 0.2f, 300);
        t.env = env;
        std::vector<float> mix;
        engine::synth::MixTone(mix, kRate, t);
        // 0.25 s of nothing, then 0.2 s held and 0.05 s of release.
        ASSERT_EQ(mix.size(), static_cast<size_t>(0.5 * kRate)) << static_cast<int>(wave);
        EXPECT_EQ(Peak(mix, 0, 2000), 0.0f);
        EXPECT_GT(Peak(mix, 2000), 0.2f);
        EXPECT_LE(Peak(mix), 0.5f * 1.1f);  // volume × envelope peak, a band-limited edge over
        EXPECT_LT(std::fabs(mix.back()), 1e-3f);  // faded out, no click at the end
    }
}

TEST(SynthTone, MixesOverWhatIsThereAndNeverShrinksIt) {
    std::vector<float> mix(kRate, 0.25f);
    engine::synth::MixTone(mix, kRate, Held(Wave::Sine, 0, 0.1f, 200));
    ASSERT_EQ(mix.size(), static_cast<size_t>(kRate));
    EXPECT_FLOAT_EQ(mix[kRate / 2], 0.25f);
    float moved = 0;
    for (size_t i = 0; i < kRate / 10; ++i) moved = std::max(moved, std::fabs(mix[i] - 0.25f));
    EXPECT_GT(moved, 0.2f);
}

TEST(SynthTone, PitchIsTheAskedFrequencyAndSweepsAsAsked) {
    std::vector<float> mix;
    engine::synth::MixTone(mix, kRate, Held(Wave::Sine, 0, 1.0f, 200));
    EXPECT_NEAR(UpwardCrossings(mix, 0, kRate), 200, 2);

    // A falling sweep 800 → 100 Hz: many more cycles in the first half than in the second.
    Tone sweep = Held(Wave::Triangle, 0, 1.0f, 800);
    sweep.freqEnd = 100;
    sweep.env.release = 0;
    std::vector<float> swept;
    engine::synth::MixTone(swept, kRate, sweep);
    const int early = UpwardCrossings(swept, 0, kRate / 2);
    const int late = UpwardCrossings(swept, kRate / 2, kRate);
    // Exponential: 800 → 283 Hz over the first half, 283 → 100 over the second.
    EXPECT_NEAR(early, (800 - 283) / std::log(800.0 / 283) / 2, 8);
    EXPECT_NEAR(late, (283 - 100) / std::log(283.0 / 100) / 2, 8);
}

TEST(SynthTone, NoiseIsTheSameForTheSameSeedOnly) {
    auto render = [](int32_t seed) {
        Tone t = Held(Wave::Noise, 0, 0.2f, 0);
        t.seed = seed;
        std::vector<float> mix;
        engine::synth::MixTone(mix, kRate, t);
        return mix;
    };
    EXPECT_EQ(render(4), render(4));
    EXPECT_NE(render(4), render(5));
    // Noise with a rate holds each value for a while: fewer distinct steps than samples.
    Tone slow = Held(Wave::Noise, 0, 0.2f, 400);
    slow.env = Envelope{0, 0, 1, 0};
    std::vector<float> held;
    engine::synth::MixTone(held, kRate, slow);
    int changes = 0;
    for (size_t i = 1; i < held.size(); ++i) changes += held[i] != held[i - 1];
    EXPECT_NEAR(changes, 0.2 * 400, 3);
}

TEST(SynthTone, BadInputMakesNothing) {
    std::vector<float> mix;
    engine::synth::MixTone(mix, 0, Held(Wave::Sine, 0, 0.1f, 200));  // no rate
    EXPECT_TRUE(mix.empty());
    Tone none = Held(Wave::Sine, 0, 0, 200);  // no length
    none.env.release = 0;
    engine::synth::MixTone(mix, kRate, none);
    EXPECT_TRUE(mix.empty());
    engine::synth::MixTone(mix, kRate, Held(Wave::Sine, 0, 0.1f, 200), MixEnd::Wrap);
    EXPECT_TRUE(mix.empty());  // a loop of no length stays so
}

engine::synth::Pattern OneNotePattern(float beat, float beats) {
    engine::synth::Pattern p;
    p.bpm = 120;  // half a second a beat
    p.beats = 4;
    engine::synth::Voice v;
    v.wave = Wave::Sine;
    v.volume = 0.5f;
    v.gate = 1;
    v.env = Envelope{0.01f, 0.0f, 1.0f, 0.3f};
    v.notes.push_back(engine::synth::Note{beat, beats, 69, 1});
    p.voices.push_back(v);
    return p;
}

TEST(SynthLoop, IsExactlyOneLoopLong) {
    const engine::synth::Pattern p = OneNotePattern(0, 1);
    EXPECT_FLOAT_EQ(engine::synth::PatternSeconds(p), 2.0f);
    EXPECT_EQ(engine::synth::RenderLoop(p, kRate).size(), static_cast<size_t>(2 * kRate));
    engine::synth::Pattern still = p;
    still.bpm = 0;
    EXPECT_TRUE(engine::synth::RenderLoop(still, kRate).empty());
}

TEST(SynthLoop, ANoteOverTheEndCarriesOnAtTheStartWithoutASeam) {
    // Held to the very last sample and released over the loop point.
    const std::vector<float> mix = engine::synth::RenderLoop(OneNotePattern(3, 1), kRate);
    ASSERT_EQ(mix.size(), static_cast<size_t>(2 * kRate));
    EXPECT_GT(std::fabs(mix.back()) + std::fabs(mix[mix.size() - 2]), 0.1f);  // loud at the end
    EXPECT_GT(Peak(mix, 0, kRate / 10), 0.3f);  // its release heard at the start
    EXPECT_EQ(Peak(mix, kRate / 2, 3 * kRate / 2), 0.0f);
    // Played round, the step from the last sample to the first is like any other step.
    const float seam = std::fabs(mix.front() - mix.back());
    EXPECT_LE(seam, LargestStep(mix) * 1.01f);
}

TEST(SynthLoop, NotesLandOnTheirBeats) {
    const std::vector<float> mix = engine::synth::RenderLoop(OneNotePattern(2, 0.5f), kRate);
    // Beat 2 at 1 s; held 0.25 s and released over 0.3 s.
    EXPECT_EQ(Peak(mix, 0, kRate), 0.0f);
    EXPECT_GT(Peak(mix, kRate, kRate + kRate / 4), 0.4f);
    EXPECT_EQ(Peak(mix, kRate + kRate * 56 / 100), 0.0f);
}

TEST(SynthPcm, NormalizesToThePeakAndConvertsWithClamping) {
    std::vector<float> mix = {0.0f, 0.1f, -0.4f, 0.2f};
    engine::synth::Normalize(mix, 0.8f);
    EXPECT_FLOAT_EQ(Peak(mix), 0.8f);
    EXPECT_FLOAT_EQ(mix[1], 0.2f);
    std::vector<float> silence(10, 0.0f);
    engine::synth::Normalize(silence, 0.8f);
    EXPECT_EQ(Peak(silence), 0.0f);

    const std::vector<float> wild = {0.0f,  0.5f, -0.5f, 1.0f,
                                     -1.0f, 3.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
    const std::vector<int16_t> pcm = engine::synth::ToPcm16(wild);
    const std::vector<int16_t> want = {0, 16384, -16384, 32767, -32767, 32767, -32767, 0};
    EXPECT_EQ(pcm, want);
}

// To an average loudness, unless that would push the loudest sample past the limit.
TEST(SynthPcm, NormalizesToAnAverageLoudnessWithinAPeakLimit) {
    const struct {
        std::vector<float> mix;
        float rms, limit, wantRms, wantPeak;
    } cases[] = {
        {{0.1f, -0.1f, 0.1f, -0.1f}, 0.5f, 0.9f, 0.5f, 0.5f},    // a square: peak = rms
        {{0.4f, 0.0f, 0.0f, 0.0f}, 0.6f, 0.95f, 0.475f, 0.95f},  // a spike meets the limit
        {{0.0f, 0.0f}, 0.3f, 0.9f, 0.0f, 0.0f},                  // silence stays
    };
    for (const auto& c : cases) {
        std::vector<float> mix = c.mix;
        engine::synth::NormalizeRms(mix, c.rms, c.limit);
        EXPECT_NEAR(engine::synth::Rms(mix), c.wantRms, 1e-5);
        EXPECT_NEAR(Peak(mix), c.wantPeak, 1e-5);
    }
}

TEST(SynthPcm, SoundKnowsItsLength) {
    engine::PcmSound s;
    EXPECT_EQ(s.seconds(), 0.0f);
    s.sampleRate = 22050;
    s.samples.resize(11025);
    EXPECT_FLOAT_EQ(s.seconds(), 0.5f);
}

}  // namespace
