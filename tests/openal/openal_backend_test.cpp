// The OpenAL backend on OpenAL Soft's silent outputs: "null" (mixes, plays nothing) and "wave"
// (mixes into a file). Nothing is heard and no sound card is needed. OpenAL Soft picks its
// output once per process, so the wave test runs alone (ctest runs every test on its own).
#include "engine/audio/openal/openal_backend.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/engine.h"
#include "game/audio/audio_manager.h"
#include "game/audio/sound_recipes.h"
#include "game/core/game_motor.h"
#include "game/scene/audio_assets.h"
#include "game/storage/game_settings_manager.h"

namespace {

using engine::AudioAction;
using engine::AudioCommand;
using engine::OpenAlBackend;
using State = engine::OpenAlBackend::VoiceState;

constexpr int kRate = 22050;

engine::PcmSound Beep(std::string name, float seconds) {
    engine::synth::Tone t;
    t.wave = engine::synth::Wave::Sine;
    t.freq = 440;
    t.gate = seconds;
    t.volume = 0.8f;
    t.env = engine::synth::Envelope{0.01f, 0.0f, 1.0f, 0.0f};
    std::vector<float> mix;
    engine::synth::MixTone(mix, kRate, t);
    return engine::PcmSound{std::move(name), kRate, engine::synth::ToPcm16(mix), false};
}

AudioCommand Cmd(uint32_t source, AudioAction action, std::string clip = "", float volume = 1,
                 bool loop = false) {
    AudioCommand c;
    c.source = source;
    c.action = action;
    c.clip = std::move(clip);
    c.volume = volume;
    c.loop = loop;
    return c;
}

engine::Result<std::unique_ptr<OpenAlBackend>> OpenSilent(
    const std::vector<engine::PcmSound>& sounds, engine::OpenAlOptions options) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return OpenAlBackend::Open(sounds, options);
}

class OpenAlBackendTest : public ::testing::Test {
  protected:
    void Open(engine::OpenAlOptions options = {}) {
        auto opened = OpenSilent({Beep("Beep", 0.5f), Beep("Long", 3.0f)}, options);
        if (!opened) GTEST_SKIP() << "no OpenAL output could open (" << opened.error() << ")";
        backend = std::move(*opened);
    }
    void SetUp() override { Open(); }
    void TearDown() override {
        if (backend) {
            EXPECT_EQ(backend->errorCount(), 0) << backend->firstError();
        }
    }
    void Send(const AudioCommand& c) { backend->Apply(c); }
    State Clip(uint32_t source) const { return backend->ClipState(source); }

    std::unique_ptr<OpenAlBackend> backend;
};

TEST_F(OpenAlBackendTest, UploadsOneBufferPerUsableSound) {
    EXPECT_EQ(backend->bufferCount(), 2u);
    backend.reset();
    engine::PcmSound empty{"Empty", kRate, {}, false};
    engine::PcmSound noRate = Beep("NoRate", 0.1f);
    noRate.sampleRate = 0;
    auto opened = OpenSilent({Beep("A", 0.1f), empty, noRate, Beep("A", 0.2f), Beep("", 0.1f)}, {});
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(*opened);
    EXPECT_EQ(backend->bufferCount(), 1u);
    EXPECT_EQ(backend->errorCount(), 0) << backend->firstError();
}

TEST_F(OpenAlBackendTest, SourceFollowsItsCommands) {
    struct Row {
        AudioCommand command;
        State after;
    };
    const Row rows[] = {
        {Cmd(1, AudioAction::Create), State::Initial},
        {Cmd(1, AudioAction::Set, "Long", 0.3f, true), State::Initial},
        {Cmd(1, AudioAction::Play, "Long", 0.3f, true), State::Playing},
        {Cmd(1, AudioAction::Pause, "Long", 0.3f, true), State::Paused},
        {Cmd(1, AudioAction::Pause, "Long", 0.3f, true), State::Paused},
        {Cmd(1, AudioAction::UnPause, "Long", 0.3f, true), State::Playing},
        {Cmd(1, AudioAction::Play, "Long", 0.3f, true), State::Playing},  // again from the start
        {Cmd(1, AudioAction::Set, "Long", 0.8f, false), State::Playing},  // volume and loop only
        {Cmd(1, AudioAction::Stop, "Long", 0.8f, false), State::Stopped},
        {Cmd(1, AudioAction::UnPause, "Long", 0.8f, false), State::Stopped},
        {Cmd(1, AudioAction::Play, "Long", 0.8f, false), State::Playing},
        {Cmd(1, AudioAction::Set, "Beep", 0.8f, false),
         State::Stopped},  // a new clip stops the old
        {Cmd(1, AudioAction::Play, "Beep", 0.8f, false), State::Playing},
        {Cmd(1, AudioAction::Set, "", 0.8f, false), State::Stopped},
        {Cmd(1, AudioAction::Play, "", 0.8f, false), State::Stopped},  // nothing to play
        {Cmd(1, AudioAction::Destroy), State::None},
    };
    for (const Row& r : rows) {
        Send(r.command);
        EXPECT_EQ(Clip(1), r.after) << engine::ToString(r.command);
    }
}

