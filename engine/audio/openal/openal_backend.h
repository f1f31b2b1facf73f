#pragma once
// Sound through OpenAL: OpenAL Soft on the desktop, emscripten's OpenAL (Web Audio) in the
// browser, so only what both have is used. Each clip name gets a buffer from the sounds given
// at the start; each mixer source gets an OpenAL source for its own clip, and one-shots share a
// small pool of voices. Nothing here throws or stops the game: without a device there is no
// backend, and a failing call is counted and otherwise ignored.
//
// Headroom: every sound knows its loudest sample, so the backend knows the loudest the voices
// sounding together could add up to. When that would pass the output's ceiling the music is
// turned down at once (before the new sound starts), and the effects too when they crowd, and
// back up slowly once they have ended: nothing clips however many effects meet the music,
// and an effect stands out over the music without the music having to be quiet.
//
// Lives in its own library (engine_openal): the engine itself links no OpenAL.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "engine/core/result.h"

namespace engine {

struct OpenAlOptions {
    std::string device;     // empty: the system's default output
    int oneShotVoices = 8;  // one-shots that may sound at once; the oldest gives way
    // The most the voices' peaks (times their volumes) may add up to. Both OpenAL Soft and the
    // browser put a mono voice in the middle of a stereo output at -3 dB a side, so 1.25 keeps
    // the output's peaks under -1 dBFS.
    float headroom = 1.25f;
};

class OpenAlBackend : public AudioBackend {
  public:
    // Opens the device and uploads the sounds. Fails with the reason when there is no device
    // or no context.
    static Result<std::unique_ptr<OpenAlBackend>> Open(const std::vector<PcmSound>& sounds,
                                                       const OpenAlOptions& options);
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;
    ~OpenAlBackend() override;

    void Apply(const AudioCommand& command) override;
    void EndFrame(double now) override;  // lets the headroom's turn-down recover

    // What the output is doing, for tests and tools.
    enum class VoiceState : uint8_t { None, Initial, Playing, Paused, Stopped };
    VoiceState ClipState(uint32_t source) const;  // None: no such source
    int OneShotsPlaying(uint32_t source) const;
    // 1, or less while the headroom turns the music (or a crowd of effects) down.
    float musicScale() const;
    float effectScale() const;
    std::string deviceName() const;
    size_t bufferCount() const;
    int errorCount() const;                                // OpenAL calls that reported an error
    const std::string& firstError() const;                 // "" when none
    const std::vector<std::string>& unknownClips() const;  // asked for, but no sound given

  private:
    struct Impl;
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// What a front end calls at start (on the web: inside the first touch, as browsers let sound
// start only then): the backend, or null after one line on stderr saying that sound is off and
// why. Hand the result to AudioMixer::SetBackend either way.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(const std::vector<PcmSound>& sounds,
                                                const OpenAlOptions& options = {});

}  // namespace engine
