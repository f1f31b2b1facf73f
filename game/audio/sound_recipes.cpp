#include "game/audio/sound_recipes.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace game {

namespace {

using engine::synth::Envelope;
using engine::synth::MixEnd;
using engine::synth::Note;
using engine::synth::Pattern;
using engine::synth::Tone;
using engine::synth::Voice;
using engine::synth::Wave;

// Loudness is set here, per sound, not by whoever plays it. The tunes share one average level
// (their peaks differ with their make-up); each effect has a peak of its own: the moments a
// player should notice are the loudest, the ones that repeat while a laser holds stay soft.
constexpr float kMusicRms = 0.175f;  // about -15 dBFS, so the music source's volume sets the mix
constexpr float kMusicPeakLimit = 0.95f;
constexpr float kLoud = 0.85f;
constexpr float kMid = 0.75f;
constexpr float kSoft = 0.5f;

// Chord tones per bar, low to high (MIDI keys).
using Chord = std::array<int, 3>;
constexpr Chord kC = {60, 64, 67};
constexpr Chord kAm = {57, 60, 64};
constexpr Chord kF = {53, 57, 60};
constexpr Chord kG = {55, 59, 62};

Voice MakeVoice(Wave wave, float volume, Envelope env, float gate = 0.9f) {
    Voice v;
    v.wave = wave;
    v.volume = volume;
    v.env = env;
    v.gate = gate;
    return v;
}

// Notes one after the other from `beat`, each {key, beats}.
void AddLine(Voice& voice, float beat, std::initializer_list<std::pair<int, float>> notes) {
    for (const auto& [key, beats] : notes) {
        voice.notes.push_back(Note{beat, beats, key, 1});
        beat += beats;
    }
}

Voice Kick(float volume) {
    Voice v = MakeVoice(Wave::Sine, volume, Envelope{0.002f, 0.14f, 0.0f, 0.03f}, 0.5f);
    v.sweep = 0.3f;
    return v;
}

Voice Noise(float volume, float decay, int32_t seed) {
    Voice v = MakeVoice(Wave::Noise, volume, Envelope{0.001f, decay, 0.0f, 0.02f}, 0.25f);
    v.seed = seed;
    return v;
}

// Calm and light: an arpeggio over a soft pad, C Am F G.
std::vector<float> MenuMusic(int rate) {
    Pattern p;
    p.bpm = 112;
    p.beats = 16;
    const std::array<Chord, 4> bars = {kC, kAm, kF, kG};
    Voice bass = MakeVoice(Wave::Triangle, 0.45f, Envelope{0.01f, 0.2f, 0.6f, 0.15f}, 0.8f);
    Voice arp = MakeVoice(Wave::Square, 0.09f, Envelope{0.004f, 0.1f, 0.3f, 0.08f}, 0.7f);
    arp.duty = 0.25f;
    Voice pad = MakeVoice(Wave::Sine, 0.1f, Envelope{0.3f, 0.3f, 0.8f, 0.5f}, 0.95f);
    for (int bar = 0; bar < 4; ++bar) {
        const Chord& c = bars[static_cast<size_t>(bar)];
        const float at = static_cast<float>(bar * 4);
        AddLine(bass, at, {{c[0] - 12, 2}, {c[0] - 12, 1.5f}, {c[2] - 24, 0.5f}});
        AddLine(arp, at,
                {{c[0], 0.5f},
                 {c[1], 0.5f},
                 {c[2], 0.5f},
                 {c[0] + 12, 0.5f},
                 {c[2], 0.5f},
                 {c[1], 0.5f},
                 {c[2], 0.5f},
                 {c[1], 0.5f}});
        for (int k : c) pad.notes.push_back(Note{at, 4, k, 1});
    }
    p.voices = {bass, arp, pad};
    return engine::synth::RenderLoop(p, rate);
}

// Driving: drums on every beat, a saw bass in eighths and a square lead, Am F C G.
std::vector<float> RunMusic(int rate) {
    Pattern p;
    p.bpm = 140;
    p.beats = 16;
    const std::array<Chord, 4> bars = {kAm, kF, kC, kG};
    Voice kick = Kick(0.8f);
    Voice snare = Noise(0.25f, 0.12f, 3);
    Voice hat = Noise(0.1f, 0.04f, 5);
    Voice bass = MakeVoice(Wave::Saw, 0.2f, Envelope{0.004f, 0.08f, 0.5f, 0.04f}, 0.7f);
    Voice lead = MakeVoice(Wave::Square, 0.1f, Envelope{0.006f, 0.1f, 0.6f, 0.06f}, 0.85f);
    for (int bar = 0; bar < 4; ++bar) {
        const float at = static_cast<float>(bar * 4);
        const int root = bars[static_cast<size_t>(bar)][0] - 12;
        for (int beat = 0; beat < 4; ++beat) {
            const float b = at + static_cast<float>(beat);
            kick.notes.push_back(Note{b, 0.5f, 45, 1});
            hat.notes.push_back(Note{b + 0.5f, 0.25f, 120, 1});
            if (beat % 2 == 1) snare.notes.push_back(Note{b, 0.25f, 100, 1});
            AddLine(bass, b, {{root, 0.5f}, {beat == 3 ? root + 7 : root, 0.5f}});
        }
    }
    AddLine(lead, 0, {{69, 1}, {72, 0.5f}, {71, 0.5f}, {69, 1}, {64, 1}});
    AddLine(lead, 4, {{65, 1}, {69, 1}, {72, 1.5f}, {71, 0.5f}});
    AddLine(lead, 8, {{67, 1}, {72, 1}, {76, 1}, {74, 1}});
    AddLine(lead, 12, {{74, 1.5f}, {72, 0.5f}, {71, 1}, {67, 1}});
    p.voices = {kick, snare, hat, bass, lead};
    return engine::synth::RenderLoop(p, rate);
}

// Held and quiet: two slow chords with a few bell notes.
std::vector<float> PausedMusic(int rate) {
    Pattern p;
    p.bpm = 80;
    p.beats = 8;
    Voice pad = MakeVoice(Wave::Sine, 0.16f, Envelope{0.6f, 0.3f, 0.8f, 0.8f}, 1.0f);
    for (int k : {57, 60, 64, 67}) pad.notes.push_back(Note{0, 4, k, 1});
    for (int k : {53, 57, 60, 64}) pad.notes.push_back(Note{4, 4, k, 1});
    Voice bass = MakeVoice(Wave::Triangle, 0.3f, Envelope{0.2f, 0.4f, 0.7f, 0.6f}, 0.9f);
    AddLine(bass, 0, {{45, 4}, {41, 4}});
    Voice bell = MakeVoice(Wave::Sine, 0.07f, Envelope{0.005f, 0.5f, 0.0f, 0.3f}, 0.9f);
    AddLine(bell, 0, {{76, 1}, {72, 1}, {69, 1}, {72, 1}, {72, 1}, {69, 1}, {65, 1}, {69, 1}});
    p.voices = {pad, bass, bell};
    return engine::synth::RenderLoop(p, rate);
}

// Bright and pleased: rising arpeggios over C F G C.
std::vector<float> FinishedMusic(int rate) {
    Pattern p;
    p.bpm = 120;
    p.beats = 8;
    Voice arp = MakeVoice(Wave::Triangle, 0.22f, Envelope{0.004f, 0.15f, 0.25f, 0.1f}, 0.8f);
    AddLine(arp, 0, {{72, 0.5f}, {76, 0.5f}, {79, 0.5f}, {84, 0.5f}});
    AddLine(arp, 2, {{72, 0.5f}, {77, 0.5f}, {81, 0.5f}, {84, 0.5f}});
    AddLine(arp, 4, {{74, 0.5f}, {79, 0.5f}, {83, 0.5f}, {86, 0.5f}});
    AddLine(arp, 6, {{76, 0.5f}, {79, 0.5f}, {84, 1.0f}});
    Voice bass = MakeVoice(Wave::Triangle, 0.4f, Envelope{0.01f, 0.2f, 0.6f, 0.1f}, 0.9f);
    AddLine(bass, 0, {{48, 2}, {41, 2}, {43, 2}, {48, 2}});
    Voice hat = Noise(0.08f, 0.03f, 7);
    for (int b = 0; b < 8; ++b)
        hat.notes.push_back(Note{static_cast<float>(b) + 0.5f, 0.25f, 118, 1});
    p.voices = {arp, bass, hat};
    return engine::synth::RenderLoop(p, rate);
}

Tone MakeTone(Wave wave, float start, float gate, float freq, float freqEnd, float volume,
              Envelope env) {
    Tone t;
    t.wave = wave;
    t.start = start;
    t.gate = gate;
    t.freq = freq;
    t.freqEnd = freqEnd;
    t.volume = volume;
    t.env = env;
    return t;
}

std::vector<float> Mix(int rate, std::initializer_list<Tone> tones) {
    std::vector<float> mix;
    for (const Tone& t : tones) engine::synth::MixTone(mix, rate, t, MixEnd::Grow);
    return mix;
}

// A soft thud with a little grit on top.
std::vector<float> Hit(int rate) {
    return Mix(rate,
               {MakeTone(Wave::Sine, 0, 0.06f, 180, 60, 0.9f, {0.002f, 0.08f, 0.0f, 0.05f}),
                MakeTone(Wave::Noise, 0, 0.01f, 3000, 0, 0.5f, {0.001f, 0.05f, 0.0f, 0.04f})});
}

// A falling wail.
std::vector<float> PlayerDied(int rate) {
    Tone rasp = MakeTone(Wave::Square, 0, 0.45f, 520, 130, 0.35f, {0.005f, 0.1f, 0.6f, 0.25f});
    return Mix(
        rate, {rasp, MakeTone(Wave::Triangle, 0, 0.45f, 260, 65, 0.5f, {0.005f, 0.1f, 0.6f, 0.25f}),
               MakeTone(Wave::Noise, 0, 0.1f, 800, 0, 0.2f, {0.002f, 0.15f, 0.0f, 0.1f})});
}

// Two quick rising notes: the main buttons.
std::vector<float> MainClick(int rate) {
    Tone low = MakeTone(Wave::Square, 0, 0.03f, 1046.5f, 0, 0.4f, {0.002f, 0.02f, 0.5f, 0.03f});
    Tone high = MakeTone(Wave::Square, 0.05f, 0.05f, 1568, 0, 0.4f, {0.002f, 0.02f, 0.5f, 0.06f});
    low.duty = high.duty = 0.25f;
    return Mix(rate, {low, high});
}

// One short blip: every other button.
std::vector<float> StandardClick(int rate) {
    return Mix(
        rate, {MakeTone(Wave::Triangle, 0, 0.025f, 900, 1300, 0.7f, {0.002f, 0.02f, 0.4f, 0.04f})});
}

// The coin: a short note and a long one a fourth above, with a glint.
std::vector<float> CoinsCollected(int rate) {
    return Mix(rate,
               {MakeTone(Wave::Square, 0, 0.06f, 988, 0, 0.35f, {0.002f, 0.02f, 0.8f, 0.01f}),
                MakeTone(Wave::Square, 0.07f, 0.18f, 1319, 0, 0.35f, {0.002f, 0.05f, 0.6f, 0.2f}),
                MakeTone(Wave::Sine, 0.07f, 0.05f, 2637, 0, 0.15f, {0.002f, 0.05f, 0.3f, 0.15f})});
}

Tone Square(float start, float gate, float freq, float freqEnd, float volume, Envelope env,
            float duty = 0.25f) {
    Tone t = MakeTone(Wave::Square, start, gate, freq, freqEnd, volume, env);
    t.duty = duty;
    return t;
}

// A battery bought: a round bubble pop that rises.
std::vector<float> Spawn(int rate) {
    return Mix(
        rate,
        {MakeTone(Wave::Sine, 0, 0.05f, 420, 1100, 0.8f, {0.002f, 0.03f, 0.6f, 0.05f}),
         MakeTone(Wave::Triangle, 0.03f, 0.04f, 1250, 1500, 0.35f, {0.002f, 0.02f, 0.5f, 0.05f}),
         MakeTone(Wave::Noise, 0, 0.005f, 6000, 0, 0.15f, {0.001f, 0.01f, 0.0f, 0.01f})});
}

// Two batteries become one: a soft thump under a quick rising chime with a sparkle on top.
std::vector<float> Merge(int rate) {
    const Envelope bell{0.002f, 0.08f, 0.4f, 0.18f};
    return Mix(rate, {MakeTone(Wave::Sine, 0, 0.05f, 220, 90, 0.7f, {0.002f, 0.06f, 0.0f, 0.05f}),
                      MakeTone(Wave::Triangle, 0, 0.06f, 784, 0, 0.45f, bell),
                      MakeTone(Wave::Triangle, 0.06f, 0.08f, 1175, 0, 0.45f, bell),
                      MakeTone(Wave::Triangle, 0.12f, 0.1f, 1568, 0, 0.4f, bell),
                      MakeTone(Wave::Sine, 0.12f, 0.05f, 3136, 0, 0.15f, bell)});
}

// Into the bin: a falling puff of air.
std::vector<float> Bin(int rate) {
    return Mix(rate, {MakeTone(Wave::Noise, 0, 0.12f, 5000, 400, 0.5f, {0.01f, 0.08f, 0.5f, 0.1f}),
                      MakeTone(Wave::Sine, 0, 0.1f, 360, 110, 0.6f, {0.005f, 0.08f, 0.3f, 0.08f})});
}

// A laser pours into a gate: a small bright tick, soft because it repeats.
std::vector<float> GateCharge(int rate) {
    return Mix(rate,
               {MakeTone(Wave::Triangle, 0, 0.03f, 1320, 1760, 0.6f, {0.002f, 0.02f, 0.5f, 0.03f}),
                MakeTone(Wave::Sine, 0, 0.02f, 2640, 0, 0.15f, {0.002f, 0.02f, 0.0f, 0.02f})});
}

// A gate full: a quick major arpeggio up to a held top note.
std::vector<float> GateFull(int rate) {
    const Envelope env{0.002f, 0.04f, 0.6f, 0.08f};
    return Mix(
        rate,
        {Square(0, 0.05f, 1047, 0, 0.3f, env), Square(0.05f, 0.05f, 1319, 0, 0.3f, env),
         Square(0.1f, 0.05f, 1568, 0, 0.3f, env),
         MakeTone(Wave::Triangle, 0.15f, 0.12f, 2093, 0, 0.5f, {0.002f, 0.05f, 0.5f, 0.15f})});
}

// Through a gate: a rising swoosh that opens into a bright fifth.
std::vector<float> GatePass(int rate) {
    const Envelope chord{0.005f, 0.1f, 0.5f, 0.2f};
    return Mix(rate,
               {MakeTone(Wave::Noise, 0, 0.12f, 800, 9000, 0.25f, {0.04f, 0.06f, 0.3f, 0.05f}),
                MakeTone(Wave::Saw, 0, 0.1f, 330, 1320, 0.2f, {0.02f, 0.05f, 0.5f, 0.05f}),
                MakeTone(Wave::Triangle, 0.1f, 0.12f, 1047, 0, 0.5f, chord),
                MakeTone(Wave::Triangle, 0.1f, 0.12f, 1568, 0, 0.4f, chord),
                MakeTone(Wave::Sine, 0.1f, 0.08f, 2093, 0, 0.15f, chord)});
}

// A laser on a block or a battery: a short falling zap.
std::vector<float> LaserHit(int rate) {
    return Mix(rate,
               {Square(0, 0.025f, 1900, 500, 0.35f, {0.001f, 0.02f, 0.4f, 0.03f}, 0.5f),
                MakeTone(Wave::Noise, 0, 0.01f, 8000, 0, 0.2f, {0.001f, 0.02f, 0.0f, 0.02f})});
}

// A block breaks: a crunch of noise over a low knock and a falling shard.
std::vector<float> BlockBreak(int rate) {
    return Mix(rate, {MakeTone(Wave::Noise, 0, 0.05f, 3500, 700, 0.6f, {0.001f, 0.1f, 0.2f, 0.08f}),
                      MakeTone(Wave::Sine, 0, 0.05f, 170, 60, 0.8f, {0.001f, 0.08f, 0.0f, 0.05f}),
                      MakeTone(Wave::Triangle, 0.01f, 0.06f, 900, 350, 0.3f,
                               {0.002f, 0.05f, 0.3f, 0.06f})});
}

// One coin counted: a high two-step ding, short enough to follow a counter.
std::vector<float> Coin(int rate) {
    return Mix(rate,
               {Square(0, 0.03f, 1976, 0, 0.3f, {0.001f, 0.02f, 0.7f, 0.01f}, 0.5f),
                Square(0.035f, 0.06f, 2637, 0, 0.3f, {0.001f, 0.03f, 0.5f, 0.08f}, 0.5f),
                MakeTone(Wave::Sine, 0.035f, 0.05f, 5274, 0, 0.1f, {0.001f, 0.03f, 0.2f, 0.06f})});
}

// The runner runs into something: a dull knock and a low buzz.
std::vector<float> RunnerHit(int rate) {
    return Mix(rate,
               {MakeTone(Wave::Sine, 0, 0.08f, 240, 70, 0.8f, {0.001f, 0.1f, 0.0f, 0.06f}),
                Square(0, 0.1f, 140, 90, 0.25f, {0.002f, 0.08f, 0.3f, 0.06f}, 0.5f),
                MakeTone(Wave::Noise, 0, 0.02f, 2500, 0, 0.4f, {0.001f, 0.05f, 0.0f, 0.04f})});
}

// A level won: a short fanfare, C E G and a held high C over a fifth.
std::vector<float> Win(int rate) {
    const Envelope note{0.003f, 0.05f, 0.7f, 0.06f};
    const Envelope held{0.003f, 0.15f, 0.6f, 0.35f};
    return Mix(rate,
               {Square(0, 0.08f, 523, 0, 0.25f, note), Square(0.1f, 0.08f, 659, 0, 0.25f, note),
                Square(0.2f, 0.08f, 784, 0, 0.25f, note), Square(0.3f, 0.3f, 1047, 0, 0.28f, held),
                MakeTone(Wave::Triangle, 0.3f, 0.3f, 523, 0, 0.35f, held),
                MakeTone(Wave::Triangle, 0.3f, 0.3f, 784, 0, 0.3f, held),
                MakeTone(Wave::Sine, 0.3f, 0.2f, 2093, 0, 0.1f, held)});
}

// A level lost: three notes down, the last one sagging, kind rather than harsh.
std::vector<float> Fail(int rate) {
    const Envelope note{0.005f, 0.08f, 0.6f, 0.08f};
    return Mix(rate,
               {MakeTone(Wave::Triangle, 0, 0.12f, 392, 0, 0.5f, note),
                MakeTone(Wave::Triangle, 0.15f, 0.12f, 330, 0, 0.5f, note),
                MakeTone(Wave::Triangle, 0.3f, 0.3f, 262, 220, 0.55f, {0.005f, 0.1f, 0.6f, 0.25f}),
                Square(0.3f, 0.3f, 131, 110, 0.12f, {0.005f, 0.1f, 0.6f, 0.25f}, 0.5f)});
}

// Something new to use: a sparkling run up two octaves with a bell on top.
std::vector<float> Unlock(int rate) {
    const Envelope bell{0.002f, 0.1f, 0.3f, 0.25f};
    return Mix(rate, {MakeTone(Wave::Triangle, 0, 0.05f, 1047, 0, 0.4f, bell),
                      MakeTone(Wave::Triangle, 0.05f, 0.05f, 1319, 0, 0.4f, bell),
                      MakeTone(Wave::Triangle, 0.1f, 0.05f, 1568, 0, 0.4f, bell),
                      MakeTone(Wave::Triangle, 0.15f, 0.2f, 2093, 0, 0.45f, bell),
                      MakeTone(Wave::Sine, 0.15f, 0.2f, 4186, 0, 0.12f, bell)});
}

struct Recipe {
    const char* name;
    bool loops;
    std::vector<float> (*make)(int rate);
    float level;  // a tune's average loudness, an effect's peak
};

constexpr std::array<Recipe, 22> kRecipes = {{
    {"Track_InGame_Run_Normal", true, RunMusic, kMusicRms},
    {"Track_InGame_Paused", true, PausedMusic, kMusicRms},
    {"Track_InGame_Finished", true, FinishedMusic, kMusicRms},
    {"Track_Menu_BackgroundMusic", true, MenuMusic, kMusicRms},
    {"Sfx_Hit_01", false, Hit, kMid},
    {"Sfx_Ingame_Player_Died", false, PlayerDied, kMid},
    {"Sfx_Menu_Button_OnClick_Main_1", false, MainClick, kMid},
    {"Sfx_Menu_Button_OnClick_Standard_1", false, StandardClick, kMid},
    {"Sfx_Menu_Coins_Collected", false, CoinsCollected, kMid},
    {"Sfx_Spawn", false, Spawn, kLoud},
    {"Sfx_Merge", false, Merge, kLoud},
    {"Sfx_Bin", false, Bin, kMid},
    {"Sfx_GateCharge", false, GateCharge, kSoft},
    {"Sfx_GateFull", false, GateFull, kLoud},
    {"Sfx_GatePass", false, GatePass, kLoud},
    {"Sfx_LaserHit", false, LaserHit, kSoft},
    {"Sfx_BlockBreak", false, BlockBreak, kLoud},
    {"Sfx_Coin", false, Coin, kSoft},
    {"Sfx_RunnerHit", false, RunnerHit, kLoud},
    {"Sfx_Win", false, Win, kLoud},
    {"Sfx_Fail", false, Fail, kLoud},
    {"Sfx_Unlock", false, Unlock, kLoud},
}};

engine::PcmSound Make(const Recipe& r, int sampleRate) {
    std::vector<float> mix = r.make(sampleRate);
    if (r.loops)
        engine::synth::NormalizeRms(mix, r.level, kMusicPeakLimit);
    else
        engine::synth::Normalize(mix, r.level);
    engine::PcmSound sound;
    sound.name = r.name;
    sound.sampleRate = sampleRate;
    sound.samples = engine::synth::ToPcm16(mix);
    sound.loops = r.loops;
    return sound;
}

}  // namespace

const std::vector<std::string>& GameSoundNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Recipe& r : kRecipes) out.emplace_back(r.name);
        return out;
    }();
    return names;
}

std::optional<engine::PcmSound> MakeGameSound(std::string_view name, int sampleRate) {
    if (sampleRate <= 0) return std::nullopt;
    for (const Recipe& r : kRecipes)
        if (name == r.name) return Make(r, sampleRate);
    return std::nullopt;
}

std::vector<engine::PcmSound> MakeGameSounds(int sampleRate) {
    std::vector<engine::PcmSound> out;
    if (sampleRate <= 0) return out;
    out.reserve(kRecipes.size());
    for (const Recipe& r : kRecipes) out.push_back(Make(r, sampleRate));
    return out;
}

}  // namespace game