TEST_F(OpenAlBackendTest, SourcesAreIndependent) {
    Send(Cmd(1, AudioAction::Play, "Long", 1, true));
    Send(Cmd(2, AudioAction::Play, "Long", 1, true));  // never created: made on first use
    Send(Cmd(2, AudioAction::Pause, "Long", 1, true));
    EXPECT_EQ(Clip(1), State::Playing);
    EXPECT_EQ(Clip(2), State::Paused);
    Send(Cmd(2, AudioAction::Destroy));
    EXPECT_EQ(Clip(1), State::Playing);
    Send(Cmd(9, AudioAction::Pause));  // unknown: nothing happens
    Send(Cmd(9, AudioAction::Stop));
    EXPECT_EQ(Clip(9), State::None);
}

TEST_F(OpenAlBackendTest, ApplicationPauseHoldsEverythingAndResumesWhatShouldPlay) {
    Send(Cmd(1, AudioAction::Play, "Long", 1, true));  // playing
    Send(Cmd(2, AudioAction::Play, "Long", 1, true));  // paused by the game itself
    Send(Cmd(2, AudioAction::Pause, "Long", 1, true));
    Send(Cmd(3, AudioAction::Play, "Long", 1, true));  // paused by the game during the pause
    Send(Cmd(4, AudioAction::Play, "Long", 1, true));  // paused before, unpaused during
    Send(Cmd(4, AudioAction::Pause, "Long", 1, true));
    Send(Cmd(1, AudioAction::PlayOneShot, "Long", 1));
    ASSERT_EQ(backend->OneShotsPlaying(1), 1);

    Send(Cmd(0, AudioAction::PauseAll));
    for (uint32_t s : {1u, 2u, 3u, 4u}) EXPECT_EQ(Clip(s), State::Paused) << s;
    EXPECT_EQ(backend->OneShotsPlaying(1), 0);
    Send(Cmd(3, AudioAction::Pause, "Long", 1, true));
    Send(Cmd(4, AudioAction::UnPause, "Long", 1, true));
    Send(Cmd(5, AudioAction::Play, "Beep"));  // started during the pause
    Send(Cmd(5, AudioAction::PlayOneShot, "Beep"));
    EXPECT_EQ(Clip(4), State::Paused);
    EXPECT_EQ(Clip(5), State::Paused);
    EXPECT_EQ(backend->OneShotsPlaying(5), 0);
    Send(Cmd(0, AudioAction::PauseAll));  // twice changes nothing

    Send(Cmd(0, AudioAction::ResumeAll));
    EXPECT_EQ(Clip(1), State::Playing);
    EXPECT_EQ(Clip(2), State::Paused);
    EXPECT_EQ(Clip(3), State::Paused);
    EXPECT_EQ(Clip(4), State::Playing);
    EXPECT_EQ(Clip(5), State::Playing);
    EXPECT_EQ(backend->OneShotsPlaying(1), 1);
    EXPECT_EQ(backend->OneShotsPlaying(5), 1);
    Send(Cmd(0, AudioAction::ResumeAll));
    EXPECT_EQ(Clip(2), State::Paused);
}

