#pragma once
// A small synthesiser for the sounds a game makes at start instead of loading them: tones with
// envelopes and pitch sweeps, and note patterns that loop, mixed to mono 16-bit samples. The
// same recipe gives the same samples every time (noise comes from the engine's own generator).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

namespace synth {

enum class Wave : uint8_t { Sine, Square, Triangle, Saw, Noise };

// A note's loudness over its life: up to 1 over `attack`, down to `sustain` over `decay`, held
// until the note is let go, then down to 0 over `release`. Seconds.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;  // 0..1
    float release = 0.05f;
};

// The level `t` seconds after the note started, for a note held `gate` seconds. 0 before the
// start and from gate + release on; a note let go during its attack or decay falls from where
// it was, without a jump.
float EnvelopeLevel(const Envelope& env, float gate, float t);

struct Tone {
    Wave wave = Wave::Sine;
    float start = 0;    // seconds into the sound
    float gate = 0.1f;  // seconds held before the release starts
    float freq =
        440;  // Hz at the start; for noise, how often it takes a new value (0: every sample)
    float freqEnd = 0;    // Hz at the end of the release, reached exponentially; 0 keeps `freq`
    float volume = 0.5f;  // 0..1 at the envelope's peak
    float duty = 0.5f;    // square waves: the high part of each cycle
    int32_t seed = 1;     // noise waves
    Envelope env;
};
float ToneSeconds(const Tone& tone);  // from its start to the end of its release

// Mixes `tone` into `mix` (-1..1 floats at `sampleRate`). A one-shot grows `mix` to fit the
// tone; a loop keeps its length and carries what runs past the end on at the beginning.
enum class MixEnd : uint8_t { Grow, Wrap };
void MixTone(std::vector<float>& mix, int sampleRate, const Tone& tone, MixEnd end = MixEnd::Grow);

// Music: voices playing notes on a beat grid, repeated.
struct Note {
    float beat = 0;    // start, in beats from the loop's start
    float beats = 1;   // length
    int key = 69;      // MIDI key number: 69 is A4 (440 Hz), 60 middle C
    float volume = 1;  // times the voice's volume
};
struct Voice {
    Wave wave = Wave::Square;
    Envelope env;
    float volume = 0.2f;
    float duty = 0.5f;
    float gate = 0.9f;  // the part of a note's length it is held
    float sweep = 1;    // each note's end pitch over its start pitch (a falling drum: 0.3)
    int transpose = 0;  // semitones added to every key
    int32_t seed = 1;   // noise voices
    std::vector<Note> notes;
};
struct Pattern {
    float bpm = 120;
    float beats = 16;  // the loop's length
    std::vector<Voice> voices;
};
float KeyFrequency(int key);  // equal temperament, A4 = 440 Hz
float PatternSeconds(const Pattern& pattern);

// Exactly one loop of `pattern`, with the tails of late notes carried round to the start, so
// played over and over it has no seam.
std::vector<float> RenderLoop(const Pattern& pattern, int sampleRate);

// Scales `mix` so that its loudest sample is `peak` (0..1); silence stays silence.
void Normalize(std::vector<float>& mix, float peak);
// Scales `mix` to an average loudness (root mean square, 0..1), so tunes of different make-up
// sound as loud as each other; never so far that its loudest sample passes `peakLimit`.
void NormalizeRms(std::vector<float>& mix, float rms, float peakLimit);
float Rms(const std::vector<float>& mix);

// -1..1 to 16-bit, clamping anything outside (and NaN to 0).
std::vector<int16_t> ToPcm16(const std::vector<float>& mix);

}  // namespace synth

// A finished sound, ready for a backend: mono 16-bit samples under the name of its clip.
struct PcmSound {
    std::string name;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    bool loops = false;  // made to repeat without a seam
    float seconds() const {
        return sampleRate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(sampleRate)
                              : 0.0f;
    }
};

}  // namespace engine
