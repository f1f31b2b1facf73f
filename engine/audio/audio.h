#pragma once
// Sound: named clips, sources that play them (audio_source.h) and the mixer every source
// action goes through. The mixer numbers sources in creation order, keeps the recent commands
// with their frame, and forwards each to an optional backend that makes real sound. Headless
// runs have no backend; the recording is the same either way.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TimeState;
class AudioSource;

// A sound asset. Front ends find the samples by name; headless runs never load any.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds; 0 = unknown, so a play lasts until it is stopped
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

inline AudioClipPtr MakeAudioClip(std::string name, float length = 0) {
    return std::make_shared<const AudioClip>(AudioClip{std::move(name), length});
}

enum class AudioAction : uint8_t {
    Create,       // a source came into being (silent, no clip)
    Destroy,      // it is gone; whatever it played stops
    Set,          // its clip, volume or loop changed; a new clip stops what it played
    Play,         // (re)start its clip from the beginning
    Pause,        // hold its clip where it is
    UnPause,      // go on from where it was held
    Stop,         // stop its clip and its one-shots
    PlayOneShot,  // play `clip` once over whatever it plays, at `volume`, without looping
    PauseAll,     // the application was paused: hold every sound (source 0)
    ResumeAll,    // the application resumed (source 0)
};
std::string_view ToString(AudioAction action);

// One instruction to the backend. Every source command carries the source's clip, volume and
// loop as they are now, so a backend may simply apply them each time; a one-shot carries the
// shot's clip and volume instead and leaves the source's own settings alone.
struct AudioCommand {
    int64_t frame = 0;    // the engine's frame count when it was made
    uint32_t source = 0;  // the mixer's number for the source, from 1; 0 for the whole output
    AudioAction action = AudioAction::Create;
    std::string clip;  // clip name; empty for none
    float volume = 1;  // 0..1
    bool loop = false;
    bool operator==(const AudioCommand&) const = default;
};
// "frame 3 source 2 Play Track volume 0.3 loop 1"
std::string ToString(const AudioCommand& c);

// Where the commands turn into sound. A front end implements it (OpenAL, the browser's audio);
// it is called synchronously from the frame, in command order.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Apply(const AudioCommand& command) = 0;
    // Once at the end of every frame, after its commands, with the mixer's unscaled seconds:
    // for a backend that follows what its output does over time.
    virtual void EndFrame(double /*now*/) {}
};

// Plays nothing and keeps every command it was given: for tests and tools.
class RecordingAudioBackend : public AudioBackend {
  public:
    void Apply(const AudioCommand& command) override { commands.push_back(command); }
    std::vector<AudioCommand> commands;
};

class AudioMixer {
  public:
    // `clock` gives the frame numbers and the unscaled time that clip lengths run on; without
    // one every command is frame 0 and no clip ends by itself.
    // The recent list is full size from the start, so no frame grows it.
    explicit AudioMixer(const TimeState* clock = nullptr) : clock_(clock) {
        recent_.reserve(kRecent);
    }
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;
    ~AudioMixer();  // sources that outlive it carry on silently

    // Replaces the backend (null for none). A new backend first hears of the sources that
    // exist and what they play, outside the recording.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    // The engine's application pause: holds all sound without changing any source's state.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return applicationPaused_; }

    // Sends a Set for each source whose clip, volume or loop was changed since its last
    // command. The engine calls it at the end of every frame.
    void EndFrame();

    const std::vector<AudioCommand>& recent() const { return recent_; }  // last kRecent
    int64_t commandCount() const { return commandCount_; }
    size_t sourceCount() const { return sources_.size(); }
    static constexpr size_t kRecent = 64;

    int64_t frame() const;
    double now() const;  // unscaled seconds

  private:
    friend class AudioSource;
    uint32_t Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void Send(AudioCommand command);
    void Announce(const AudioSource& source);

    const TimeState* clock_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;  // live, in id order
    std::vector<AudioCommand> recent_;
    int64_t commandCount_ = 0;
    uint32_t nextId_ = 1;
    bool applicationPaused_ = false;
};

AudioMixer& Audio();  // the running engine's mixer

}  // namespace engine