TEST_F(OpenAlBackendTest, OneShotsOverlapTheClipAndTheOldestGivesWay) {
    backend.reset();
    engine::OpenAlOptions options;
    options.oneShotVoices = 3;
    Open(options);
    Send(Cmd(1, AudioAction::Play, "Long", 1, true));
    for (int i = 0; i < 5; ++i) Send(Cmd(1, AudioAction::PlayOneShot, "Long", 0.5f));
    Send(Cmd(2, AudioAction::PlayOneShot, "Long", 0.5f));  // takes the oldest of source 1
    EXPECT_EQ(backend->OneShotsPlaying(1), 2);
    EXPECT_EQ(backend->OneShotsPlaying(2), 1);
    EXPECT_EQ(Clip(1), State::Playing);
    Send(Cmd(1, AudioAction::Stop, "Long", 1, true));  // its clip and its shots
    EXPECT_EQ(Clip(1), State::Stopped);
    EXPECT_EQ(backend->OneShotsPlaying(1), 0);
    EXPECT_EQ(backend->OneShotsPlaying(2), 1);
    Send(Cmd(2, AudioAction::Destroy));
    EXPECT_EQ(backend->OneShotsPlaying(2), 0);
}

TEST_F(OpenAlBackendTest, ClipsWithoutASoundAreNotedAndSilent) {
    Send(Cmd(1, AudioAction::Play, "Missing", 1, true));
    Send(Cmd(1, AudioAction::PlayOneShot, "Gone"));
    Send(Cmd(1, AudioAction::PlayOneShot, "Gone"));
    EXPECT_NE(Clip(1), State::Playing);
    EXPECT_EQ(backend->OneShotsPlaying(1), 0);
    EXPECT_EQ(backend->unknownClips(), (std::vector<std::string>{"Missing", "Gone"}));
}

TEST_F(OpenAlBackendTest, TwoBackendsKeepTheirOwnContexts) {
    auto opened = OpenSilent({Beep("Other", 1.0f)}, {});
    ASSERT_TRUE(opened) << opened.error();
    std::unique_ptr<OpenAlBackend> other = std::move(*opened);
    other->Apply(Cmd(1, AudioAction::Play, "Other", 1, true));
    Send(Cmd(1, AudioAction::Play, "Long", 1, true));
    EXPECT_EQ(other->ClipState(1), State::Playing);
    EXPECT_EQ(Clip(1), State::Playing);
    other.reset();
    Send(Cmd(1, AudioAction::Pause, "Long", 1, true));
    EXPECT_EQ(Clip(1), State::Paused);
}

// The voices' peaks may add up to the headroom (1.25 by default) and no more: past it the
// music gives way first, down to a quarter, then a crowd of effects; both come back slowly.
TEST_F(OpenAlBackendTest, HeadroomTurnsTheMusicDownFirstAndRecovers) {
    auto expectScales = [this](float music, float effects, const char* when) {
        EXPECT_NEAR(backend->musicScale(), music, 1e-3f) << when;
        EXPECT_NEAR(backend->effectScale(), effects, 1e-3f) << when;
    };
    // "Long" and "Beep" peak at 0.8.
    Send(Cmd(1, AudioAction::Create));
    Send(Cmd(1, AudioAction::Play, "Long", 1.0f, true));
    Send(Cmd(2, AudioAction::Create));
    Send(Cmd(2, AudioAction::PlayOneShot, "Beep", 0.5f));  // 0.8 + 0.4: room enough
    expectScales(1, 1, "room enough");
    Send(Cmd(2, AudioAction::PlayOneShot, "Beep", 1.0f));  // 0.8 + 1.2
    expectScales(0.25f, (1.25f - 0.2f) / 1.2f, "music at its floor, effects a little down");
    backend->EndFrame(0.0);
    backend->EndFrame(0.1);  // the beeps still sound: no give yet
    expectScales(0.25f, (1.25f - 0.2f) / 1.2f, "while they sound");

    // The beeps end: back up, a step at a time, to full.
    Send(Cmd(2, AudioAction::Stop));
    backend->EndFrame(0.2);
    expectScales(0.25f + 0.15f, 1, "a step up");
    backend->EndFrame(1.0);
    expectScales(1, 1, "all back");

    // One effect over the music: only the music dips. A paused voice takes no room, and
    // takes it back as it goes on.
    Send(Cmd(1, AudioAction::Pause, "Long", 1.0f, true));
    Send(Cmd(2, AudioAction::PlayOneShot, "Beep", 1.0f));
    expectScales(1, 1, "music paused");
    Send(Cmd(1, AudioAction::UnPause, "Long", 1.0f, true));
    expectScales((1.25f - 0.8f) / 0.8f, 1, "the music gives way");
}

