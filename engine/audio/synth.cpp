/*
 * Renders tones and note patterns into float samples and converts them to 16-bit PCM. RenderLoop
 * turns each note into a Tone, and MixTone adds it to the buffer sample by sample, as oscillator
 * times envelope times volume. Sums are not limited while mixing, so a mix can pass 1; Normalize
 * or NormalizeRms rescales it afterwards, and ToPcm16 clamps whatever still sticks out.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

#include "engine/random/random.h"

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level while the note is held, `x` seconds after it started.
double HeldLevel(const Envelope& env, double x) {
    if (x < env.attack) return env.attack > 0 ? x / env.attack : 1.0;
    x -= env.attack;
    // With attack 0.1, decay 0.2 and sustain 0.5, x = 0.2 is halfway down the decay and gives
    // 0.75. A decay of 0 skips this line and its division.
    if (x < env.decay) return 1.0 - (1.0 - env.sustain) * (x / env.decay);
    return env.sustain;
}

// Rounds off the jump of a hard edge in a square or saw wave over one sample either side, so
// high notes do not alias into a hiss (the usual polynomial band-limited step).
double Blep(double phase, double step) {
    // Just after the edge the correction runs from -1 to 0, just before it from 0 to 1, so a
    // rising edge passes through the middle.
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(Wave wave, double phase, double step, double duty, double noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += Blep(phase, step);
            // Shifts the phase so that the falling edge at duty lands on 0; subtracted because
            // this edge goes down.
            v -= Blep(std::fmod(phase + 1.0 - duty, 1.0), step);
            return v;
        }
        case Wave::Triangle:
            // From 0 up, like the sine, so a note starts at the zero line.
            if (phase < 0.25) return 4.0 * phase;
            if (phase < 0.75) return 2.0 - 4.0 * phase;
            return 4.0 * phase - 4.0;
        case Wave::Saw:
            // The wrap drops from 1 to -1, a falling edge, so the correction is subtracted.
            return 2.0 * phase - 1.0 - Blep(phase, step);
        case Wave::Noise:
            return noise;
    }
    return 0.0;
}

}  // namespace

float EnvelopeLevel(const Envelope& env, float gate, float t) {
    if (!(t >= 0)) return 0;
    const double held = std::max(0.0f, gate);
    if (t < held) return static_cast<float>(HeldLevel(env, t));
    const double r = t - held;
    // Also catches a release of 0 before the division below.
    if (!(r < env.release)) return 0;
    const double k = 1.0 - r / env.release;
    // Fades from the level reached at the gate's end, so a note let go during its attack does not
    // jump. Halfway through the release a quarter of that level is left.
    return static_cast<float>(HeldLevel(env, held) * k * k);
}

float ToneSeconds(const Tone& tone) {
    return std::max(0.0f, tone.gate) + std::max(0.0f, tone.env.release);
}

// Adds to what the buffer already holds. Grow lengthens it to fit the tone; Wrap keeps its size
// and folds the tail back to the beginning.
void MixTone(std::vector<float>& mix, int sampleRate, const Tone& tone, MixEnd end) {
    if (sampleRate <= 0) return;
    const double rate = sampleRate;
    const int64_t count = static_cast<int64_t>(std::ceil(ToneSeconds(tone) * rate));
    if (count <= 0) return;
    const int64_t first = std::llround(std::max(0.0f, tone.start) * rate);
    if (end == MixEnd::Grow) {
        const size_t needed = static_cast<size_t>(first + count);
        if (mix.size() < needed) mix.resize(needed, 0.0f);
    } else if (mix.empty()) {
        return;
    }
    const int64_t size = static_cast<int64_t>(mix.size());

    double freq = std::max(0.0f, tone.freq);
    // A freqEnd of 0 or less means no sweep. A sweep from 400 to 100 Hz passes 200 halfway.
    const double freqEnd = tone.freqEnd > 0 ? tone.freqEnd : freq;
    // An exponential sweep: the same factor every sample, so it sounds even across octaves.
    const double ratio =
        freq > 0 ? std::pow(freqEnd / freq, 1.0 / static_cast<double>(count)) : 1.0;
    const double duty = std::clamp(static_cast<double>(tone.duty), 0.01, 0.99);

    RandomGenerator noise;
    noise.InitState(tone.seed);
    // Noise normally keeps one random value per cycle, which gives it a pitch. At frequency 0 the
    // phase would never wrap to fetch another, and from the sample rate up each sample is due a
    // new one.
    const bool noiseEverySample = freq <= 0 || freq >= rate;
    double held = noise.Value() * 2.0 - 1.0;
    double phase = 0;
    for (int64_t i = 0; i < count; ++i) {
        const float level =
            EnvelopeLevel(tone.env, tone.gate, static_cast<float>(static_cast<double>(i) / rate));
        // Capped at half a cycle so the two correction ranges in Blep cannot overlap; the phase
        // itself advances uncapped.
        const double step = std::min(0.5, freq / rate);
        if (tone.wave == Wave::Noise && noiseEverySample) held = noise.Value() * 2.0 - 1.0;
        const double v = Oscillator(tone.wave, phase, std::max(step, 1e-9), duty, held);
        // In a loop of 1000 samples, a tone starting at 990 puts its sample 15 at index 5.
        const int64_t at = end == MixEnd::Wrap ? (first + i) % size : first + i;
        mix[static_cast<size_t>(at)] += static_cast<float>(level * tone.volume * v);
        phase += freq / rate;
        if (phase >= 1.0) {
            // Takes off whole cycles, since a frequency above the sample rate can advance more
            // than one per sample.
            phase -= std::floor(phase);
            if (tone.wave == Wave::Noise && !noiseEverySample) held = noise.Value() * 2.0 - 1.0;
        }
        freq *= ratio;
    }
}

float KeyFrequency(int key) {
    // Key 69 is 440 Hz, and 12 keys double it: key 81 is 880.
    return static_cast<float>(440.0 * std::pow(2.0, (key - 69) / 12.0));
}

float PatternSeconds(const Pattern& pattern) {
    if (!(pattern.bpm > 0) || !(pattern.beats > 0)) return 0;
    return pattern.beats * 60.0f / pattern.bpm;
}

std::vector<float> RenderLoop(const Pattern& pattern, int sampleRate) {
    if (sampleRate <= 0) return {};
    const int64_t length = std::llround(static_cast<double>(PatternSeconds(pattern)) * sampleRate);
    // Also covers a bpm that is not positive, for which PatternSeconds gives 0, so the division
    // below is sound.
    if (length <= 0) return {};
    std::vector<float> mix(static_cast<size_t>(length), 0.0f);
    const float secondsPerBeat = 60.0f / pattern.bpm;
    for (const Voice& voice : pattern.voices) {
        int32_t hit = 0;
        for (const Note& note : voice.notes) {
            Tone tone;
            tone.wave = voice.wave;
            tone.env = voice.env;
            tone.start = note.beat * secondsPerBeat;
            // At 120 bpm a one-beat note with a voice gate of 0.8 is held for 0.4 s; its release
            // comes on top.
            tone.gate = note.beats * secondsPerBeat * voice.gate;
            tone.freq = KeyFrequency(note.key + voice.transpose);
            tone.freqEnd = voice.sweep != 1 ? tone.freq * voice.sweep : 0;
            tone.volume = voice.volume * note.volume;
            tone.duty = voice.duty;
            tone.seed = voice.seed * 7919 + hit++;  // each drum hit its own grain
            MixTone(mix, sampleRate, tone, MixEnd::Wrap);
        }
    }
    return mix;
}

void Normalize(std::vector<float>& mix, float peak) {
    float loudest = 0;
    for (float v : mix) loudest = std::max(loudest, std::fabs(v));  // NaN never wins
    // A silent mix stays as it is instead of being divided by zero.
    if (!(loudest > 0)) return;
    const float scale = peak / loudest;
    for (float& v : mix) v *= scale;
}

float Rms(const std::vector<float>& mix) {
    if (mix.empty()) return 0;
    double sum = 0;
    for (float v : mix)
        if (!std::isnan(v)) sum += static_cast<double>(v) * v;
    // NaN samples add nothing to the sum but still count in the size.
    return static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
}

void NormalizeRms(std::vector<float>& mix, float rms, float peakLimit) {
    const float now = Rms(mix);
    if (!(now > 0)) return;
    float loudest = 0;
    for (float v : mix) loudest = std::max(loudest, std::fabs(v));
    // The peak limit wins over the requested loudness: at RMS 0.1 and peak 0.8, asking for 0.2
    // with limit 1 scales by 1.25, not 2.
    const float scale = std::min(rms / now, peakLimit / loudest);
    for (float& v : mix) v *= scale;
}

std::vector<int16_t> ToPcm16(const std::vector<float>& mix) {
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i) {
        const float v = mix[i];
        // Leaves the 0 the vector was filled with.
        if (std::isnan(v)) continue;
        out[i] = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
    return out;
}

}  // namespace engine::synth