// The game's own sounds and audio manager, through the engine's mixer: the music follows the
// state and the settings, effects play, and no OpenAL call fails on the way.
TEST(OpenAlGameAudio, TheGamesMusicAndEffectsPlayThroughIt) {
    auto result = OpenSilent(game::MakeGameSounds(), {});
    if (!result) GTEST_SKIP() << "no OpenAL output could open (" << result.error() << ")";
    std::unique_ptr<OpenAlBackend> opened = std::move(*result);
    OpenAlBackend* al = opened.get();
    EXPECT_EQ(al->bufferCount(), game::GameSoundNames().size());

    engine::Engine eng;
    eng.RegisterScene("t", [](engine::Scene& s) {
        s.CreateObject("GameMotor").AddComponent<game::GameMotor>();
        s.CreateObject("GameSettingsManager").AddComponent<game::GameSettingsManager>();
        game::BuildAudioAssets(s);
    });
    eng.LoadScene("t");
    eng.Frame(1.0f / 60);
    game::AudioManager& am = *game::AudioManager::Instance();
    game::GameMotor& motor = *game::GameMotor::Instance();
    motor.SetState(game::GameState::INITIALIZED);  // menu music, before any sound
    eng.Frame(1.0f / 60);
    eng.audio().SetBackend(std::move(opened));  // as a page does on its first touch
    const uint32_t music = am.asBackgroundMusic->id();
    const uint32_t sfx = am.asSfx->id();
    EXPECT_EQ(al->ClipState(music), State::Playing);

    motor.SetState(game::GameState::PLAYING);
    eng.Frame(1.0f / 60);
    EXPECT_EQ(al->ClipState(music), State::Playing);
    am.PlaySound(am.Sfx_Menu_Coins_Collected);
    am.PlaySound(am.Sfx_Hit_01);
    EXPECT_EQ(al->OneShotsPlaying(sfx), 2);

    am.EnableMusic(false);
    EXPECT_EQ(al->ClipState(music), State::Paused);
    motor.SetState(game::GameState::PAUSED);  // the track changes, silently
    eng.Frame(1.0f / 60);
    EXPECT_NE(al->ClipState(music), State::Playing);
    am.EnableMusic(true);
    EXPECT_EQ(al->ClipState(music), State::Playing);

    eng.SetPaused(true);
    eng.Frame(1.0f / 60);
    EXPECT_EQ(al->ClipState(music), State::Paused);
    eng.SetPaused(false);
    eng.Frame(1.0f / 60);
    EXPECT_EQ(al->ClipState(music), State::Playing);

    am.EnableSoundFx(false);
    am.PlaySound(am.Sfx_Ingame_Player_Died);
    motor.SetState(game::GameState::FINISHED);
    for (int i = 0; i < 30; ++i) eng.Frame(1.0f / 60);
    EXPECT_EQ(al->ClipState(music), State::Playing);
    EXPECT_EQ(al->errorCount(), 0) << al->firstError();
    EXPECT_TRUE(al->unknownClips().empty());
}

TEST(OpenAlMake, GivesABackendOrNullWithOneLine) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    engine::OpenAlOptions options;
    options.device = "No Such Device";
    testing::internal::CaptureStderr();
    std::unique_ptr<engine::AudioBackend> none = engine::MakeOpenAlBackend({}, options);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(none);
    EXPECT_NE(said.find("sound is off"), std::string::npos) << said;
    EXPECT_NE(said.find("No Such Device"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// --- wave output --------------------------------------------------------------------------

struct Wav {
    int format = 0;  // 1 integer PCM, 3 float
    int channels = 0;
    int bits = 0;
    std::vector<char> data;
};

uint32_t Le(const char* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

// Reads a RIFF/WAVE file's format and data (the data to the end of the file: the writer fixes
// the sizes only when it closes).
bool ReadWav(const std::string& path, Wav* wav) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) ||
        std::memcmp(&bytes[8], "WAVE", 4))
        return false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const char* id = &bytes[at];
        const size_t size = Le(&bytes[at + 4], 4);
        const size_t body = at + 8;
        if (!std::memcmp(id, "fmt ", 4) && body + 16 <= bytes.size()) {
            wav->format = static_cast<int>(Le(&bytes[body], 2));
            wav->channels = static_cast<int>(Le(&bytes[body + 2], 2));
            wav->bits = static_cast<int>(Le(&bytes[body + 14], 2));
            if (wav->format == 0xFFFE && body + 26 <= bytes.size())  // extensible: the sub-format
                wav->format = static_cast<int>(Le(&bytes[body + 24], 2));
        } else if (!std::memcmp(id, "data", 4)) {
            wav->data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(body), bytes.end());
            return wav->format != 0;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// The loudest sample, 0..1.
double Loudest(const Wav& wav) {
    double peak = 0;
    const size_t step = static_cast<size_t>(wav.bits / 8);
    for (size_t i = 0; step && i + step <= wav.data.size(); i += step) {
        const char* p = &wav.data[i];
        double v = 0;
        if (wav.format == 3 && wav.bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            v = f;
        } else if (wav.format == 1 && wav.bits == 16) {
            v = static_cast<int16_t>(Le(p, 2)) / 32768.0;
        } else if (wav.format == 1 && wav.bits == 8) {
            v = (static_cast<unsigned char>(*p) - 128) / 128.0;
        } else if (wav.format == 1 && wav.bits == 32) {
            v = static_cast<int32_t>(Le(p, 4)) / 2147483648.0;
        }
        peak = std::max(peak, std::fabs(v));
    }
    return peak;
}

TEST(OpenAlWaveOutput, APlayedSoundReachesTheMixedOutput) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(testing::TempDir()) / ("voltrun-openal-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "out.wav";
    const fs::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\nfrequency = 22050\n[wave]\nfile = " << out.string() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    auto opened = OpenAlBackend::Open({Beep("Beep", 2.0f)}, {});
    if (!opened) GTEST_SKIP() << "OpenAL's wave output could not open (" << opened.error() << ")";
    std::unique_ptr<OpenAlBackend> backend = std::move(*opened);
    if (backend->deviceName() != "Wave File Writer")
        GTEST_SKIP() << "OpenAL already chose its output (" << backend->deviceName()
                     << ") in this process; run this test on its own, as ctest does";

    backend->Apply(Cmd(1, AudioAction::Create));
    backend->Apply(Cmd(1, AudioAction::Play, "Beep", 1, true));
    ASSERT_EQ(backend->ClipState(1), State::Playing);
    // The writer mixes in real time: wait until a good part of a second is in the file.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::error_code ec;
    while (std::chrono::steady_clock::now() < deadline &&
           fs::file_size(out, ec) < 22050u * 2 * 2 * 2 / 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(backend->errorCount(), 0) << backend->firstError();
    backend.reset();  // closes the file

    Wav wav;
    ASSERT_TRUE(ReadWav(out.string(), &wav)) << out;
    ASSERT_GT(wav.data.size(), 1000u);
    // A 0.8 peak tone at full gain: loud in the mix, whatever the output's format.
    EXPECT_GT(Loudest(wav), 0.3) << "format " << wav.format << " bits " << wav.bits;
    fs::remove_all(dir, ec);
}

// Every sample as -1..1, channels interleaved.
std::vector<double> Samples(const Wav& wav) {
    std::vector<double> out;
    const size_t step = static_cast<size_t>(wav.bits / 8);
    for (size_t i = 0; step && i + step <= wav.data.size(); i += step) {
        const char* p = &wav.data[i];
        if (wav.format == 3 && wav.bits == 32) {
            float f;
            std::memcpy(&f, p, 4);
            out.push_back(f);
        } else if (wav.format == 1 && wav.bits == 16) {
            out.push_back(static_cast<int16_t>(Le(p, 2)) / 32768.0);
        }
    }
    return out;
}

double Db(double v) {
    return 20 * std::log10(std::max(v, 1e-9));
}

struct Levels {
    double peak = 0, rms = 0;
    double loudest = 0;  // the loudest 50 ms, as RMS: what an ear hears as a sound's level
};
Levels Measure(const std::vector<double>& s, size_t from, size_t to, bool windows = true) {
    Levels l;
    double sum = 0;
    to = std::min(to, s.size());
    for (size_t i = from; i < to; ++i) {
        l.peak = std::max(l.peak, std::fabs(s[i]));
        sum += s[i] * s[i];
    }
    if (to > from) l.rms = std::sqrt(sum / static_cast<double>(to - from));
    if (!windows) return l;
    const size_t window = 44100 * 2 / 20;
    for (size_t at = from; at + window <= to; at += window / 4)
        l.loudest = std::max(l.loudest, Measure(s, at, at + window, false).rms);
    return l;
}

// The game's mix as a player hears it: the run music at the audio manager's volume, then
// every loud effect of the game at once over it, through OpenAL Soft's mixer into a file.
TEST(OpenAlWaveOutput, TheGamesMixKeepsMusicAtItsLevelAndEffectsLoudWithoutClipping) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::path(testing::TempDir()) / ("voltrun-openal-mix-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "mix.wav";
    const fs::path conf = dir / "alsoft.conf";
    constexpr int kOut = 44100;
    std::ofstream(conf) << "[general]\nfrequency = " << kOut << "\n[wave]\nfile = " << out.string()
                        << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    auto opened = OpenAlBackend::Open(game::MakeGameSounds(), {});
    if (!opened) GTEST_SKIP() << "OpenAL's wave output could not open (" << opened.error() << ")";
    std::unique_ptr<OpenAlBackend> backend = std::move(*opened);
    if (backend->deviceName() != "Wave File Writer")
        GTEST_SKIP() << "OpenAL already chose its output (" << backend->deviceName()
                     << ") in this process; run this test on its own, as ctest does";

    const game::AudioManager defaults;
    std::error_code ec;
    const auto start = std::chrono::steady_clock::now();
    auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // Frames as the game runs them, until `until` seconds of play (the writer mixes in real
    // time).
    auto runUntil = [&](double until) {
        while (seconds() < until) {
            backend->EndFrame(seconds());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    };
    backend->Apply(Cmd(1, AudioAction::Create));
    backend->Apply(Cmd(2, AudioAction::Create));
    backend->Apply(
        Cmd(1, AudioAction::Play, "Track_InGame_Run_Normal", defaults.fMusicVolume, true));
    runUntil(7.2);  // one whole loop of the run music and a little
    const uintmax_t musicBytes = fs::file_size(out, ec);
    for (const char* clip : {"Sfx_Win", "Sfx_Merge", "Sfx_GatePass", "Sfx_BlockBreak",
                             "Sfx_RunnerHit", "Sfx_Spawn", "Sfx_GateFull", "Sfx_Unlock"})
        backend->Apply(Cmd(2, AudioAction::PlayOneShot, clip, 1));
    runUntil(9.0);
    const uintmax_t crowdBytes = fs::file_size(out, ec);
    backend->Apply(Cmd(2, AudioAction::PlayOneShot, "Sfx_Merge", 1));  // alone over the music
    runUntil(10.2);
    EXPECT_EQ(backend->errorCount(), 0) << backend->firstError();
    backend.reset();

    Wav wav;
    ASSERT_TRUE(ReadWav(out.string(), &wav)) << out;
    ASSERT_EQ(wav.format == 3 ? 32 : 16, wav.bits) << "format " << wav.format;
    const std::vector<double> s = Samples(wav);
    const size_t ch = static_cast<size_t>(wav.channels);
    ASSERT_GT(s.size(), 9 * kOut * ch);
    // The music alone, from a second in to just before the effects.
    const size_t crowd = static_cast<size_t>(musicBytes / (wav.bits / 8));
    const Levels music = Measure(s, kOut * ch, crowd - kOut * ch / 5);
    const size_t alone = static_cast<size_t>(crowdBytes / (wav.bits / 8));
    const Levels merge = Measure(s, alone, alone + kOut * ch / 3);
    const Levels all = Measure(s, 0, s.size());
    std::printf(
        "music %.1f dBFS RMS, %.1f peak, loudest 50 ms %.1f; a merge over it: %.1f peak, "
        "loudest 50 ms %.1f; everything: %.1f peak\n",
        Db(music.rms), Db(music.peak), Db(music.loudest), Db(merge.peak), Db(merge.loudest),
        Db(all.peak));
    EXPECT_NEAR(Db(music.rms), -20, 1.5) << "the music's average level";
    EXPECT_LE(Db(all.peak), -1) << "no peak above -1 dBFS, however many effects meet";
    // Its loudest moment well over the music's average, and its peak over the music's.
    EXPECT_GT(Db(merge.loudest), Db(music.rms) + 6) << "an effect stands out over the music";
    EXPECT_GT(Db(merge.peak), Db(music.peak)) << "an effect stands out over the music";
    fs::remove_all(dir, ec);
}

}  // namespace
